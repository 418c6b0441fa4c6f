// The classes of drive family E that read all their mode pages at once
// (Dev_HP6020, Dev_IMS2000, Dev_Plasmon): the speed and test-write bytes
// lie at fixed places of the whole answer, which is sent back with page
// 23h (and page 21h) written over its start.
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/families/e/FamilyEModeData.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

constexpr uint8_t kAllPages = 0x3F;
constexpr uint16_t kHpAllPagesLength = 509;
constexpr uint16_t kPlasmonAllPagesLength = 479;
constexpr uint32_t kHpTestWrite = 107;
constexpr uint32_t kHpSpeed = 108;
constexpr uint32_t kIms2000Speed = 106;
constexpr uint32_t kPlasmonSpeed = 76;
constexpr uint32_t kPlasmonTestWrite = 77;
constexpr uint8_t kPage23Only = 24;
constexpr uint8_t kWithPage21 = 40;

// The Plasmon's speed byte for the first two codes; others keep the drive's.
void PutPlasmonSpeed(uint8_t* list, int16_t speedCode) {
  if (speedCode == 0) list[18] = 1;
  if (speedCode == 1) list[18] = 2;
}

int16_t SelectPlasmon(ScsiDevice& device, uint16_t listLength) {
  uint8_t cdb[10] = {0x55};
  SetBigEndian16(cdb + 7, listLength);
  return device.ExecCommand(10, cdb, kPlasmonAllPagesLength, kDataOut);
}

}  // namespace

int16_t Dev_IMS522::SelectOverAllPages(const WriteConfig& config, uint16_t flag,
                                       void (*putSpeeds)(uint8_t* list, int16_t speedCode)) {
  WriteConfig current;
  if (const int16_t status = GetConfig(0, current); status != 0) return status;
  m_Pause = current.pauseLength;
  // Header and block descriptor from zero but for bytes 2-3 of the
  // header, which keep the drive's values; then page 23h.
  uint8_t* list = GetTransferBuffer();
  list[0] = list[1] = 0;
  list[4] = list[5] = list[6] = 0;
  list[7] = 8;
  std::memset(list + 8, 0, 5);
  SetBigEndian24(list + 13, config.blockSize);
  list[16] = 0x23;
  list[17] = 0x06;
  putSpeeds(list, config.speedCode);
  list[19] = config.testWrite;
  list[21] = list[22] = list[23] = 0;
  uint8_t length = kPage23Only;
  if (flag != 0) {
    family_e::PutPage21(list + kPage23Only, config);
    length = kWithPage21;
  }
  uint8_t cdb[10] = {0x55, 0x10};
  cdb[8] = length;
  return ExecCommand(10, cdb, length, kDataOut);
}

const uint32_t* Dev_HP6020::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

int16_t Dev_HP6020::GetConfig(int, WriteConfig& config) {
  const int16_t status = family_e::SenseConfig(*this, kAllPages, kHpAllPagesLength, kHpTestWrite, config);
  if (status != 0) return status;
  const uint8_t speed = GetTransferBuffer()[kHpSpeed];
  config.speedCode = speed == 1 ? 0 : speed == 4 || speed == 6 ? 6 : 1;
  config.pauseLength = m_Pause;
  return 0;
}

int16_t Dev_HP6020::SetConfig(const WriteConfig& config, uint16_t flag) {
  return SelectOverAllPages(config, flag, [](uint8_t* list, int16_t speedCode) {
    uint8_t first = 2, second = 2;
    switch (speedCode) {
      case 0: first = second = 1; break;
      case 2: second = list[kHpSpeed] == 2 ? 6 : 2; break;
      case 6: case 99: second = 6; break;
      default: break;
    }
    list[18] = first;
    list[20] = second;
  });
}

const uint32_t* Dev_IMS2000::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

int16_t Dev_IMS2000::GetConfig(int, WriteConfig& config) {
  const int16_t status = family_e::SenseConfig(*this, kAllPages, kHpAllPagesLength, kHpTestWrite, config);
  if (status != 0) return status;
  const uint8_t speed = GetTransferBuffer()[kIms2000Speed];
  config.speedCode = speed == 1 ? 0 : speed == 4 ? 2 : 1;
  config.pauseLength = m_Pause;
  return 0;
}

