// What both lines of drive family D share: the speed factor of SetConfig,
// READ CD, the sessions of the full TOC, the MMC track information, and
// the two operations of their own, RESERVE TRACK and the raw blocks.
#include <algorithm>
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"
#include "kilnar/recorder/transport/ByteOrder.h"
#include "kilnar/recorder/transport/ScsiCodes.h"

namespace {

// Additional sense code of SCSI, compared with byte 12 of the sense data in ReadTrackInformation.
constexpr uint8_t kFamilyDIllegalModeForTrack = 0x64;
// A raw block of 2352 bytes with 16 bytes of sub-channel behind it: 2352 + 16 = 2368.
constexpr uint16_t kRawBlockWithSubChannel = 2368;

}  // namespace

// Codes 0 and 1 share factor 2, and even codes from 8 to 40 are their own factor. What fits no
// case becomes 6: 16 gives 16, but 6, 17 and 99 give 6.
int16_t FamilyDRecorder::FactorOfSpeedCode(int16_t code) {
  if (code == 0 || code == 1) return 2;
  if (code == 2) return 4;
  if (code >= 8 && code <= 40 && code % 2 == 0) return code;
  return 6;
}

// The factor is kept in m_Speed because Dev_Yamaha400::SpeedCodeOfFactor turns it back into a code
// for GetConfig. The trip is not exact: code 0 is stored as 2 and read back as 1.
int16_t FamilyDRecorder::ApplySpeedCode(int16_t speedCode) {
  m_Speed = FactorOfSpeedCode(speedCode);
  return SetSpeed(static_cast<uint16_t>(m_Speed)) ? 0 : -1;
}

bool FamilyDRecorder::SetSpeed(uint16_t factor) { return SetSpeedByFactor(*this, factor); }

uint32_t FamilyDRecorder::GetFreeBlocks() { return GetFreeBlocksByDiscInformation(*this); }

int16_t FamilyDRecorder::ReadCdBlocks(uint32_t address, uint16_t count, uint8_t byte9) {
  uint8_t cdb[12] = {0xBE};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian24(cdb + 6, count);
  cdb[9] = byte9;
  const int16_t status = ExecCommand(12, cdb, uint32_t{count} * 2352u, kDataIn);
  // A recovered error still delivered the blocks, so it counts as success. The return value is
  // m_Status rather than the local status, or the clearing would not reach the caller.
  if (status != 0 && SenseKey() == kRecoveredError) m_Status = 0;
  return m_Status;
}

int16_t FamilyDRecorder::ReadCDDA(uint32_t address, uint16_t count, bool) { return ReadCdBlocks(address, count, 0); }

bool FamilyDRecorder::ReadFullToc(DiscInfo& disc) {
  // Asked before the buffer is cleared: should it send a command of its own, that cannot overwrite
  // the TOC answer read below.
  const uint16_t sessions = GetSessionCount();
  uint8_t* toc = GetTransferBuffer();
  std::memset(toc, 0, kFullTocLength);
  uint8_t cdb[10] = {0x43, 0, 0x02};
  SetBigEndian16(cdb + 7, kFullTocLength);
  if (ExecCommand(10, cdb, kFullTocLength, kDataIn) != 0) return true;
  // The descriptors the answer's length gives, as far as the answer holds them.
  const uint32_t length = std::min<uint32_t>(GetBigEndian16(toc) + 2u, kFullTocLength);
  // The subtraction is unsigned, so a length under 4 would wrap to a huge count. An answer left at
  // zero gives length 2 and thus no descriptors.
  const uint32_t descriptors = length < 4 ? 0 : (length - 4) / kFullTocDescriptor;
  for (uint16_t s = 1; s <= sessions; ++s) {
    uint8_t first = 0, last = 0;
    for (uint32_t d = 0; d < descriptors; ++d) {
      const uint8_t* entry = toc + 4 + d * kFullTocDescriptor;
      // Lead-in entries of this session with ADR 1; their points A0h and A1h carry the first and
      // last track number in byte 8.
      if (entry[0] != s || (entry[1] >> 4) != 1 || entry[2] != 0) continue;
      if (entry[3] == 0xA0) first = entry[8];
      if (entry[3] == 0xA1) last = entry[8];
    }
    // The counter is an int so that a last track of 255 still ends the loop. With neither point
    // found it runs once, for track 0, which lands in the spare slot.
    for (int track = first; track <= last; ++track) {
      const int index = track >= 1 && track <= disc.trackCount ? track - 1 : DiscInfo::kMaxTracks - 1;
      disc.tracks[std::min(index, DiscInfo::kMaxTracks - 1)].sessionNumber = s;
    }
  }
  return true;
}

int16_t FamilyDRecorder::ReadTrackInformation(uint16_t track) {
  uint8_t cdb[10] = {0x52, 0x01};
  cdb[5] = static_cast<uint8_t>(track);
  cdb[8] = 28;
  if (ExecCommand(10, cdb, 28, kDataIn) != 0 && GetSenseData()[12] == kFamilyDIllegalModeForTrack) m_Status = 0;
  if (m_Status != 0) return m_Status;
  const uint8_t* answer = GetTransferBuffer();
  uint8_t* record = m_TrackInformation.bytes;
  std::memset(record, 0, TrackInformation::kSize);
  record[1] = answer[2];
  std::memcpy(record + 2, answer + 8, 4);
  std::memcpy(record + 6, answer + 24, 4);
  std::memcpy(record + 12, answer + 16, 4);
  // Bit 2 of the track mode marks a data track, whose data mode is kept; audio gets 0Fh.
  record[11] = (answer[5] & 0x04) != 0 ? (answer[6] & 0x03) : 0x0F;
  return 0;
}

bool FamilyDRecorder::ReserveTrack(uint32_t blocks) {
  uint8_t cdb[10] = {0x53};
  SetBigEndian32(cdb + 5, blocks);
  return ExecCommand(10, cdb, 0, kNoData) == 0;
}

bool FamilyDRecorder::WriteRawBlocks() {
  WriteConfig config;
  if (GetConfig(0, config) != 0) return false;
  // The list is built over what GetConfig left in the transfer buffer, so bytes not set here keep
  // their values.
  uint8_t* list = GetTransferBuffer();
  list[0] = 0;
  list[3] = 0x08;
  list[8] = 0;
  SetBigEndian24(list + 9, kRawBlockWithSubChannel);
  uint8_t* page = list + 12;
  page[0] = 0x05;
  page[2] = static_cast<uint8_t>(0x03 | (config.testWrite ? 0x10 : 0));
  page[3] = 0;
  page[4] = 0x07;
  page[5] = page[6] = page[8] = 0;
  const uint8_t cdb[6] = {0x15, 0x10, 0, 0, 68, 0};
  if (ExecCommand(6, cdb, 68, kDataOut) != 0) return false;
  // With next = 0, m_DriveClassValue becomes -150 as an unsigned number and single blocks go to
  // -148, -147 and -146.
  const int32_t next = FirstWriteAdress(0, 0, 0, 0);
  m_DriveClassValue = static_cast<uint32_t>(next - 150);
  for (int32_t at = next - 148; at <= next - 146; ++at) Write_1(static_cast<uint32_t>(at), 1, true, 2352);
  return true;
}

bool FamilyDRecorder::BlankFirstTrack() {
  uint8_t cdb[12] = {0xA1, 0x02};
  SetBigEndian32(cdb + 2, 1);
  return ExecCommand(12, cdb, 0, kNoData) == 0;
}
