/*
 * Sends raw SCSI command blocks from the command line to one drive and prints what comes back. The
 * words after H and T are split at each `;` and parsed into CdbCommand records before the adapter
 * search, so a mistake in a later command stops the run before the first one is sent. The commands
 * then run in order on a single ScsiDrive. They share its transfer buffer and sense data, so
 * RunOne prints each result before the next command starts.
 */
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QuotedText.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/transport/ScsiDrive.h"

namespace {

// Bounds the polling in RunOne so that a command that stays pending can't hang the tool; when the
// limit is reached the status is still 1 and is printed as such.
constexpr uint64_t kLargestPollCount = 1000000;
constexpr size_t kLargestCdb = 32;

struct CdbCommand {
  std::vector<uint8_t> cdb;
  // The last of --in and --out on a command decides direction and length. An earlier --out leaves
  // its bytes in dataOut, but RunOne copies them only for kDataOut.
  int direction = kNoData;
  uint32_t dataLength = 0;
  std::vector<uint8_t> dataOut;
  bool noWait = false;
};

// The length and digit checks come first so that std::stoul can neither throw nor give more than
// 0xFF: "a" gives 10, "1f" gives 31, and "0x1" is refused for its length.
bool ParseHexByte(const std::string& text, uint8_t& value) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  value = static_cast<uint8_t>(std::stoul(text, nullptr, 16));
  return true;
}

// Replaces whatever `bytes` held. An empty file counts as read, so --out with one gives a data
// length of 0.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// One command's words: CDB bytes in hexadecimal and its options.
std::string ParseCommand(const std::vector<std::string>& words, CdbCommand& command) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--nowait") {
      command.noWait = true;
    } else if (word == "--in" && i + 1 < words.size()) {
      uint64_t length = 0;
      if (!tool::ParseUnsigned(words[++i], length, 0xFFFFFFFFu)) return "--in takes a 32-bit length";
      command.direction = kDataIn;
      command.dataLength = static_cast<uint32_t>(length);
    } else if (word == "--out" && i + 1 < words.size()) {
      // `++i` has already moved on to the file name when the message is built, so words[i] names
      // the file and not the option.
      if (!ReadDataFile(words[++i], command.dataOut)) return "cannot read " + words[i];
      command.direction = kDataOut;
      command.dataLength = static_cast<uint32_t>(command.dataOut.size());
    } else {
      uint8_t byte = 0;
      if (!ParseHexByte(word, byte)) return "'" + word + "' is no CDB byte (two hexadecimal digits)";
      command.cdb.push_back(byte);
    }
  }
  // Catches the empty group that a leading, doubled or trailing `;` leaves behind.
  if (command.cdb.empty()) return "a command has no CDB bytes";
  if (command.cdb.size() > kLargestCdb) return "a CDB of more than 32 bytes";
  return "";
}

std::string DataHex(const uint8_t* bytes, uint32_t count) {
  std::string text;
  // Holds one space, two digits and the terminating null.
  char digits[4];
  for (uint32_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, " %02x", bytes[i]);
    text += digits;
  }
  return text;
}

void RunOne(ScsiDrive& drive, const CdbCommand& command, int number) {
  uint8_t* buffer = drive.GetTransferBuffer();
  if (command.direction == kDataOut && buffer)
    std::memcpy(buffer, command.dataOut.data(),
                std::min<size_t>(command.dataOut.size(), ScsiDrive::kTransferBufferSize));
  // Has to come before ExecCommand, whose status then only tells whether polling may begin: 0
  // enters the loop below, anything else is reported directly.
  if (command.noWait) drive.SetNoWait();
  int16_t status = drive.ExecCommand(static_cast<int>(command.cdb.size()), command.cdb.data(), command.dataLength,
                                     command.direction);
  std::printf("command %d\n", number);
  if (command.noWait && status == 0) {
    uint64_t polls = 0;
    do {
      status = drive.Poll();
      ++polls;
      // The first 100 polls run back to back so that short commands end quickly; from the 101st
      // on, a command still pending (status 1) costs a millisecond's sleep per poll.
      if (status == 1 && polls > 100) Sleep(1);
    } while (status == 1 && polls < kLargestPollCount);
    std::printf("polls %llu\n", static_cast<unsigned long long>(polls));
  }
  const uint8_t* sense = drive.GetSenseData();
  // In fixed-format sense data the low four bits of byte 2 are the sense key, and bytes 12 and 13
  // are the additional code and its qualifier; the mask drops the flag bits that share byte 2.
  std::printf("status %d\nsense %02x %02x %02x\n", status, sense[2] & 0x0F, sense[12], sense[13]);
  if (status != 0) std::printf("error %s\n", kilnartool::OneLine(drive.GetErrorText()).c_str());
  if (command.direction == kDataIn && buffer) {
    // Shows as many bytes as were asked for, up to the buffer's size, whatever the status was.
    // DataHex puts a space before each byte, so --in 2 prints like `data 00 1f` and --in 0 just
    // `data`.
    const uint32_t shown = std::min<uint32_t>(command.dataLength, ScsiDrive::kTransferBufferSize);
    std::printf("data%s\n", DataHex(buffer, shown).c_str());
  }
}

}  // namespace

TOOL_COMMAND(RunCdb, "cdb",
             "H T BYTE... [--in N | --out FILE] [--nowait] [; BYTE... ...]  open the drive at host adapter H, "
             "target T once and send each command block (hexadecimal bytes; commands separated by an argument "
             "`;`), waited or with --nowait polled to its end; prints `command K`, `polls N` (--nowait), "
             "`status S`, `sense KK AA QQ`, on failure `error TEXT`, with --in `data HEX...`") {
  uint64_t adapter = 0, target = 0;
  if (args.size() < 3 || !tool::ParseUnsigned(args[0], adapter, 255) || !tool::ParseUnsigned(args[1], target, 255))
    return tool::Fail("cdb takes H T BYTE... [--in N | --out FILE] [--nowait] [; BYTE... ...]");
  std::vector<CdbCommand> commands(1);
  // Starts with one open group, so N separators give N + 1 commands.
  std::vector<std::vector<std::string>> groups(1);
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == ";") groups.emplace_back();
    else groups.back().push_back(args[i]);
  }
  commands.resize(groups.size());
  for (size_t i = 0; i < groups.size(); ++i)
    if (const std::string problem = ParseCommand(groups[i], commands[i]); !problem.empty())
      return tool::Fail("command " + std::to_string(i + 1) + ": " + problem);
  ScsiMan manager;
  if (!manager.FindHostAdapters())
    return tool::Fail(*manager.GetErrorText() ? kilnartool::OneLine(manager.GetErrorText())
                                              : "no ASPI manager answers");
  ScsiDrive drive(&manager);
  if (!drive.Open(static_cast<uint16_t>(adapter), static_cast<uint16_t>(target)))
    return tool::Fail("cannot open the drive: " + kilnartool::OneLine(drive.GetErrorText()));
  for (size_t i = 0; i < commands.size(); ++i) RunOne(drive, commands[i], static_cast<int>(i + 1));
  return 0;
}
