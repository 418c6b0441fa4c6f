// The TEAC line of drive family G: the 50S ends a track with E1h and E4h
// and writes without a trace; the 55S opens a track after its ECh pair,
// writes with the link bit of the last-block flag alone and ends a track
// with two run-out blocks; the 56S is written like an MMC recorder.
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// Sends the command blocks that open, write and close tracks on three related drives, and carries
// the next write address from one track to the next. The 55S class puts its vendor pair before the
// 50S WriteTrack and replaces how blocks are written and how a track ends. The 56S class builds a
// page 05h mode list in the transfer buffer and leaves data, flush and fixation to shared helpers.
// Mode lists, vendor data and run-out blocks are all built in that one buffer, so each must be
// sent before the next is built.
constexpr uint8_t kTeacAudioFlag = 4;
constexpr uint8_t kPage05ListLength = 68;

// GetSpeeds hands out a bare pointer without a count, so the closing 0 marks the end of the list.
const uint32_t kSpeedsTo4x[] = {1, 2, 4, 0};
const uint32_t kSpeedsTo6x[] = {1, 2, 4, 6, 0};

}  // namespace

const uint32_t* Dev_TEAC50S::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeedsTo4x); }

int16_t Dev_TEAC50S::Write_1(uint32_t address, uint16_t count, bool last, uint16_t blockSize) {
  return WriteLinked(address, count, last, blockSize);
}

// A failed E1h returns at once and leaves m_DriveClassValue as it was. The status of E4h is not
// looked at; GetConfig decides, and its sensed values go unused. Only when it succeeds does the
// next track's address move on.
int16_t Dev_TEAC50S::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  const uint8_t end[12] = {0xE1};
  if (const int16_t status = ExecCommand(12, end, 0, kNoData); status != 0) return status;
  uint8_t settle[12] = {0xE4};
  settle[5] = 0x80;
  ExecCommand(12, settle, 0, kNoData);
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  m_DriveClassValue = m_NextTrackAddress;
  return 0;
}

bool Dev_TEAC50S::TeacVendorED() {
  uint8_t* list = GetTransferBuffer();
  list[0] = list[1] = list[2] = 0;
  uint8_t cdb[12] = {0xED};
  // The list length in the command must equal the transfer length below: three bytes, all zero.
  cdb[8] = 3;
  return ExecCommand(12, cdb, 3, kDataOut) == 0;
}

// Sends ECh with byte 1 set and then cleared. Both results are dropped and m_Status is reset, so a
// drive that refuses the pair does not make the following track fail.
bool Dev_TEAC55S::SendVendorEC() {
  uint8_t cdb[12] = {0xEC, 0x01};
  ExecCommand(12, cdb, 0, kNoData);
  cdb[1] = 0x00;
  ExecCommand(12, cdb, 0, kNoData);
  m_Status = 0;
  return true;
}

int16_t Dev_TEAC55S::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t value1, uint32_t value2,
                                uint32_t blocks, uint32_t nextAddress, uint8_t testWrite) {
  SendVendorEC();
  return Dev_TEAC50S::WriteTrack(audioFlag, mode, track, value1, value2, blocks, nextAddress, testWrite);
}

int16_t Dev_TEAC55S::WriteWithLastFlag(uint32_t address, uint16_t count, bool last, uint16_t blockSize) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  // 80h tells the drive that more data follows, 00h that this write is the last of the track.
  cdb[9] = last ? 0x00 : 0x80;
  return ExecCommand(10, cdb, uint32_t{count} * blockSize, kDataOut);
}

// The caller's last flag is ignored on purpose: the track stays open until FlushCache sends the
// run-out, which is the write that carries the closing flag.
int16_t Dev_TEAC55S::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  return WriteWithLastFlag(address, count, false, blockSize);
}

int16_t Dev_TEAC55S::FlushCache(int, int, uint16_t, uint32_t nextAddress, uint8_t, uint8_t) {
  // Two blocks of run-out close the track's last chunk.
  std::memset(GetTransferBuffer(), 0, 2 * 2352);
  WriteWithLastFlag(nextAddress, 2, true, 2352);
  const uint8_t end[12] = {0xE1};
  const int16_t status = ExecCommand(12, end, 0, kNoData);
  m_DriveClassValue = m_NextTrackAddress;
  return status;
}

const uint32_t* Dev_TEAC56S::GetSpeeds() { return SpeedsOrBuiltIn(*this, kSpeedsTo6x); }

uint32_t Dev_TEAC56S::GetFreeBlocks() { return GetFreeBlocksByDiscInformation(*this); }

// The drive is asked only before the first track; once m_TracksWritten is above 0 the kept address
// is returned without a command.
int32_t Dev_TEAC56S::FirstWriteAdress(int, int, int, int) {
  if (m_TracksWritten != 0) return static_cast<int32_t>(m_DriveClassValue);
  return FirstWriteAdressByTrackInformation(*this);
}

int16_t Dev_TEAC56S::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t track, uint32_t, uint32_t, uint32_t,
                                uint32_t, uint8_t) {
  DebugTrace("Dev_TEAC56S :: WriteTrack 1\n");
  Rezero();
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  // Bytes not set below must go out as zero, so the buffer is cleared after GetConfig and before
  // the first field is filled.
  std::memset(list, 0, kPage05ListLength);
  list[3] = 0x08;
  uint16_t blockSize = 2352;
  uint8_t* page = list + 12;
  page[0] = 0x05;
  page[1] = 0x32;
  // Write type 1 is track at once and 10h adds the test write, so a simulated track sends 11h.
  page[2] = static_cast<uint8_t>(0x01 | (sensed.testWrite ? 0x10 : 0));
  // The audio pause length, in blocks: 150 blocks at 75 a second are two seconds.
  page[15] = 150;
  const bool firstTrack = track == 1;
  // An audio track skips the switch and keeps 2352-byte blocks with zero in the mode and block
  // type bytes. For data, the block type in page[4] must agree with blockSize: 08h and 0Ah carry
  // 2048 bytes, 0Ch carries 2324. The session format 20h goes out with track 1 only.
  if (audioFlag != kTeacAudioFlag) {
    switch (mode) {
      case 1: blockSize = 2048; page[4] = 0x08; page[3] = 0xC4; break;
      case 2: blockSize = 2048; page[4] = 0x0A; page[3] = 0xC4; page[8] = firstTrack ? 0x20 : 0; break;
      case 3: blockSize = 2324; page[4] = 0x0C; page[3] = 0xC4; page[8] = firstTrack ? 0x20 : 0; break;
      default: break;
    }
  }
  SetBigEndian24(list + 9, blockSize);
  vendor_mode6::Select(*this, kPageFormat, kPage05ListLength);
  const int32_t next = FirstWriteAdressByTrackInformation(*this);
  DebugTrace("Dev_TEAC56S :: WriteTrack NextAdr: %d\n", static_cast<int>(next));
  return m_Status;
}

int16_t Dev_TEAC56S::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  return Write10(*this, address, count, blockSize);
}

int16_t Dev_TEAC56S::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) { return FlushCacheSuccess(*this); }

// The member's name hides the shared function, so the leading :: is needed to reach it.
int16_t Dev_TEAC56S::Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
  return ::Fixation(*this, static_cast<int>(first), static_cast<int>(second), static_cast<int>(third),
                    static_cast<uint8_t>(fourth));
}
