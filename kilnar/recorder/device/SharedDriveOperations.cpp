/*
 * Sends commands that recorder classes share and turns the drive's status and sense data into the
 * result the caller expects. A function fills a command block, hands it to ExecCommand and, where
 * some failures count as success, looks at the sense data of that same command, so the check must
 * come before another command is sent. Blanking is started without waiting and then polled, a
 * session close is followed by TEST UNIT READY, and writes can be repeated while the drive is
 * busy; these waits share one upper bound. Answers arrive in the drive's transfer buffer, so
 * values are copied out before the next command.
 */
#include "kilnar/recorder/device/SharedDriveOperations.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

constexpr uint32_t kBlankPollSeconds = 10;
constexpr uint8_t kIllegalRequest = 5;
constexpr uint32_t kCddaBlock = 2352;
constexpr uint32_t kCdAudioBlock = 2352;
constexpr uint32_t kCdAudioSubchannelBlock = 2368;
constexpr uint8_t kAudioReadEndCode = 0xD7;
constexpr DWORD kLongWritePause = 100;
constexpr uint8_t kDeviceBusy = 9;
constexpr const char* kLongWriteText = "The drive was still busy with an earlier write after 30 minutes.";
constexpr const char* kNoEndText = "The drive did not finish within 30 minutes.";

// The key is only the low four bits of sense byte 2; the upper bits are separate flags and must be
// masked off, so 0x25 gives key 5.
uint8_t SenseKey(const ScsiDrive& drive) { return drive.GetSenseData()[2] & 0x0F; }

// Polls a no-wait command every `pause` seconds until it ends; 1 when the
// bound passed first.
int16_t PollUntilEnd(ScsiDrive& drive, uint32_t pause) {
  // A poll result of 1 means still running; any other value ends the wait and is passed on. Only
  // the sleeps are counted, so a pause of 10 allows 180 polls within 1800 seconds. The pause must
  // be above 0, or the count would not advance.
  for (uint32_t waited = 0; waited < kLongestDriveWaitSeconds; waited += pause) {
    SleepSeconds(pause);
    const int16_t polled = drive.Poll();
    if (polled != 1) return polled;
  }
  return 1;
}

bool BlankAndPoll(ScsiDrive& drive, uint8_t type);

bool SendBlank(ScsiDrive& drive, uint8_t type) {
  uint8_t cdb[12] = {0xA1, type};
  // Must come before ExecCommand, so that the command returns once started and the caller can poll
  // for its end. A true result therefore means started, not finished.
  drive.SetNoWait();
  return drive.ExecCommand(12, cdb, 0, kNoData) == 0;
}

int16_t StartStop(ScsiDrive& drive, uint8_t action) {
  // Bit 0 of the action is start and bit 1 is load/eject: 0x02 stops and opens the tray, 0x03
  // loads and starts.
  const uint8_t cdb[6] = {0x1B, 0, 0, 0, action, 0};
  return drive.ExecCommand(6, cdb, 0, kNoData);
}

int16_t SynchronizeCache(ScsiDrive& drive) {
  const uint8_t cdb[10] = {0x35};
  return drive.ExecCommand(10, cdb, 0, kNoData);
}

}  // namespace

bool SetSpeed(ScsiDrive& drive, uint16_t factor) {
  uint8_t cdb[12] = {0xBB};
  // Factor 8 gives 1416. The product must fit 16 bits, which holds up to factor 370 (65490). The
  // same value is then sent as read speed in bytes 2-3 and write speed in bytes 4-5.
  const uint16_t speed = factor == 99 ? 0xFFFF : static_cast<uint16_t>(177 * factor);
  SetBigEndian16(cdb + 2, speed);
  SetBigEndian16(cdb + 4, speed);
  return drive.ExecCommand(12, cdb, 0, kNoData) == 0;
}

int16_t Eject(ScsiDrive& drive) { return StartStop(drive, 0x02); }

int16_t Load(ScsiDrive& drive) { return StartStop(drive, 0x03); }

bool BlankDisc(ScsiDrive& drive) { return BlankAndPoll(drive, 0); }

bool BlankSessionAsDisc(ScsiDrive& drive) { return BlankAndPoll(drive, 6); }

