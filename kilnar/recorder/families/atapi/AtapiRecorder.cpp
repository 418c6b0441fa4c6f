/*
 * Drives a CD recorder through MMC commands, with the shared transfer buffer carrying mode pages,
 * parameter lists and answers. SetConfig sets speed and write type, WriteTrack then fits the write
 * parameters to each track, Write_1 sends blocks, and FlushCache and Fixation finish the session.
 * GetConfig reads the settings back from the drive, and WriteTrack takes the test-write choice
 * from there instead of from a field. A new mode sense or a new list replaces what the buffer
 * held, so values have to be taken out first.
 */
#include "kilnar/recorder/families/atapi/AtapiRecorder.h"

#include <windows.h>

#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

constexpr uint32_t kParameterListLength = 60;
constexpr uint32_t kPageBytesSent = kParameterListLength - kMode10HeaderLength;
constexpr uint32_t kCloseSeconds = 120;

bool IsEvenFrom6To40(uint32_t v) { return v >= 6 && v <= 40 && v % 2 == 0; }

}  // namespace

Dev_ATAPIRecorder::Dev_ATAPIRecorder(ScsiMan* manager) : MmcDevice(manager) {}

// Divides the largest write speed in kB/s by 176 and turns the factor into a speed code: 1 gives
// 0, 2 gives 1, even factors from 6 to 40 stand for themselves, and the rest, 4 among them, gives
// 2. A reported 1408 gives 8. A missing page gives 0, the same as single speed.
int16_t Dev_ATAPIRecorder::GetMaxSpeed() {
  const uint8_t* page = ModeSense(kCapabilitiesPage);
  if (!page) return 0;
  const uint32_t v = GetBigEndian16(page + 18) / 176u;
  if (v == 1) return 0;
  if (v == 2) return 1;
  if (IsEvenFrom6To40(v)) return static_cast<int16_t>(v);
  return 2;
}

// The largest write speed decides, where the MMC class reads the largest
// read speed.
const uint32_t* Dev_ATAPIRecorder::GetSpeeds() { return SpeedsFromCapabilities(18); }

// The leading :: picks the shared function; without it the call would find this method itself.
bool Dev_ATAPIRecorder::SetSpeed(uint16_t factor) { return ::SetSpeed(*this, factor); }

uint32_t Dev_ATAPIRecorder::GetFreeBlocks() { return GetFreeBlocksByDiscInformation(*this); }

int16_t Dev_ATAPIRecorder::GetConfig(int, WriteConfig& config) {
  config.speedCode = 0;
  const uint8_t* page = ModeSense(kCapabilitiesPage);
  if (!page) return -1;
  config.blockSize = m_BlockSize;
  // Only the low four bits of the medium type count here.
  const uint8_t m = GetTransferBuffer()[2];
  FillMediumFields(config, m & 0x0F, m);
  // The current write speed, coded as SetConfig takes it: 704 / 176 = 4 gives code 2. It is read
  // before the second ModeSense, whose answer replaces this page in the buffer.
  const uint32_t v = GetBigEndian16(page + 20) / 176u;
  config.speedCode = static_cast<int16_t>(v == 2 ? 1 : v == 4 ? 2 : IsEvenFrom6To40(v) ? v : 0);
  const uint8_t* parameters = ModeSense(kWriteParametersPage);
  if (!parameters) return -1;
  // Bit 4 of page byte 2 is the test-write bit, the difference between 0x11 and 0x01 where the
  // page is written.
  config.testWrite = (parameters[2] >> 4) & 1;
  return 0;
}

int16_t Dev_ATAPIRecorder::SelectWriteParameters(int cdbLength) {
  uint8_t cdb[12] = {0x55, 0x10};
  SetBigEndian16(cdb + 7, kParameterListLength);
  return ExecCommand(cdbLength, cdb, kParameterListLength, kDataOut);
}

uint8_t* Dev_ATAPIRecorder::ListFromReportedPage() {
  const uint8_t* reported = ModeSense(kWriteParametersPage);
  if (!reported) return nullptr;
  // The page lies in the transfer buffer the list is built in.
  uint8_t copy[kPageBytesSent];
  std::memcpy(copy, reported, kPageBytesSent);
  uint8_t* list = GetTransferBuffer();
  // The drive's answer header must not go back with the page, so its eight bytes are cleared.
  std::memset(list, 0, kMode10HeaderLength);
  uint8_t* page = list + kMode10HeaderLength;
  std::memcpy(page, copy, kPageBytesSent);
  return page;
}