int16_t Dev_IMS2000::SetConfig(const WriteConfig& config, uint16_t flag) {
  return SelectOverAllPages(config, flag, [](uint8_t* list, int16_t speedCode) {
    switch (speedCode) {
      case 0: list[18] = 1; break;
      case 1: list[18] = 2; break;
      case 2: case 6: case 99: list[18] = 4; break;
      default: break;  // the drive's own speed stays
    }
    list[20] = 0;
  });
}

const uint32_t* Dev_Plasmon::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 4, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

int16_t Dev_Plasmon::GetConfig(int, WriteConfig& config) {
  const int16_t status = family_e::SenseConfig(*this, kAllPages, kPlasmonAllPagesLength, kPlasmonTestWrite, config);
  if (status != 0) return status;
  config.speedCode = GetTransferBuffer()[kPlasmonSpeed] == 1 ? 0 : 1;
  config.pauseLength = 2;
  return 0;
}

int16_t Dev_Plasmon::SetConfig(const WriteConfig& config, uint16_t flag) {
  WriteConfig scratch;
  if (const int16_t status = GetConfig(0, scratch); status != 0) return status;
  // Two passes: page 23h as the drive documents it first, then the same
  // settings at the places its own answer shows them. The first pass's
  // result is not looked at; the second decides.
  uint8_t* list = GetTransferBuffer();
  list[0] = list[1] = 0;
  list[16] = 0x23;
  list[17] = 0x06;
  PutPlasmonSpeed(list, config.speedCode);
  list[19] = config.testWrite;
  SetBigEndian24(list + 13, config.blockSize);
  SelectPlasmon(*this, kPage23Only);
  GetConfig(0, scratch);
  list = GetTransferBuffer();
  list[0] = list[1] = 0;
  PutPlasmonSpeed(list, config.speedCode);
  list[kPlasmonTestWrite] = config.testWrite;
  SetBigEndian24(list + 13, config.blockSize);
  uint16_t length = 48;
  if (flag != 0) {
    list[51] = static_cast<uint8_t>((list[51] & 0xE0) | family_e::VendorMediumBits(config));
    list[52] = config.further[5];
    length = 82;
  }
  return SelectPlasmon(*this, length);
}

int16_t Dev_Plasmon::Eject() { return family_e::LoadUnload(*this, true); }

int16_t Dev_Plasmon::Load() { return family_e::LoadUnload(*this, false); }

int16_t Dev_Plasmon::ReadTrackInformation(uint16_t track) {
  const int16_t status = family_e::VendorTrackInformation(*this, track);
  if (status != 0) return status;
  std::memcpy(m_TrackInformation.bytes, GetTransferBuffer(), TrackInformation::kSize);
  // The size this drive reports leaves out two blocks of the track.
  SetBigEndian32(m_TrackInformation.bytes + 6, GetBigEndian32(m_TrackInformation.bytes + 6) + 2);
  return status;
}

int16_t Dev_Plasmon::ReadToc(uint16_t form, uint16_t number) {
  if (ReadTocIntoBuffers(form, number) && form == 0x40) {
    // The drive gives each session's start with its lead-in's 150 blocks;
    // all but the last listed start are moved back by them.
    std::memcpy(m_Session, GetTransferBuffer(), kTocAnswerSize);
    constexpr size_t kEntries = 100;
    for (size_t i = 0; i < kEntries; ++i) {
      uint8_t* entry = m_Session + 4 + 8 * i;
      const auto address = static_cast<int32_t>(GetBigEndian32(entry + 4));
      const bool nextListed = i + 1 < kEntries && GetBigEndian32(entry + 12) != 0;
      if (address > 0 && nextListed) SetBigEndian32(entry + 4, static_cast<uint32_t>(address - 150));
    }
  }
  m_Status = 0;
  return 0;
}

int32_t Dev_Plasmon::FirstWriteAdress(int first, int second, int third, int fourth) {
  return FirstWriteAdressByVendorQuery(*this, first, second, third, fourth);
}

int16_t Dev_Plasmon::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t, uint32_t value1, uint32_t value2,
                                uint32_t, uint32_t, uint8_t) {
  return SendWriteTrack(audioFlag, mode, value1, value2);
}

int16_t Dev_Plasmon::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  return Write10(*this, address, count, blockSize);
}

int16_t Dev_Plasmon::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) { return FlushCacheStatus(*this); }

int16_t Dev_Plasmon::Fixation(uint32_t immediate, uint32_t type, uint32_t openNext, uint32_t) {
  return family_e::VendorFixation(*this, immediate, type, openNext);
}
