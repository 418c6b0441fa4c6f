/*
 * Carries out SCSI and MMC command blocks on a disc image and answers with data or sense bytes.
 * Configure must run first, because it stores the write parameters page that the write and close
 * commands look up. Execute is the way in: it takes a scripted reply if there is one, else lets
 * Interpret check the drive's state and pick the handler, then keeps the sense and logs the
 * command. The page set by MODE SELECT, the at-once flag and the count of lead blocks steer what
 * Write keeps and what a later SYNCHRONIZE CACHE closes. Disc changes report through Stored.
 */
#include "MmcRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "twlwin/time.h"

namespace twl::aspi {
namespace {

constexpr uint32_t kRecorderUserBytes = 2048;
constexpr uint8_t kWriteParametersPage = 0x05;
constexpr uint8_t kCapabilitiesPage = 0x2A;
constexpr uint32_t kMainDataBytes = 2352;
// The main data of 2352 bytes and 16 bytes of sub-channel behind it, which KeepSubChannel copies
// out.
constexpr uint32_t kRawWithSubChannel = 2368;
constexpr uint8_t kLeadOutTrack = 0xAA;
constexpr uint8_t kLeadLengthsQuery = 0xEE;
constexpr uint8_t kTrackTable = 0xED;
// StartVendorAtOnce reads the address in the last four bytes of each entry.
constexpr uint32_t kTrackTableEntry = 20;
// Medium errors of a disc that could not be written or blanked.
constexpr uint8_t kWriteError = 0x0C;
constexpr uint8_t kEraseFailure = 0x51;

// Commands that need a disc, for the not-ready and no-medium faults.
bool NeedsMedium(uint8_t opcode) {
  // Commands left out, such as MODE SENSE and START STOP UNIT, reach their handlers while the
  // drive is empty, open or at work.
  switch (opcode) {
    case 0x00: case 0x08: case 0x0A: case 0x25: case 0x28: case 0x2A: case 0x35: case 0x43: case 0x51:
    case 0x52: case 0x53: case 0x5B: case 0x5D: case 0xA1: case 0xAA: case 0xBE:
      return true;
    default:
      return false;
  }
}

bool IsVendor(uint8_t opcode) { return opcode == 0xB3 || opcode >= 0xC0; }

// Page 05h as an ATAPI drive of its time reports it: 32h bytes after the
// length byte.
std::vector<uint8_t> DefaultWriteParameters() {
  // ModeSelect copies into this page without changing its size, so the fixed byte positions read
  // elsewhere stay valid.
  std::vector<uint8_t> page(0x34, 0);
  page[0] = kWriteParametersPage;
  page[1] = 0x32;
  page[2] = 0x01;  // track-at-once
  page[3] = 0x04;  // data track, recorded uninterrupted
  page[4] = 0x08;  // mode 1, 2048 bytes
  page[8] = 0x00;  // session format CD-DA or CD-ROM
  PutBig16(&page[14], 150);  // audio pause length
  return page;
}

// In kilobytes a second, 176 for each single speed: 4224 for reading and 1408 for writing. A host
// that asks to write at 2822 is given 1408.
constexpr uint32_t kLargestReadSpeed = 24 * 176;
constexpr uint32_t kLargestWriteSpeed = 8 * 176;

// SET CD SPEED's value in kilobytes a second: FFFFh the largest, others
// at most the largest.
uint32_t ChosenSpeed(uint32_t asked, uint32_t largest) { return asked == 0xFFFF ? largest : std::min(asked, largest); }

// Built for each query, so that it shows the speeds SET CD SPEED chose last.
std::vector<uint8_t> Capabilities(uint32_t readSpeed, uint32_t writeSpeed) {
  std::vector<uint8_t> page(0x1A, 0);
  page[0] = kCapabilitiesPage;
  page[1] = 0x18;
  page[2] = 0x03;  // reads CD-R and CD-RW
  page[3] = 0x03;  // writes CD-R and CD-RW
  page[4] = 0x01;  // plays audio
  page[6] = 0x29;  // locks, ejects, tray
  PutBig16(&page[8], kLargestReadSpeed);
  PutBig16(&page[12], 2048 / 1024);
  PutBig16(&page[14], readSpeed);  // current read speed
  PutBig16(&page[18], kLargestWriteSpeed);
  PutBig16(&page[20], writeSpeed);  // current write speed
  return page;
}

// The low four bits name the block form; values without a case count as 2048. Write compares this
// with the size it works out from the transfer, and a difference is noted in the log without
// failing the write.
uint32_t BlockSizeOfType(uint8_t dataBlockType) {
  switch (dataBlockType & 0x0F) {
    case 0: return 2352;
    case 1: return 2368;
    case 2: case 3: return 2448;
    case 9: return 2336;
    case 12: return 2324;
    case 13: return 2332;
    default: return 2048;
  }
}

// Where the user data of one written block lies.
uint32_t UserDataOffset(uint32_t blockSize) {
  // A raw block begins with 12 sync and 4 header bytes, a 2336-byte one with 8 subheader bytes. In
  // other sizes the user data comes first.
  switch (blockSize) {
    case 2352: case 2368: case 2448: return 16;
    case 2336: return 8;
    default: return 0;
  }
}

}  // namespace

// Puts back all that earlier commands left behind, so that a new set of switches starts from a
// fresh drive.
void MmcRecorder::Configure(const RecorderSwitches& switches) {
  m_Switches = switches;
  m_Log.SetPath(switches.logPath);
  m_Replies.Clear();
  // Problems from the switches, the reply file and the disc are gathered here and printed together
  // at the end.
  std::string problems = switches.problems;
  if (!switches.repliesPath.empty()) m_Replies.LoadFile(switches.repliesPath, problems);
  m_Pages.clear();
  // Has to be present before any command runs: the write mode tests look it up with at(), which
  // throws when the page is missing.
  m_Pages[kWriteParametersPage] = DefaultWriteParameters();
  m_Counts.clear();
  m_LastSense.clear();
  m_ReadBlockSize = kRecorderUserBytes;
  m_ReadSpeed = kLargestReadSpeed;
  m_WriteSpeed = kLargestWriteSpeed;
  // The disc is loaded anew: the tray is closed.
  m_TrayOpen = false;
  // These two count down as commands meet the fault, so each fault ends by itself.
  m_NotReadyLeft = switches.faults.notReady;
  m_LongWritesLeft = switches.faults.longWrite;
  m_UnitAttentionDue = switches.faults.unitAttention;
  m_WorkStart = 0;
  m_WorkLength = 0;
  m_AtOnce = false;
  m_SubChannel.clear();
  m_VendorLeadIn = 0;
  m_HostLeadBlocksLeft = 0;
  // Negative means that no track table has set a lead-out.
  m_VendorLeadOut = -1;
  // Lets go of the disc used before, even when the new kind has none of its own.
  m_Disc = DiscImage(m_DiscCalls);
  if (switches.kind == RecorderKind::Emulated) {
    std::string problem;
    m_Disc.Load(switches.discPath, switches.rewritable, switches.leadOutStart, problem);
    if (!problem.empty()) problems += problem + "; ";
  }
  if (!problems.empty())
    std::fprintf(stderr, "%s: %s\n", switches.kind == RecorderKind::Emulated ? "emulated recorder" : "recorders",
                 problems.c_str());
}

// The caller's buffer has to hold 16 bytes. Lead-in blocks are found under their negative
// addresses.
bool MmcRecorder::SubChannelOf(int64_t lba, uint8_t* q) const {
  auto found = m_SubChannel.find(lba);
  if (found == m_SubChannel.end()) return false;
  std::memcpy(q, found->second.data(), found->second.size());
  return true;
}

uint32_t MmcRecorder::CountOf(uint8_t opcode) const {
  auto found = m_Counts.find(opcode);
  return found == m_Counts.end() ? 0 : found->second;
}

// Builds fixed-format sense: key in byte 2, ASC and ASCQ in bytes 12 and 13. Byte 7 counts what
// follows it, so 8 + 10 gives the 18 bytes. Execute is what keeps it for REQUEST SENSE.
MmcAnswer MmcRecorder::Check(uint8_t key, uint8_t asc, uint8_t ascq) {
  MmcAnswer answer;
  answer.good = false;
  answer.sense.assign(18, 0);
  answer.sense[0] = 0x70;
  answer.sense[2] = key;
  answer.sense[7] = 10;
  answer.sense[12] = asc;
  answer.sense[13] = ascq;
  return answer;
}

// Gives as much as the host made room for. With a null buffer nothing is copied, but the count is
// still reported.
MmcAnswer MmcRecorder::Answer(uint8_t* data, uint32_t dataLength, const std::vector<uint8_t>& bytes) {
  MmcAnswer answer;
  answer.dataIn = std::min<uint32_t>(dataLength, static_cast<uint32_t>(bytes.size()));
  if (data && answer.dataIn) std::memcpy(data, bytes.data(), answer.dataIn);
  return answer;
}

MmcAnswer MmcRecorder::Execute(const uint8_t* cdb, int cdbLength, uint8_t* data, uint32_t dataLength,
                               DataPhase phase) {
  const uint8_t opcode = cdb[0];
  // Counted before the search, so the first command with an opcode is occurrence 1. Commands
  // answered by a script count too.
  const uint32_t occurrence = ++m_Counts[opcode];
  MmcAnswer answer;
  // A scripted reply takes the command's place entirely: the disc, the write mode and the pending
  // faults stay as they were.
  if (auto reply = m_Replies.Find(opcode, occurrence)) {
    if (reply->kind == ScriptedReply::Kind::Data) answer = Answer(phase == DataPhase::In ? data : nullptr, dataLength, reply->bytes);
    if (reply->kind == ScriptedReply::Kind::Sense) {
      // A failed command can still have delivered some data, so the data is placed first and the
      // failure set over it.
      answer = Answer(phase == DataPhase::In ? data : nullptr, dataLength, reply->arrived);
      answer.good = false;
      answer.sense = reply->bytes;
    }
  } else {
    answer = Interpret(cdb, cdbLength, data, dataLength, phase);
  }
  // Kept until REQUEST SENSE fetches it; commands that succeed in between do not clear it.
  if (!answer.good) m_LastSense = answer.sense;
  // Done after either kind of reply, so a scripted answer sets the lead-in length as well.
  // StartVendorAtOnce uses it later.
  if (opcode == kLeadLengthsQuery && answer.good && phase == DataPhase::In && answer.dataIn >= 2)
    m_VendorLeadIn = Big16(data);
  const std::string phaseText = phase == DataPhase::In    ? "in " + std::to_string(dataLength)
                                : phase == DataPhase::Out ? "out " + std::to_string(dataLength)
                                                          : "none";
  std::string outcome = "good";
  if (!answer.good) {
    char text[32];
    // Scripted sense may be shorter than 14 bytes; what it lacks is logged as 00.
    const auto byte = [&](size_t i) { return i < answer.sense.size() ? answer.sense[i] : 0; };
    // An empty drive gives "check 02/3a/00". The key is masked because the upper half of its byte
    // holds flags.
    std::snprintf(text, sizeof text, "check %02x/%02x/%02x", byte(2) & 0x0F, byte(12), byte(13));
    outcome = text;
  }
  m_Log.Command(cdb, cdbLength, phaseText, outcome, phase == DataPhase::Out ? data : nullptr, dataLength);
  return answer;
}

// Checks run from the drive's state to the command itself: unit attention, then work in progress,
// disc, tray and not-ready, then the handler for the opcode.
MmcAnswer MmcRecorder::Interpret(const uint8_t* cdb, int cdbLength, uint8_t* data, uint32_t dataLength,
                                 DataPhase phase) {
  const uint8_t opcode = cdb[0];
  // Reported once, to the first command that gets here, as a medium that may have changed.
  if (m_UnitAttentionDue) {
    m_UnitAttentionDue = false;
    return Check(0x06, 0x28, 0x00);
  }
  if (opcode == 0x12) return Inquiry(data, dataLength);
  if (opcode == 0x03) return RequestSense(data, dataLength);
  if (NeedsMedium(opcode)) {
    // Comes before the other medium tests, so a drive still blanking or closing answers that an
    // operation is in progress.
    if (Working()) return Check(0x02, 0x04, 0x07);
    if (m_Switches.faults.noMedium || !m_Disc.HasMedium()) return Check(0x02, 0x3A, 0x00);
    if (m_TrayOpen) return Check(0x02, 0x3A, 0x02);
    // The count falls only when a command has passed the tests above and would otherwise have run.
    if (m_NotReadyLeft > 0) {
      --m_NotReadyLeft;
      return Check(0x02, 0x04, 0x01);
    }
  }
  const uint8_t* out = phase == DataPhase::Out ? data : nullptr;
  uint8_t* in = phase == DataPhase::In ? data : nullptr;
  // A handler whose data phase runs the other way sees a null buffer and length 0.
  const uint32_t inLength = in ? dataLength : 0;
  switch (opcode) {
    case 0x00: return TestUnitReady();
    case 0x1B: return StartStopUnit(cdb);
    // Accepted without effect.
    case 0x01: case 0x1E: case 0x53: return MmcAnswer{};
    case 0x5D:
      // At least one 8-byte cue entry and write type 2 are needed; the entries themselves are not
      // read. The flag makes the next SYNCHRONIZE CACHE close the session.
      if (SessionAtOnce() && out && dataLength >= 8) m_AtOnce = true;
      else m_Log.Note("cue sheet without the session-at-once write type");
      return MmcAnswer{};
    case 0xBB:
      m_ReadSpeed = ChosenSpeed(Big16(cdb + 2), kLargestReadSpeed);
      m_WriteSpeed = ChosenSpeed(Big16(cdb + 4), kLargestWriteSpeed);
      return MmcAnswer{};
    case 0x1A: return ModeSense(cdb, false, in, inLength);
    case 0x5A: return ModeSense(cdb, true, in, inLength);
    case 0x15: return ModeSelect(false, out, out ? dataLength : 0);
    case 0x55: return ModeSelect(true, out, out ? dataLength : 0);
    case 0x0A: case 0x2A: case 0xAA: return Write(cdb, cdbLength, out, out ? dataLength : 0);
    case 0x28: return Read(cdb, in, inLength);
    case 0xBE: return ReadCd(cdb, in, inLength);
    case 0x25: return ReadCapacity(in, inLength);
    case 0x35: {
      std::string problem;
      bool stored = true;
      // Written at once, the whole session ends here; otherwise the open track does. In a test
      // write nothing is closed.
      if (!TestWrite() && m_AtOnce) stored = m_Disc.CloseSession(MultiSession(), problem);
      else if (!TestWrite()) stored = m_Disc.CloseTrack(problem);
      // Cleared even when closing failed, so the next write starts without the state of this one.
      m_AtOnce = false;
      m_HostLeadBlocksLeft = 0;
      m_VendorLeadOut = -1;
      return Stored(stored, problem, kWriteError);
    }
    case 0x43: return ReadToc(cdb, in, inLength);
    case 0x51: return ReadDiscInformation(in, inLength);
    case 0x52: return ReadTrackInformation(cdb, in, inLength);
    case 0x5B: return Close(cdb);
    case 0xA1: return Blank(cdb);
    // Size and free room are both 2 MB, so the host sees an empty buffer and has no reason to
    // wait.
    case 0x5C: {
      std::vector<uint8_t> capacity(12, 0);
      PutBig16(&capacity[0], 10);
      PutBig32(&capacity[4], 2u << 20);
      PutBig32(&capacity[8], 2u << 20);
      return Answer(in, inLength, capacity);
    }
    case 0x42: return ReadSubChannel(cdb, in, inLength);
    case 0x45:
      // ReadSubChannel moves on from here each time the host asks where playing has got to.
      m_PlayPosition = static_cast<int32_t>(Big32(cdb + 2));
      return MmcAnswer{};
    case 0x4B: return MmcAnswer{};
    default:
      break;
  }
  // Goes on below to be accepted like other vendor commands.
  if (opcode == kTrackTable && out) StartVendorAtOnce(out, dataLength);
  if (IsVendor(opcode)) {
    // What the command would return is not known, so the host gets zeros for the full length it
    // asked for.
    if (in) std::memset(in, 0, inLength);
    MmcAnswer answer;
    answer.dataIn = inLength;
    m_Log.Note("vendor command " + HexBytes(cdb, 1) + " accepted");
    return answer;
  }
  return Check(0x05, 0x20, 0x00);
}

MmcAnswer MmcRecorder::Inquiry(uint8_t* data, uint32_t dataLength) {
  std::vector<uint8_t> inquiry(36, 0);
  inquiry[0] = m_Switches.deviceType;  // CD/DVD device unless a test adds another
  inquiry[1] = 0x80;  // removable
  inquiry[2] = 0x00;
  inquiry[3] = 0x32;
  // Bytes after the fifth: 36 - 5.
  inquiry[4] = 31;
  const std::string text = InquiryText(m_Switches.inquiry);
  // The text must not be longer than 28 bytes, the room from byte 8 to the end.
  std::memcpy(&inquiry[8], text.data(), text.size());
  return Answer(data, dataLength, inquiry);
}

// Hands the last sense over once. A second request in a row gets key 0, no sense.
MmcAnswer MmcRecorder::RequestSense(uint8_t* data, uint32_t dataLength) {
  std::vector<uint8_t> sense = m_LastSense.empty() ? Check(0, 0, 0).sense : m_LastSense;
  m_LastSense.clear();
  return Answer(data, dataLength, sense);
}

// Nothing is left to test: Interpret has already refused the command if the drive was not ready.
MmcAnswer MmcRecorder::TestUnitReady() { return MmcAnswer{}; }

// With its load/eject bit an eject opens the tray (the disc is out of
// reach until a load closes it again); without it the unit only starts or
// stops, which changes nothing here.
MmcAnswer MmcRecorder::StartStopUnit(const uint8_t* cdb) {
  constexpr uint8_t kStart = 0x01;
  constexpr uint8_t kLoadEject = 0x02;
  if (cdb[4] & kLoadEject) m_TrayOpen = (cdb[4] & kStart) == 0;
  return MmcAnswer{};
}

// With this bit set, writes and closes report success and leave the disc alone, though the faults
// in Write can still strike before it is asked.
bool MmcRecorder::TestWrite() const { return (m_Pages.at(kWriteParametersPage)[2] & 0x10) != 0; }

bool MmcRecorder::SessionAtOnce() const { return (m_Pages.at(kWriteParametersPage)[2] & 0x0F) == 0x02; }

// Both bits set let a further session follow, so a closed session becomes appendable; any other
// value makes the disc final.
bool MmcRecorder::MultiSession() const { return (m_Pages.at(kWriteParametersPage)[3] & 0xC0) == 0xC0; }

// Prepares for a host that sends lead-in and pregap as ordinary writes: Write drops that many
// blocks first and keeps nothing from the lead-out on.
void MmcRecorder::StartVendorAtOnce(const uint8_t* table, uint32_t length) {
  int64_t end = 0;
  // Bytes short of a whole entry are left out. The highest address is taken as the lead-out, less
  // the 150-block offset: 20150 gives 20000.
  for (uint32_t at = 0; at + kTrackTableEntry <= length; at += kTrackTableEntry)
    end = std::max<int64_t>(end, static_cast<int64_t>(Big32(table + at + 16)) - 150);
  m_AtOnce = true;
  // A lead-in of 4500 blocks makes 4650 to drop.
  m_HostLeadBlocksLeft = m_VendorLeadIn + 150;
  m_VendorLeadOut = end;
  m_Log.Note("track table: lead-in and pregap of " + std::to_string(m_HostLeadBlocksLeft) +
             " blocks, lead-out at " + std::to_string(end));
}

bool MmcRecorder::RawWriting() const { return (m_Pages.at(kWriteParametersPage)[2] & 0x0F) == 0x03; }

// Stores each block's 16 sub-channel bytes under its address and returns how many blocks come
// before the lead-out. Blocks of another size bring no sub-channel, so all of them count.
uint32_t MmcRecorder::KeepSubChannel(int64_t lba, uint32_t count, const uint8_t* data, uint32_t blockSize) {
  if (!data || blockSize != kRawWithSubChannel) return count;
  uint32_t userBlocks = count;
  for (uint32_t i = 0; i < count; ++i) {
    std::array<uint8_t, 16> q{};
    std::memcpy(q.data(), data + static_cast<size_t>(i) * blockSize + kMainDataBytes, q.size());
    m_SubChannel[lba + i] = q;
    // Only the first lead-out block sets the result: if it is block 10 of 32, the answer is 10,
    // though the sub-channel of all 32 is kept.
    if (q[1] == kLeadOutTrack && userBlocks == count) userBlocks = i;
  }
  return userBlocks;
}

uint32_t MmcRecorder::PageBlockSize() const { return BlockSizeOfType(m_Pages.at(kWriteParametersPage)[4]); }

MmcAnswer MmcRecorder::ModeSense(const uint8_t* cdb, bool tenByte, uint8_t* data, uint32_t dataLength) {
  // The top two bits, which ask for current, changeable or default values, are dropped: current
  // values are what the host gets. 3Fh asks for all pages.
  const uint8_t code = cdb[2] & 0x3F;
  std::vector<uint8_t> pages;
  const auto add = [&](const std::vector<uint8_t>& page) { pages.insert(pages.end(), page.begin(), page.end()); };
  if (code == kCapabilitiesPage || code == 0x3F) add(Capabilities(m_ReadSpeed, m_WriteSpeed));
  for (const auto& [pageCode, page] : m_Pages)
    if (code == 0x3F || pageCode == code) add(page);
  if (pages.empty() && code != kCapabilitiesPage) {
    // A page nobody set: zeros of a page's usual size.
    std::vector<uint8_t> zeros(16, 0);
    zeros[0] = code;
    zeros[1] = 14;
    add(zeros);
  }
  std::vector<uint8_t> answer(tenByte ? 8 : 4, 0);
  // The 6-byte form, as a SCSI recorder answers it, brings the block
  // descriptor unless the host asked without (DBD).
  if (!tenByte && (cdb[1] & 0x08) == 0) {
    answer[3] = 8;
    // Bytes 5 to 7 carry the block length: 2048 is 00 08 00.
    std::vector<uint8_t> descriptor(8, 0);
    descriptor[5] = static_cast<uint8_t>(m_ReadBlockSize >> 16);
    PutBig16(&descriptor[6], m_ReadBlockSize);
    answer.insert(answer.end(), descriptor.begin(), descriptor.end());
  }
  answer.insert(answer.end(), pages.begin(), pages.end());
  // The length does not count its own bytes. The capabilities page in the 6-byte form makes 4 + 8
  // + 26 = 38 bytes, so the field says 37; one byte holds no more than 255.
  if (tenByte)
    PutBig16(&answer[0], static_cast<uint32_t>(answer.size() - 2));
  else
    answer[0] = static_cast<uint8_t>(std::min<size_t>(answer.size() - 1, 255));
  return Answer(data, dataLength, answer);
}

// Takes the block length for later reads from the descriptor, then stores the pages one by one.
MmcAnswer MmcRecorder::ModeSelect(bool tenByte, const uint8_t* data, uint32_t dataLength) {
  const uint32_t header = tenByte ? 8 : 4;
  // Without a whole header neither the descriptor length nor the pages can be found.
  if (!data || dataLength < header) return Check(0x05, 0x1A, 0x00);
  const uint32_t descriptors = tenByte ? Big16(data + 6) : data[3];
  uint32_t at = header;
  if (descriptors >= 8 && header + 8 <= dataLength) {
    const uint32_t blockLength = static_cast<uint32_t>(data[header + 5] << 16 | data[header + 6] << 8 | data[header + 7]);
    // Zero leaves the size as it was, so Read does not get a block size of zero from here.
    if (blockLength) m_ReadBlockSize = blockLength;
  }
  // Steps over all descriptors, though only the first was looked at.
  at += descriptors;
  while (at + 2 <= dataLength) {
    const uint8_t code = data[at] & 0x3F;
    const uint32_t length = data[at + 1];
    if (at + 2 + length > dataLength) break;  // a page cut short at the list's end
    std::vector<uint8_t> page(data + at, data + at + 2 + length);
    // The bits above the code are flags and would otherwise come back in MODE SENSE.
    page[0] = code;
    if (code == kWriteParametersPage) {
      std::vector<uint8_t>& stored = m_Pages[code];
      // Copies no more than the stored page holds: a shorter page leaves the tail as it was, a
      // longer one is cut.
      std::copy(page.begin() + 2, page.begin() + 2 + std::min<size_t>(length, stored.size() - 2), stored.begin() + 2);
    } else if (code != kCapabilitiesPage) {
      // Other pages replace what was stored, size included. The capabilities page is passed over,
      // since MODE SENSE builds it itself.
      m_Pages[code] = page;
    }
    at += 2 + length;
  }
  return MmcAnswer{};
}

// Sorts the blocks in steps: address and count, lead-in and pregap, faults, then the lead-out.
// What is left is reduced to user data and stored at the disc's next writable address.
MmcAnswer MmcRecorder::Write(const uint8_t* cdb, int cdbLength, const uint8_t* data, uint32_t dataLength) {
  int64_t lba = 0;
  uint32_t count = 0;
  if (cdb[0] == 0x0A) {
    lba = (cdb[1] & 0x1F) << 16 | cdb[2] << 8 | cdb[3];
    // In the 6-byte form a count of 0 means 256 blocks; in the longer forms it means none.
    count = cdb[4] ? cdb[4] : 256;
  } else {
    // Read as signed, because the lead-in and first pregap lie below zero: FFFFFF6Ah is -150.
    lba = static_cast<int32_t>(Big32(cdb + 2));
    count = cdb[0] == 0x2A ? Big16(cdb + 7) : Big32(cdb + 6);
  }
  // Must stay ahead of the divisions by the count below.
  if (count == 0) return MmcAnswer{};
  if (m_LongWritesLeft > 0) {
    --m_LongWritesLeft;
    // Tells the host that a long write is in progress; the blocks are not taken and have to be
    // sent again.
    return Check(0x02, 0x04, 0x08);
  }
  // In raw mode the host writes the lead-in and the first pregap itself,
  // before LBA 0; they begin a session written at once.
  if (lba < 0 && RawWriting()) {
    // One write may not cross into LBA 0: 10 blocks at -10 pass, 20 blocks there are refused.
    if (lba + count > 0) return Check(0x05, 0x21, 0x00);
    if (TestWrite()) return MmcAnswer{};
    m_AtOnce = true;
    if (data && dataLength % count == 0) KeepSubChannel(lba, count, data, dataLength / count);
    return MmcAnswer{};
  }
  // After a track table the drive writes at its own address: the first
  // blocks the host sends are lead-in and pregap, kept nowhere.
  if (m_HostLeadBlocksLeft > 0) {
    // With 20 lead blocks left, a write of 32 loses its first 20, and the other 12 go on as a
    // write of their own.
    const uint32_t lead = std::min(count, m_HostLeadBlocksLeft);
    m_HostLeadBlocksLeft -= lead;
    if (lead == count) return MmcAnswer{};
    if (data && dataLength % count == 0) {
      const uint32_t size = dataLength / count;
      // The data moves on by the dropped blocks, so that it still matches the smaller count.
      data += static_cast<size_t>(lead) * size;
      dataLength -= lead * size;
    }
    count -= lead;
  }
  // The blocks before the first track of a session written at once lie
  // before LBA 0 and hold nothing that is kept.
  if (lba < 0 && m_AtOnce) return lba + count <= 0 ? MmcAnswer{} : Check(0x05, 0x21, 0x00);
  const int64_t next = m_Disc.NextWritable();
  if (next < 0) return Check(0x05, 0x21, 0x00);
  // A different address is noted but not refused: the blocks go to the next writable address all
  // the same.
  if (lba != next) m_Log.Note("write at " + std::to_string(lba) + ", next writable address " + std::to_string(next));
  // The block size comes from the bytes sent, not from the page.
  const uint32_t blockSize = data ? dataLength / count : 0;
  if (!data || blockSize == 0 || dataLength % count != 0) {
    m_Log.Note("write of " + std::to_string(count) + " blocks with " + std::to_string(dataLength) + " bytes");
  } else if (blockSize != PageBlockSize()) {
    m_Log.Note("write block size " + std::to_string(blockSize) + ", page says " + std::to_string(PageBlockSize()));
  }
  const int64_t end = next + count;
  const auto covers = [&](int64_t at) { return at >= next && at < end; };
  // Fails the write that would cover the faulty block before any of it is stored, in a test write
  // too.
  if (covers(m_Switches.faults.writeError)) return Check(0x03, 0x0C, 0x00);
  if (TestWrite()) return MmcAnswer{};
  uint32_t kept = count;
  // Raw blocks bring their sub-channel; the lead-out's hold no user data.
  if (RawWriting()) kept = KeepSubChannel(lba, count, data, blockSize);
  // Nor do those a track table puts after the last track.
  if (m_VendorLeadOut >= 0) kept = static_cast<uint32_t>(std::clamp<int64_t>(m_VendorLeadOut - next, 0, kept));
  // With the lead-out at 1000 and writing at 990, 10 of 32 blocks are kept; the next write keeps
  // none and succeeds here.
  if (kept == 0) return MmcAnswer{};
  const bool underrun = covers(m_Switches.faults.underrun);
  // The blocks before the fault still reach the disc: a fault at 995 in a write from 990 keeps 5.
  if (underrun) kept = std::min(kept, static_cast<uint32_t>(m_Switches.faults.underrun - next));
  std::vector<uint8_t> user;
  // Bare user data goes to the disc straight from the host's buffer.
  const uint8_t* kept2048 = data && blockSize == kRecorderUserBytes ? data : nullptr;
  if (data && blockSize > kRecorderUserBytes) {
    const uint32_t offset = UserDataOffset(blockSize);
    user.resize(static_cast<size_t>(kept) * kRecorderUserBytes);
    for (uint32_t i = 0; i < kept; ++i) {
      const uint32_t from = i * blockSize + offset;
      // A block whose user data runs past the end of the transfer stays zero.
      const uint32_t take = from + kRecorderUserBytes <= dataLength ? kRecorderUserBytes : 0;
      if (take) std::memcpy(&user[static_cast<size_t>(i) * kRecorderUserBytes], data + from, take);
    }
  }
  std::string problem;
  // Null when the blocks carry no usable data; WriteBlocks then counts them without writing to the
  // file.
  const uint8_t* userData = kept2048 ? kept2048 : user.empty() ? nullptr : user.data();
  // None are left when the underrun falls on the first block.
  if (kept > 0) {
    const MmcAnswer stored = Stored(m_Disc.WriteBlocks(kept, userData, problem), problem, kWriteError);
    if (!stored.good) return stored;
  }
  if (underrun) {
    problem.clear();
    // The answer is dropped on purpose: a failure to close is logged, but the host is told of the
    // underrun either way.
    Stored(m_Disc.CloseTrack(problem), problem, kWriteError);
    return Check(0x03, 0x0C, 0x09);
  }
  (void)cdbLength;
  return MmcAnswer{};
}

MmcAnswer MmcRecorder::Read(const uint8_t* cdb, uint8_t* data, uint32_t dataLength) {
  const uint32_t lba = Big32(cdb + 2);
  const uint32_t count = Big16(cdb + 7);
  // Blocks come in the size the last MODE SELECT chose, the user data at
  // its place in a block of that size and the rest zero. They go straight
  // into the data-in area, as far as it reaches; the blocks past its end
  // are not read.
  const uint32_t blockSize = m_ReadBlockSize;
  const uint32_t offset = UserDataOffset(blockSize);
  // A 2352-byte block has room for all 2048 bytes after its 16; one of 512 bytes takes the first
  // 512.
  const uint32_t kept = std::min(kRecorderUserBytes, blockSize > offset ? blockSize - offset : 0);
  // In 64 bits, since the count times a block length of up to three bytes can pass 32.
  const uint64_t wanted = uint64_t{count} * blockSize;
  const uint32_t reached = static_cast<uint32_t>(std::min<uint64_t>(wanted, dataLength));
  // Rounded up, because a block that is cut off must still be read: 5000 bytes at 2048 reach into
  // 3 blocks.
  const uint32_t blocks = blockSize == 0 ? 0 : static_cast<uint32_t>((uint64_t{reached} + blockSize - 1) / blockSize);
  // Blocks of bare user data wholly inside the area are read in one go.
  const uint32_t whole = data && blockSize == kRecorderUserBytes ? reached / blockSize : 0;
  // Of those 5000 bytes the first 2 blocks go straight to the host; the third is read aside and
  // gives 904.
  if (whole > 0 && !m_Disc.ReadBlocks(lba, whole, data)) return Check(0x05, 0x21, 0x00);
  // Other sizes, and a block the area cuts off, a block at a time.
  std::vector<uint8_t> user(whole < blocks ? kRecorderUserBytes : 0);
  std::vector<uint8_t> block(whole < blocks ? blockSize : 0);
  for (uint32_t i = whole; i < blocks; ++i) {
    if (!m_Disc.ReadBlock(lba + i, user.data())) return Check(0x05, 0x21, 0x00);
    if (!data) continue;
    std::fill(block.begin(), block.end(), uint8_t{0});
    std::memcpy(block.data() + offset, user.data(), kept);
    const uint32_t at = i * blockSize;
    // The last block is cut where the host's area ends.
    std::memcpy(data + at, block.data(), std::min(blockSize, reached - at));
  }
  MmcAnswer answer;
  answer.dataIn = reached;
  return answer;
}

MmcAnswer MmcRecorder::ReadSubChannel(const uint8_t* cdb, uint8_t* data, uint32_t dataLength) {
  std::vector<uint8_t> answer(16, 0);
  // Only the current position is answered, and only once playing has begun. Otherwise the fields
  // stay zero.
  if ((cdb[3] == 0x01) && m_PlayPosition >= 0) {
    // Playing goes on a second of blocks between two questions; index 0
    // marks the pregap before a track, 1 the track itself.
    const int64_t at = m_PlayPosition;
    m_PlayPosition += 75;
    answer[1] = 0x11;
    answer[5] = 0x10;
    answer[7] = 1;
    for (const auto& track : m_Disc.Tracks()) {
      // With track 2 starting at 5000, positions 4850 to 4999 give index 0. The first track is
      // left out.
      if (at >= static_cast<int64_t>(track.start) - 150 && at < track.start && track.number > 1) answer[7] = 0;
      if (at >= track.start) answer[6] = static_cast<uint8_t>(track.number);
    }
    PutBig32(&answer[8], static_cast<uint32_t>(at));
  }
  PutBig16(&answer[2], 12);
  return Answer(data, dataLength, answer);
}

MmcAnswer MmcRecorder::ReadCapacity(uint8_t* data, uint32_t dataLength) {
  std::vector<uint8_t> capacity(8, 0);
  const auto& tracks = m_Disc.Tracks();
  // The last block of the last closed track, run-out included: 301 for a track at 0 of length 302.
  // An open track does not count.
  const uint32_t last = tracks.empty() ? 0 : tracks.back().start + tracks.back().length - 1;
  PutBig32(&capacity[0], last);
  PutBig32(&capacity[4], kRecorderUserBytes);
  return Answer(data, dataLength, capacity);
}

MmcAnswer MmcRecorder::ReadToc(const uint8_t* cdb, uint8_t* data, uint32_t dataLength) {
  uint8_t format = cdb[2] & 0x0F;
  // Older hosts put the format in the top two bits of the control byte: 40h asks for the sessions,
  // 80h for the full table.
  if (format == 0 && cdb[9] == 0x40) format = 1;
  if (format == 0 && cdb[9] == 0x80) format = 2;
  const bool msf = (cdb[1] & 0x02) != 0;
  // The bits above the format are reserved.
  if ((cdb[2] & 0xF0) != 0) return Check(0x05, 0x24, 0x00);
  const auto& tracks = m_Disc.Tracks();
  // A disc without a closed track answers with a blank check.
  if (tracks.empty()) return Check(0x08, 0x00, 0x00);
  std::vector<uint8_t> toc(4, 0);
  // In MSF form the first of the four bytes stays zero.
  const auto address = [&](uint8_t* p, int64_t lba) {
    if (msf) PutMsf(p + 1, lba);
    else PutBig32(p, static_cast<uint32_t>(lba));
  };
  // In the control byte the upper half is 1 and the lower half 4 for data, 0 for audio.
  const auto descriptor = [&](uint8_t adrControl, uint8_t number, int64_t lba) {
    uint8_t entry[8] = {0, adrControl, number, 0, 0, 0, 0, 0};
    address(entry + 4, lba);
    toc.insert(toc.end(), entry, entry + 8);
  };
  // The session forms tell the sessions whose lead-in is written: those
  // closed. An open session is known from its tracks alone.
  const int lastSession = m_Disc.LastClosedSession();
  if (format != 0 && lastSession == 0) return Check(0x05, 0x24, 0x00);
  if (format == 0) {
    toc[2] = 1;
    toc[3] = static_cast<uint8_t>(tracks.size());
    // Track 0 means from the first. A start of AAh matches no track and leaves the lead-out alone.
    const int first = std::max<int>(cdb[6], 1);
    for (const auto& track : tracks)
      if (track.number >= first) descriptor(track.audio ? 0x10 : 0x14, static_cast<uint8_t>(track.number), track.start);
    descriptor(0x14, 0xAA, tracks.back().start + tracks.back().length);
  } else if (format == 1) {
    toc[2] = 1;
    toc[3] = static_cast<uint8_t>(lastSession);
    // The first track of the last closed session is where a host looks for the newest file system.
    const auto first = std::find_if(tracks.begin(), tracks.end(), [&](const DiscTrack& t) { return t.session == lastSession; });
    if (first == tracks.end()) return Check(0x05, 0x24, 0x00);
    descriptor(first->audio ? 0x10 : 0x14, static_cast<uint8_t>(first->number), first->start);
  } else if (format == 2) {
    toc[2] = 1;
    toc[3] = static_cast<uint8_t>(lastSession);
    for (int session = 1; session <= lastSession; ++session) {
      const auto in = [&](const DiscTrack& t) { return t.session == session; };
      const auto first = std::find_if(tracks.begin(), tracks.end(), in);
      const auto last = std::find_if(tracks.rbegin(), tracks.rend(), in);
      if (first == tracks.end()) continue;
      // These entries have 11 bytes and give addresses as MSF whatever the command's MSF bit says.
      const auto point = [&](uint8_t code, uint8_t p8, uint8_t p9, uint8_t p10) {
        uint8_t entry[11] = {static_cast<uint8_t>(session), 0x14, 0, code, 0, 0, 0, 0, p8, p9, p10};
        toc.insert(toc.end(), entry, entry + 11);
      };
      // Each session first names its first track, last track and lead-out, then its tracks.
      point(0xA0, static_cast<uint8_t>(first->number), 0, 0);
      point(0xA1, static_cast<uint8_t>(last->number), 0, 0);
      uint8_t leadOut[3];
      // An end at 302 is 452 frames with the offset: 0 minutes, 6 seconds, 2 frames.
      PutMsf(leadOut, last->start + last->length);
      point(0xA2, leadOut[0], leadOut[1], leadOut[2]);
      for (auto track = first; track != tracks.end() && track->session == session; ++track) {
        uint8_t start[3];
        PutMsf(start, track->start);
        point(static_cast<uint8_t>(track->number), start[0], start[1], start[2]);
      }
    }
  } else {
    return Check(0x05, 0x24, 0x00);
  }
  // The length leaves out its own two bytes: one track and the lead-out make 20 bytes, so 18.
  PutBig16(&toc[0], static_cast<uint32_t>(toc.size() - 2));
  return Answer(data, dataLength, toc);
}

MmcAnswer MmcRecorder::ReadDiscInformation(uint8_t* data, uint32_t dataLength) {
  std::vector<uint8_t> info(34, 0);
  PutBig16(&info[0], 32);
  const auto& tracks = m_Disc.Tracks();
  const auto& sessions = m_Disc.Sessions();
  uint8_t status = 0, lastState = 0;
  if (m_Disc.IsFinal()) {
    status = 2;
    lastState = 3;
  } else if (!sessions.empty()) {
    status = 1;
    // After a closed session the next one counts as the last, and it is still empty: state 0.
    lastState = sessions.back().state == SessionState::Open ? 1 : 0;
  }
  // A rewritable disc with an open session gives 10h + 04h + 01h = 15h.
  info[2] = static_cast<uint8_t>((m_Disc.IsRewritable() ? 0x10 : 0) | lastState << 2 | status);
  info[3] = 1;
  // An appendable disc counts the session still to come: two closed sessions make 3.
  const size_t sessionCount = sessions.size() + (m_Disc.IsFinal() || lastState == 1 ? 0 : 1);
  info[4] = static_cast<uint8_t>(sessionCount);
  // The last session's tracks: in an open session those closed in it and
  // the one being written; after a closed session the next one's first;
  // on a closed disc its last session's.
  const int lastNumber = static_cast<int>(sessionCount);
  const auto firstOfLast =
      std::find_if(tracks.begin(), tracks.end(), [&](const DiscTrack& t) { return t.session == lastNumber; });
  const size_t incomplete = m_Disc.IsFinal() ? 0 : 1;
  // With one closed session of one track, session 2 has no track yet, so its first is number 2,
  // the one to be written next.
  info[5] = static_cast<uint8_t>(firstOfLast != tracks.end() ? firstOfLast->number : tracks.size() + incomplete);
  info[6] = static_cast<uint8_t>(tracks.size() + incomplete);
  const int64_t next = m_Disc.NextWritable();
  if (m_Disc.IsBlank()) {
    info[17] = 97, info[18] = 26, info[19] = 66;
  } else if (next >= 0) {
    // Where the next lead-in starts, 4500 blocks before the 150-block pregap: for 11702 that is
    // 7052, or 1:36:02.
    PutMsf(&info[17], next - 4500 - 150);
  } else {
    // All bits set says that there is no such address.
    info[16] = info[17] = info[18] = info[19] = 0xFF;
  }
  if (next >= 0) PutMsf(&info[21], m_Disc.LeadOutStart());
  else info[20] = info[21] = info[22] = info[23] = 0xFF;
  return Answer(data, dataLength, info);
}

MmcAnswer MmcRecorder::ReadTrackInformation(const uint8_t* cdb, uint8_t* data, uint32_t dataLength) {
  const auto& tracks = m_Disc.Tracks();
  const uint32_t number = Big32(cdb + 2);
  // Only a question by track number is answered, not one by block address.
  if ((cdb[1] & 0x03) != 1) return Check(0x05, 0x24, 0x00);
  std::vector<uint8_t> info(36, 0);
  PutBig16(&info[0], 34);
  if (number >= 1 && number <= tracks.size()) {
    const DiscTrack& track = tracks[number - 1];
    info[2] = static_cast<uint8_t>(track.number);
    info[3] = static_cast<uint8_t>(track.session);
    info[5] = track.audio ? 0x00 : 0x04;
    info[6] = track.audio ? 0x00 : 0x01;
    PutBig32(&info[8], track.start);
    PutBig32(&info[24], track.length);
    // The last block with user data: 299 for a track at 0 of length 302.
    PutBig32(&info[28], track.start + track.length - 1 - DiscImage::kRunOut);
    info[7] = 0x02;
    return Answer(data, dataLength, info);
  }
  const int64_t next = m_Disc.NextWritable();
  // FFh and the number after the last closed track both ask for the track still to be written; a
  // disc that takes no more has none.
  if ((number != 0xFF && number != tracks.size() + 1) || next < 0) return Check(0x05, 0x64, 0x00);
  // The track to be written next: in an open session it belongs to it,
  // and a track begun starts where its first block went.
  const bool begun = m_Disc.TrackOpen() && m_Disc.OpenTrackWritten() > 0;
  const int64_t start = m_Disc.TrackOpen() ? m_Disc.OpenTrackStart() : next;
  info[2] = static_cast<uint8_t>(tracks.size() + 1);
  // Without an open session the next track will begin a new one.
  info[3] = static_cast<uint8_t>(m_Disc.Sessions().size() + (m_Disc.LastSessionOpen() ? 0 : 1));
  info[5] = 0x04;
  info[6] = static_cast<uint8_t>((begun ? 0x00 : 0x40) | 0x01);  // blank until begun, mode 1
  info[7] = static_cast<uint8_t>(0x01 | (begun ? 0x02 : 0x00));  // next writable address valid, last recorded too
  PutBig32(&info[8], static_cast<uint32_t>(start));
  PutBig32(&info[12], static_cast<uint32_t>(next));
  // With the lead-out at 333000 and writing at 11702, 321298 blocks are free.
  PutBig32(&info[16], static_cast<uint32_t>(m_Disc.LeadOutStart() - next));
  PutBig32(&info[24], static_cast<uint32_t>(m_Disc.LeadOutStart() - next));
  if (begun) PutBig32(&info[28], static_cast<uint32_t>(next - 1));
  return Answer(data, dataLength, info);
}

// The disc is changed before Work sets the time it takes, so a failed close reports its error at
// once and keeps the drive free.
MmcAnswer MmcRecorder::Close(const uint8_t* cdb) {
  const uint8_t function = cdb[2] & 0x07;
  const bool immediate = (cdb[1] & 0x01) != 0;
  // Asked before the function is looked at, so in a test write unknown functions succeed too.
  if (TestWrite()) return MmcAnswer{};
  std::string problem;
  if (function == 1) {
    const MmcAnswer stored = Stored(m_Disc.CloseTrack(problem), problem, kWriteError);
    return stored.good ? Work(immediate, m_Switches.times.closeTrack) : stored;
  }
  if (function == 2 || function == 3) {
    // Takes an open track with it, so the host need not close that first.
    const MmcAnswer stored = Stored(m_Disc.CloseSession(MultiSession(), problem), problem, kWriteError);
    return stored.good ? Work(immediate, m_Switches.times.closeSession) : stored;
  }
  return Check(0x05, 0x24, 0x00);
}

MmcAnswer MmcRecorder::Blank(const uint8_t* cdb) {
  if (!m_Disc.IsRewritable()) return Check(0x05, 0x30, 0x05);
  const uint8_t type = cdb[1] & 0x07;
  const bool immediate = (cdb[1] & 0x10) != 0;
  // Types 0 and 1, the full and the quick blanking, do the same here; 6 blanks the last session.
  if (type != 0 && type != 1 && type != 6) return Check(0x05, 0x24, 0x00);
  std::string problem;
  const MmcAnswer stored = Stored(m_Disc.Blank(type != 6, problem), problem, kEraseFailure);
  return stored.good ? Work(immediate, m_Switches.times.blank) : stored;
}

// Turns the result of a disc change into an answer. A problem can come with success, as when the
// layout's folder would not sync: it is logged, and the command still succeeds.
MmcAnswer MmcRecorder::Stored(bool stored, const std::string& problem, uint8_t asc) {
  if (!problem.empty()) {
    m_Log.Note(problem);
    std::fprintf(stderr, "emulated recorder: %s\n", problem.c_str());
  }
  return stored ? MmcAnswer{} : Check(0x03, asc, 0x00);
}

// A waiting command carries its duration in the answer. An immediate one returns at once, and the
// drive refuses medium commands until the time has passed.
MmcAnswer MmcRecorder::Work(bool immediate, uint32_t milliseconds) {
  MmcAnswer answer;
  if (milliseconds == 0) return answer;
  if (!immediate) {
    answer.lastsMs = milliseconds;
    return answer;
  }
  m_WorkStart = GetTickCount();
  m_WorkLength = milliseconds;
  return answer;
}

// Started at FFFFFFF0h and asked at 10h, the unsigned difference is 20h, so 32 milliseconds have
// passed.
bool MmcRecorder::Working() const {
  // The tick count wraps; the time passed does not, for work shorter
  // than 49 days.
  return m_WorkLength != 0 && GetTickCount() - m_WorkStart < m_WorkLength;
}

}  // namespace twl::aspi
