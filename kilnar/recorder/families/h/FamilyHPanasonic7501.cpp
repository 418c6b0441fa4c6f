// Dev_Panasonic7501: vendor pages 20h (speed) and 23h (test write) for
// its settings; the disc's pages 23h and 24h before its first track, a
// track opened with E2h, data by WRITE(6) without an address (the drive
// writes on from where it is), the session closed with E3h.
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/families/h/FamilyHRecorders.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint8_t kPanasonicModeDataLength = 108;
constexpr uint8_t kSettingsListLength = 20;
constexpr uint8_t kFirstTrackListLength = 28;
constexpr uint8_t kPanasonicPageFormat = 0x10;
constexpr uint16_t kDiscStateLength = 12;
constexpr uint8_t kPanasonicRecoveredError = 1;
constexpr uint8_t kPanasonicAudioFlag = 4;
constexpr uint32_t kPanasonicFixationPollSeconds = 20;

const uint32_t kPanasonicSpeeds[] = {1, 2, 0};

// The block descriptor over sensed mode data: header bytes 0 and 4 and
// the density cleared, 8 descriptor bytes, the block length.
void PutBlockDescriptor(uint8_t* list, uint16_t blockSize) {
  list[0] = 0;
  list[3] = 0x08;
  list[4] = 0;
  list[8] = 0;
  SetBigEndian24(list + 9, blockSize);
}

uint8_t PanasonicSpeedByte(int16_t speedCode) {
  if (speedCode == 0) return 0x01;
  return speedCode == 2 ? 0x04 : 0x02;
}

}  // namespace

const uint32_t* Dev_Panasonic7501::GetSpeeds() { return SpeedsOrBuiltIn(*this, kPanasonicSpeeds); }

int16_t Dev_Panasonic7501::ReadCDDA(uint32_t address, uint16_t count, bool) {
  uint8_t cdb[12] = {0xD4};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian32(cdb + 6, count);
  if (ExecCommand(12, cdb, uint32_t{count} * kRawBlockSize, kDataIn) != 0 && SenseKey() == kPanasonicRecoveredError)
    m_Status = 0;
  return m_Status;
}

int16_t Dev_Panasonic7501::GetConfig(int, WriteConfig& config) {
  if (const int16_t status = vendor_mode6::Sense(*this, 0x3F, kPanasonicModeDataLength); status != 0) return status;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, true, config);
  config.reserved = 0;
  config.testWrite = (data[107] >> 1) & 1;
  config.speedCode = data[62] == 2 ? 1 : data[62] == 4 ? 2 : 0;
  return 0;
}

int16_t Dev_Panasonic7501::SetConfig(const WriteConfig& config, uint16_t) {
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  PutBlockDescriptor(list, config.blockSize);
  const uint8_t page20[4] = {0x20, 0x02, PanasonicSpeedByte(config.speedCode), 0};
  std::memcpy(list + 12, page20, sizeof page20);
  list[16] = 0x23;
  list[17] = 0x02;
  list[18] = 0;
  list[19] = static_cast<uint8_t>((list[19] & 0xF0) | (config.testWrite ? 0x03 : 0x01));
  return vendor_mode6::Select(*this, kPanasonicPageFormat, kSettingsListLength);
}

int16_t Dev_Panasonic7501::AskDiscState() {
  uint8_t cdb[10] = {0xE9};
  cdb[8] = kDiscStateLength;
  cdb[9] = 0x40;
  return ExecCommand(10, cdb, kDiscStateLength, kDataIn);
}

int32_t Dev_Panasonic7501::FirstWriteAdress(int, int, int, int) {
  if (AskDiscState() != 0) return -1;
  return static_cast<int32_t>(GetBigEndian32(GetTransferBuffer() + 4)) + 150;
}

int16_t Dev_Panasonic7501::SelectFirstTrackPages(uint16_t mode, uint8_t testWrite) {
  uint16_t blockSize = kRawBlockSize;
  uint8_t sessionFormat = 0x00;
  switch (mode) {
    case 1: blockSize = 2048; break;
    case 2: blockSize = 2048; sessionFormat = 0x20; break;
    case 3: blockSize = 2324; sessionFormat = 0x20; break;
    default: break;
  }
  uint8_t* list = GetTransferBuffer();
  list[1] = list[2] = 0;
  PutBlockDescriptor(list, blockSize);
  list[12] = 0x23;
  list[13] = 0x02;
  list[14] = 0;
  list[15] = static_cast<uint8_t>((list[15] & 0xF0) | 0x01 | (testWrite ? 0x02 : 0));
  uint8_t* page24 = list + 16;
  std::memset(page24, 0, 12);
  page24[0] = 0x24;
  page24[1] = 0x0A;
  page24[2] = sessionFormat;
  SetBigEndian32(page24 + 8, 0x00012345);
  return vendor_mode6::Select(*this, kPanasonicPageFormat, kFirstTrackListLength);
}

int16_t Dev_Panasonic7501::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t, uint32_t, uint32_t, uint32_t,
                                      uint32_t, uint8_t) {
  if (AskDiscState() != 0) return -1;
  const uint8_t trackCount = GetTransferBuffer()[3];
  WriteConfig sensed;
  if (GetConfig(0, sensed) != 0) return -1;
  // Only the disc's first track sets up the disc.
  if (trackCount == 1 && SelectFirstTrackPages(mode, sensed.testWrite) != 0) return -1;
  uint8_t cdb[10] = {0xE2};
  cdb[2] = mode == 1 ? 0x02 : mode == 2 ? 0x04 : mode == 3 ? 0x08 : 0;
  cdb[3] = audioFlag == kPanasonicAudioFlag ? 0x00 : 0x40;
  cdb[4] = trackCount;
  cdb[5] = 0x01;
  cdb[9] = 0x40;
  return ExecCommand(10, cdb, 0, kNoData);
}

int16_t Dev_Panasonic7501::Write_1(uint32_t, uint16_t count, bool, uint16_t blockSize) {
  // The count travels in one byte; the drive takes no address.
  if (count > 0xFF) {
    SetErrorText("At most 255 blocks can be written at a time, not " + std::to_string(count) + ".");
    return m_Status = -1;
  }
  const uint8_t cdb[6] = {0x0A, 0, 0, 0, static_cast<uint8_t>(count), 0};
  // The drive ends some good writes with a check condition that names no
  // additional sense; those count as written.
  if (ExecCommand(6, cdb, uint32_t{count} * blockSize, kDataOut) != 0 && GetSenseData()[12] == 0) m_Status = 0;
  return m_Status;
}

int16_t Dev_Panasonic7501::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  return FlushCacheStatus(*this);
}

int16_t Dev_Panasonic7501::Fixation(uint32_t first, uint32_t, uint32_t third, uint32_t) {
  uint8_t cdb[10] = {0xE3};
  cdb[8] = third != 0 ? 0x01 : 0x00;
  if (ExecCommand(10, cdb, 0, kNoData) != 0) return m_Status;
  if (first == 1 && !ReadyOrWaitUntilReady(*this, kPanasonicFixationPollSeconds)) return -1;
  return 0;
}