int16_t Dev_ATAPIRecorder::SetConfig(const WriteConfig& config, uint16_t) {
  m_BlockSize = config.blockSize;
  const int16_t code = config.speedCode;
  // Undoes the coding of GetConfig: 0, 1 and 2 mean factors 1, 2 and 4, even codes from 6 to 40
  // are the factor itself, and a code such as 5 gives 0.
  const uint16_t factor = code == 0   ? 1
                          : code == 1 ? 2
                          : code == 2 ? 4
                          : code >= 0 && IsEvenFrom6To40(static_cast<uint32_t>(code)) ? static_cast<uint16_t>(code)
                                                                                       : 0;
  if (!SetSpeed(factor)) return -1;
  if (!ModeSense(kWriteParametersPage)) return -1;
  uint8_t* list = GetTransferBuffer();
  // The mode sense above only proves that the drive has the page. Its content is dropped and the
  // list starts from zeros, unlike in WriteTrack, which keeps the reported bytes.
  std::memset(list, 0, kParameterListLength);
  uint8_t* page = list + kMode10HeaderLength;
  page[0] = kWriteParametersPage;
  page[1] = 0x30;
  page[2] = config.testWrite ? 0x11 : 0x01;
  SetBigEndian16(page + 14, kAudioPause);
  return SelectWriteParameters();
}

// Starts from the page the drive reports and changes only what the track decides: byte 3 holds the
// next-session bits 0xC0 and 0x04 for data, byte 4 the block type, byte 8 the session format.
// Another mode leaves these three as reported.
int16_t Dev_ATAPIRecorder::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                      uint32_t, uint8_t) {
  WriteConfig config;
  if (GetConfig(0, config) != 0) return m_Status;
  uint8_t* p = ListFromReportedPage();
  if (!p) return -1;
  p[2] = config.testWrite ? 0x11 : 0x01;
  std::memset(p + 10, 0, 4);
  SetBigEndian16(p + 14, kAudioPause);
  if (audioFlag == kAudioFlag) {
    p[3] = 0xC0;
    p[4] = 0x00;
    if (track == 1) p[8] = 0x00;
  } else if (mode == 1) {
    p[3] = 0xC4;
    p[4] = 0x08;
    p[8] = 0x00;
  } else if (mode == 2) {
    p[3] = 0xC4;
    p[4] = 0x0A;
    p[8] = 0x20;
  } else if (mode == 3) {
    p[3] = 0xC4;
    p[4] = 0x0C;
    // The session format belongs to the whole session, so here only the first track sets it.
    if (track == 1) p[8] = 0x20;
  }
  return SelectWriteParameters();
}

int16_t Dev_ATAPIRecorder::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  uint8_t cdb[12] = {0xAA};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian32(cdb + 6, count);
  // Widening the count first keeps the product in unsigned 32-bit arithmetic; 10 blocks of 2048
  // bytes give 20480.
  return ExecCommand(12, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t Dev_ATAPIRecorder::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  FlushCacheStatus(*this);
  // Only the second flush decides the result; the status of the first is dropped.
  return FlushCacheStatus(*this);
}

int16_t Dev_ATAPIRecorder::Fixation(uint32_t, uint32_t, uint32_t third, uint32_t track) {
  DebugTrace("Dev_ATAPIRecorder :: Fixation(c,c,%d,%d)", third, track);
  if (!WaitUntilReady(*this, kFirstReadyPause)) return -1;
  const DWORD start = GetTickCount();
  const uint8_t cdb[10] = {0x5B, 0, 0x02, 0, 0, static_cast<uint8_t>(track)};
  if (ExecCommand(10, cdb, 0, kNoData) != 0) return m_Status;
  // Fills the close up to 120 seconds before the drive is polled: a command back after 15 seconds
  // is followed by a sleep of 105, one that took 120 or more by none. The unsigned difference
  // stays right when the tick count wraps.
  const DWORD passed = (GetTickCount() - start) / 1000;
  if (passed < kCloseSeconds) SleepSeconds(kCloseSeconds - passed);
  if (!WaitUntilReady(*this, kLastReadyPause)) return -1;
  return m_Status;
}

int32_t Dev_ATAPIRecorder::FirstWriteAdress(int, int, int, int) {
  uint8_t cdb[10] = {0x52, 0x01};
  SetBigEndian32(cdb + 2, 0xFF);
  SetBigEndian16(cdb + 7, 28);
  // A drive that refuses with this sense code is taken to start at address 0; other failures give
  // -1.
  if (ExecCommand(10, cdb, 28, kDataIn) != 0) return GetSenseData()[12] == kIllegalModeForTrack ? 0 : -1;
  const uint8_t* answer = GetTransferBuffer();
  // Bytes 16 to 19 count the free blocks; with none left the address in bytes 12 to 15 is of no
  // use.
  if (GetBigEndian32(answer + 16) == 0) return -1;
  return static_cast<int32_t>(GetBigEndian32(answer + 12));
}

const uint32_t* Dev_Sony928::GetSpeeds() {
  // A fixed list ended by 0, static so that the returned pointer stays valid; the drive is not
  // asked.
  static const uint32_t speeds[] = {1, 2, 0};
  return speeds;
}