namespace {

bool BlankAndPoll(ScsiDrive& drive, uint8_t type) {
  if (!SendBlank(drive, type)) return false;
  const int16_t polled = PollUntilEnd(drive, kBlankPollSeconds);
  if (polled == 0) return true;
  // The timeout is sorted out before the sense data is consulted, because a blank that is still
  // running has no final sense to judge.
  if (polled == 1) {
    drive.SetErrorText(kNoEndText);
    return false;
  }
  const uint8_t* sense = drive.GetSenseData();
  return sense[12] == 0 && sense[13] == 0;
}

}  // namespace

// Sends the same blank type as BlankSessionAsDisc but judges it more strictly: a poll that ends
// with any nonzero status fails, even with additional sense 00/00.
bool BlankSession(ScsiDrive& drive) {
  if (!SendBlank(drive, 6)) return false;
  const int16_t polled = PollUntilEnd(drive, kBlankPollSeconds);
  if (polled == 1) drive.SetErrorText(kNoEndText);
  return polled == 0;
}

int16_t FlushCacheStatus(ScsiDrive& drive) { return SynchronizeCache(drive); }

int16_t FlushCacheSuccess(ScsiDrive& drive) {
  const int16_t status = SynchronizeCache(drive);
  if (status != 0 && SenseKey(drive) == kIllegalRequest) return 0;
  return status;
}

int16_t Fixation(ScsiDrive& drive, int, int, int, uint8_t fourth) {
  // 0x02 in byte 2 asks for the session to be closed; of the four arguments only the last reaches
  // the drive, in byte 5.
  const uint8_t cdb[10] = {0x5B, 0, 0x02, 0, 0, fourth};
  const int16_t status = drive.ExecCommand(10, cdb, 0, kNoData);
  if (status != 0) return status;
  // The wait sleeps before its first question, so even a quick close takes at least 20 seconds; at
  // most 90 questions are asked.
  return WaitUntilReady(drive, kFixationPollSeconds) ? 0 : -1;
}

// Each failed TEST UNIT READY is treated alike, whatever its sense data says, so a drive that
// fails for another reason is also asked until the bound. As in PollUntilEnd, the pause must be
// above 0.
bool WaitUntilReady(ScsiDrive& drive, uint32_t pause) {
  for (uint32_t waited = 0; waited < kLongestDriveWaitSeconds; waited += pause) {
    SleepSeconds(pause);
    if (drive.TestUnitReady() == 0) return true;
  }
  drive.SetErrorText(kNoEndText);
  return false;
}

bool ReadyOrWaitUntilReady(ScsiDrive& drive, uint32_t pause) {
  return drive.TestUnitReady() == 0 || WaitUntilReady(drive, pause);
}

namespace {

// The start of the last possible lead-out of a disc that takes more
// blocks (empty or incomplete); false when the drive does not answer or
// the disc is closed.
bool ReadLastLeadOut(ScsiDevice& device, int64_t& leadOut) {
  uint8_t cdb[10] = {0x51};
  // 32 bytes are asked because the lead-out address lies at bytes 21-23 of the answer.
  SetBigEndian16(cdb + 7, 32);
  if (device.ExecCommand(10, cdb, 32, kDataIn) != 0) return false;
  const uint8_t* answer = device.GetTransferBuffer();
  // The low two bits give the disc status: 0 is empty and 1 is incomplete; the other values take
  // no more blocks.
  const uint8_t discStatus = answer[2] & 0x03;
  if (discStatus != 0 && discStatus != 1) return false;
  // The three bytes are taken as binary, not BCD: 79:59:74 gives 355500 + 4425 + 74 - 150 =
  // 359849.
  leadOut = MsfToLba(answer[21], answer[22], answer[23]);
  return true;
}

}  // namespace

uint32_t GetFreeBlocksByDiscInformation(ScsiDevice& device) {
  int64_t leadOut = 0;
  if (!ReadLastLeadOut(device, leadOut)) return 0;
  const int32_t address = device.FirstWriteAdress(0, 0, 0, 0);
  // An address past the lead-out leaves no room, not a wrapped count.
  if (address < 0 || leadOut <= address) return 0;
  return static_cast<uint32_t>(leadOut - address);
}

uint32_t GetFreeBlocksClamped(ScsiDevice& device) {
  int64_t leadOut = 0;
  if (!ReadLastLeadOut(device, leadOut)) return 0;
  // The subtraction runs in 64 bits, so a lead-out before the write address gives a negative
  // number, which becomes 0, and not a huge unsigned count.
  const int64_t free = leadOut - device.FirstWriteAdress(0, 0, 0, 0);
  return free <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(free, 0xFFFFFFFF));
}

int32_t FirstWriteAdressByTrackInformation(ScsiDrive& drive) {
  // Cleared first so that a drive answering with fewer than 28 bytes leaves zeros and not remains
  // of an earlier transfer.
  std::memset(drive.GetTransferBuffer(), 0, 28);
  uint8_t cdb[10] = {0x52, 0x01};
  // Bytes 2-5 hold the track number, most significant byte first, so FFh in the last one asks for
  // track 255, the invisible track.
  cdb[5] = 0xFF;
  cdb[8] = 28;
  if (drive.ExecCommand(10, cdb, 28, kDataIn) != 0) return -1;
  return static_cast<int32_t>(GetBigEndian32(drive.GetTransferBuffer() + 12));
}

bool SetSpeedByFactor(ScsiDrive& drive, uint16_t factor) {
  uint8_t cdb[12] = {0xBB};
  if (factor == 99) {
    SetBigEndian16(cdb + 2, 0xFFFF);
    // 708 is 4 x 177, the write speed that factor 4 would give.
    SetBigEndian16(cdb + 4, 708);
  } else {
    SetBigEndian16(cdb + 2, static_cast<uint16_t>(factor * 177u));
    SetBigEndian16(cdb + 4, static_cast<uint16_t>(factor * 177u));
  }
  return drive.ExecCommand(12, cdb, 0, kNoData) == 0;
}

int16_t SenseModePage(ScsiDrive& drive, uint8_t page, uint16_t length) {
  constexpr uint8_t kUnitAttention = 6;
  uint8_t cdb[10] = {0x5A};
  cdb[2] = page;
  SetBigEndian16(cdb + 7, length);
  const int16_t status = drive.ExecCommand(10, cdb, length, kDataIn);
  if (status != 0 && SenseKey(drive) == kUnitAttention) return 0;
  return status;
}

int16_t Write10(ScsiDrive& drive, uint32_t address, uint16_t count, uint16_t blockSize, bool repeatWhileLongWrite) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  // One operand is widened before multiplying, for the product of two 16-bit values can exceed a
  // signed int.
  const uint32_t length = uint32_t{count} * blockSize;
  if (repeatWhileLongWrite) return RepeatWhileLongWrite(drive, 10, cdb, length);
  return drive.ExecCommand(10, cdb, length, kDataOut);
}

int16_t ReadCdAudio(ScsiDrive& drive, uint32_t address, uint16_t count, bool subchannel) {
  uint8_t cdb[12] = {0xBE};
  SetBigEndian32(cdb + 2, address);
  // The length field of READ CD is bytes 6-8; a 16-bit count fills the lower two and leaves byte 6
  // zero.
  SetBigEndian16(cdb + 7, count);
  cdb[9] = 0x10;
  const uint32_t block = subchannel ? kCdAudioSubchannelBlock : kCdAudioBlock;
  const int16_t status = drive.ExecCommand(12, cdb, uint32_t{count} * block, kDataIn);
  if (status != 0 && (SenseKey(drive) == kRecoveredError || drive.GetSenseData()[12] == kAudioReadEndCode)) return 0;
  return status;
}

bool EndDaoFlush(ScsiDrive& drive) {
  SynchronizeCache(drive);
  return true;
}

int16_t FlushCacheWithPause(ScsiDrive& drive) {
  SynchronizeCache(drive);
  // Blocks the calling thread for the full time whatever the flush answered, and uses the system's
  // Sleep directly, not SleepSeconds.
  Sleep(kSettleMilliseconds);
  return 0;
}

bool IsLongWriteInProgress(const ScsiDrive& drive) {
  const uint8_t* sense = drive.GetSenseData();
  return sense[12] == 0x04 && sense[13] == 0x08;
}

int16_t RepeatWhileLongWrite(ScsiDrive& drive, int cdbLength, const uint8_t* cdb, uint32_t dataLength) {
  return RepeatWriteWhile(drive, cdbLength, cdb, dataLength, IsLongWriteInProgress);
}

bool IsDeviceBusy(const ScsiDrive& drive) { return (drive.GetSenseData()[2] & 0x0F) == kDeviceBusy; }

// The data is sent from the transfer buffer each time, so its contents must stay unchanged until
// this returns.
int16_t RepeatWriteWhile(ScsiDrive& drive, int cdbLength, const uint8_t* cdb, uint32_t dataLength,
                         bool (*busy)(const ScsiDrive& drive)) {
  int16_t status = drive.ExecCommand(cdbLength, cdb, dataLength, kDataOut);
  // busy is asked only after a failure, since the sense data has nothing to say about a write that
  // succeeded. With 100 ms steps and a bound of 1,800,000 ms, a write is repeated at most 18,000
  // times after the first sending.
  for (DWORD waited = 0; status != 0 && busy(drive); waited += kLongWritePause) {
    if (waited >= kLongestDriveWaitSeconds * 1000u) {
      drive.SetErrorText(kLongWriteText);
      return status;
    }
    Sleep(kLongWritePause);
    status = drive.ExecCommand(cdbLength, cdb, dataLength, kDataOut);
  }
  return status;
}

int16_t ReadCDDA(ScsiDrive& drive, uint32_t lba, uint32_t count) {
  uint8_t cdb[12] = {0xD8};
  SetBigEndian32(cdb + 2, lba);
  SetBigEndian32(cdb + 6, count);
  // Computed in 64 bits because a 32-bit product would wrap from 1,826,092 blocks on; the length
  // handed over is capped at 0xFFFFFFFF instead.
  const uint64_t bytes = static_cast<uint64_t>(count) * kCddaBlock;
  const int16_t status = drive.ExecCommand(12, cdb, bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes), kDataIn);
  if (status != 0 && SenseKey(drive) == kRecoveredError) return 0;
  return status;
}

// The command array has 12 bytes, so cdbLength must not exceed that; the fields in use lie in the
// first ten and are the same for both lengths.
bool ReadLeadLengths(ScsiDrive& drive, uint32_t& leadIn, uint32_t& leadOut, int cdbLength) {
  leadIn = leadOut = 0;
  uint8_t cdb[12] = {0xEE};
  cdb[8] = 4;
  if (drive.ExecCommand(cdbLength, cdb, 4, kDataIn) != 0) return false;
  leadIn = GetBigEndian16(drive.GetTransferBuffer());
  leadOut = GetBigEndian16(drive.GetTransferBuffer() + 2);
  return true;
}

uint16_t SpeedFactorFromTwice(int16_t code) {
  if (code == 0 || code == 1) return 2;
  if (code == 2) return 4;
  // Codes such as 4, 5, 7 or 42 pass none of the tests above and get 6, as do negative ones.
  if (code >= 6 && code <= 40 && code % 2 == 0) return static_cast<uint16_t>(code);
  return 6;
}

const uint32_t* SpeedsOrBuiltIn(ScsiDevice& device, const uint32_t* builtIn) {
  // The qualified call bypasses any override, so a class can call this function from its own
  // GetSpeeds without calling itself endlessly.
  const uint32_t* registry = device.ScsiDevice::GetSpeeds();
  return registry && registry[0] != 0 ? registry : builtIn;
}

bool FailAfterFlush(ScsiDevice& device) {
  // A copy is needed because the flush may replace the drive's text. Its result is ignored: the
  // write has already failed.
  const std::string text = device.GetErrorText();
  device.FlushCache(0, 0, 0, 0, 0, 0);
  device.SetErrorText(text);
  return false;
}

int32_t FirstWriteAdressByVendorQuery(ScsiDrive& drive, int first, int second, int third, int fourth) {
  uint8_t cdb[10] = {0xE2};
  cdb[2] = static_cast<uint8_t>(fourth);
  cdb[3] = static_cast<uint8_t>(first | second);
  cdb[7] = static_cast<uint8_t>(third);
  cdb[8] = 6;
  if (drive.ExecCommand(10, cdb, 6, kDataIn) != 0) return -1;
  // The address starts at byte 1, so byte 0 of the answer is skipped.
  return static_cast<int32_t>(GetBigEndian32(drive.GetTransferBuffer() + 1));
}
