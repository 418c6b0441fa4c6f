// The settings of drive family G: each line reads the drive's mode data
// with MODE SENSE(6) and sends its own vendor pages back (form J over the
// whole 96 bytes, the 2020's pages 21h, 22h and 31h, the TEAC line's
// pages 21h and 31h, the 56S's page 05h).
#include <cstring>

#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Translates between a WriteConfig and the mode data of each drive in the family. A GetConfig
// senses into the transfer buffer and decodes fixed byte positions there. The SetConfig of the
// 2010, 2020 and 50S senses first and patches that answer in place, so its call to GetConfig is
// needed for the buffer and not for the decoded record. The 55S and 56S build their lists from
// zeros and send two of them, one page each. The pause lives in m_Pause, from which the GetConfig
// methods fill the record.
constexpr uint8_t kFamilyGPageFormat = 0x10;
constexpr uint8_t kFormJLength = 96;
constexpr uint8_t kAllPages107 = 107;
constexpr uint8_t kPage05Length = 68;
constexpr uint8_t kFamilyGPage31Length = 16;

// The speed code of the drive's byte: 0 and 1 as they are, else `other`.
int16_t CodeOfSpeedByte(uint8_t value, int16_t other) { return value <= 1 ? value : other; }
// The byte of a speed code for the drives that run at most 4x.
uint8_t SpeedByteOfCode(int16_t code) { return code == 0 ? 0 : code == 1 ? 1 : 2; }

}  // namespace

bool Dev_JVC2010::DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const {
  switch (blockSize) {
    // Only 2048-byte blocks depend on the medium: kind 2 gives 81h, another kind 01h.
    case 2048: density = mediumKind == 2 ? 0x81 : 0x01; return true;
    case 2324: density = 0x82; return true;
    case 2336: density = 0xC1; return true;
    case 2352: density = 0x04; return true;
    default: return false;
  }
}

bool Dev_JVC2020::DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const {
  if (blockSize == 2336) {
    density = 0x82;
    return true;
  }
  // The qualified call goes straight to the base table; an unqualified one would come back to this
  // override without end.
  return Dev_JVC2010::DensityOf(blockSize, mediumKind, density);
}

bool Dev_TEAC50S::DensityOf(uint16_t blockSize, int16_t mediumKind, uint8_t& density) const {
  // 2336-byte blocks have no density here, so PutBlockDescriptor leaves byte 4 alone: the drive's
  // own value in a sensed list, 0 in one from StartList.
  return blockSize != 2336 && Dev_JVC2010::DensityOf(blockSize, mediumKind, density);
}

void Dev_JVC2010::PutBlockDescriptor(uint8_t* list, const WriteConfig& config) const {
  // The 4-byte header is followed by the 8-byte descriptor: density at byte 4, block length at
  // bytes 9 to 11. DensityOf is virtual, so each drive's own codes apply.
  SetBigEndian24(list + 9, config.blockSize);
  uint8_t density = 0;
  if (DensityOf(config.blockSize, config.mediumKind, density)) list[4] = density;
}

uint8_t* Dev_JVC2010::StartList(size_t cleared, const WriteConfig& config) {
  uint8_t* list = GetTransferBuffer();
  std::memset(list, 0, cleared);
  // Byte 3 is the block descriptor length; the pages therefore begin at byte 12.
  list[3] = 0x08;
  PutBlockDescriptor(list, config);
  return list;
}

int16_t Dev_JVC2010::GetConfig(int first, WriteConfig& config) {
  // 3Fh asks for all pages. As its low six bits are already set, `first` can change only the top
  // two, the page control field.
  if (const int16_t status = vendor_mode6::Sense(*this, static_cast<uint8_t>(0x3F | first), kFormJLength);
      status != 0)
    return status;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, true, config);
  config.speedCode = CodeOfSpeedByte(data[94], 2);
  config.testWrite = data[82] & 1;
  config.reserved = data[87] == 2 ? 1 : 0;
  config.pauseLength = m_Pause;
  return 0;
}

// Must run right after a successful sense of the 96 bytes: whatever is not set here goes back to
// the drive as it was answered.
int16_t Dev_JVC2010::SelectFormJ(const WriteConfig& config) {
  uint8_t* data = GetTransferBuffer();
  // The mode data length is reserved in MODE SELECT, so the sensed value is cleared before the
  // list is returned.
  data[0] = 0;
  data[94] = SpeedByteOfCode(config.speedCode);
  PutBlockDescriptor(data, config);
  // Bytes 5 to 7 are the descriptor's number of blocks; 0 applies it to the whole medium.
  data[5] = data[6] = data[7] = 0;
  // Test write is read from bit 0 alone but sent as both low bits; the other six bits are kept.
  data[82] = static_cast<uint8_t>((data[82] & ~0x03) | (config.testWrite ? 0x03 : 0));
  data[87] = config.reserved ? 2 : 0;
  return vendor_mode6::Select(*this, kFamilyGPageFormat, kFormJLength);
}

int16_t Dev_JVC2010::SetConfig(const WriteConfig& config, uint16_t) {
  // Stored before any command, so the new pause stays even when the sense below fails.
  m_Pause = config.pauseLength;
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  return SelectFormJ(config);
}

int16_t Dev_JVC2020::GetConfig(int first, WriteConfig& config) {
  const int16_t status = Dev_JVC2010::GetConfig(first, config);
  // Decodes the speed again from the buffer the base call has just filled: a byte above 1 means
  // code 6 here, where the base gave 2.
  if (status == 0) config.speedCode = CodeOfSpeedByte(GetTransferBuffer()[94], 6);
  return status;
}

int16_t Dev_JVC2020::SetConfig(const WriteConfig& config, uint16_t) {
  m_Pause = config.pauseLength;
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  // The drive steps down from 4x when it already runs there.
  uint8_t speed = SpeedByteOfCode(config.speedCode);
  // With byte 2 sensed, code 2 sends 1 while code 6 still sends 2. Byte 94 lies beyond the pages
  // written below and still holds the drive's answer.
  if (config.speedCode == 2 && list[94] == 2) speed = 1;
  list[0] = 0;
  // Placed from byte 12, the test-write bits land at byte 14, the option at 19 and the speed at
  // 26. The total of 28 is 4 header, 8 descriptor and 16 page bytes.
  const uint8_t pages[16] = {0x21, 0x01, static_cast<uint8_t>(config.testWrite ? 0x03 : 0),
                             0x22, 0x07, 0, 0, static_cast<uint8_t>(config.reserved ? 2 : 0), 0, 0, 0, 0,
                             0x31, 0x02, speed, 0};
  std::memcpy(list + 12, pages, sizeof pages);
  PutBlockDescriptor(list, config);
  return vendor_mode6::Select(*this, kFamilyGPageFormat, 28);
}

int16_t Dev_TEAC50S::SenseAllPages107(WriteConfig& config) {
  if (const int16_t status = vendor_mode6::Sense(*this, 0x3F, kAllPages107); status != 0) return status;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, true, config);
  config.speedCode = CodeOfSpeedByte(data[105], 2);
  config.testWrite = data[93] & 1;
  config.reserved = 0;
  config.pauseLength = m_Pause;
  return 0;
}

int16_t Dev_TEAC50S::GetConfig(int, WriteConfig& config) { return SenseAllPages107(config); }

int16_t Dev_TEAC50S::SetConfig(const WriteConfig& config, uint16_t) {
  m_Pause = config.pauseLength;
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  uint8_t* list = GetTransferBuffer();
  list[0] = 0;
  PutBlockDescriptor(list, config);
  // Taken before the copy below overwrites byte 14, so its upper six bits survive.
  const uint8_t kept = list[14] & 0xFC;
  const uint8_t pages[7] = {0x21, 0x01, static_cast<uint8_t>(kept | (config.testWrite ? 0x03 : 0)),
                            0x31, 0x02, SpeedByteOfCode(config.speedCode), 0};
  std::memcpy(list + 12, pages, sizeof pages);
  // 12 bytes of header and descriptor, 3 of page 21h and 4 of page 31h make 19.
  return vendor_mode6::Select(*this, kFamilyGPageFormat, 19);
}

int16_t Dev_TEAC55S::GetConfig(int, WriteConfig& config) {
  const int16_t status = SenseAllPages107(config);
  // Replaces the 0 set by SenseAllPages107, whose 107 bytes are still in the buffer.
  if (status == 0) config.reserved = GetTransferBuffer()[98] >= 2 ? 1 : 0;
  return status;
}

int16_t Dev_TEAC55S::SetConfig(const WriteConfig& config, uint16_t) {
  m_Pause = config.pauseLength;
  uint8_t* list = StartList(18, config);
  const uint8_t speed = config.speedCode == 0 ? 0x00 : config.speedCode == 1 ? 0x01 : 0xFF;
  const uint8_t page31[4] = {0x31, 0x02, speed, 0};
  std::memcpy(list + 12, page31, sizeof page31);
  // The status of the speed page is dropped; the result of the method is that of the test-write
  // page.
  vendor_mode6::Select(*this, kFamilyGPageFormat, 16);
  // The list is rebuilt because page 31h still occupies bytes 12 to 15, and the second list must
  // start from zeros.
  StartList(17, config);
  const uint8_t page21[3] = {0x21, 0x01, static_cast<uint8_t>(config.testWrite & 1)};
  std::memcpy(list + 12, page21, sizeof page21);
  return vendor_mode6::Select(*this, kFamilyGPageFormat, 15);
}

int16_t Dev_TEAC56S::GetConfig(int, WriteConfig& config) {
  std::memset(GetTransferBuffer(), 0, kPage05Length);
  const int16_t first = vendor_mode6::Sense(*this, 0x05, kPage05Length);
  DebugTrace("Dev_TEAC56S :: GetConfig 1 retval: %d\n", first);
  if (first != 0) return first;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, true, config);
  // Page 05h starts at byte 12, so this is bit 4 of its byte 2, the test-write bit. It has to be
  // read before the second sense reuses the buffer.
  config.testWrite = (data[14] >> 4) & 1;
  config.reserved = 0;
  config.pauseLength = m_Pause;
  const int16_t second = vendor_mode6::Sense(*this, 0x31, kFamilyGPage31Length);
  DebugTrace("Dev_TEAC56S :: GetConfig 2 retval: %d\n", second);
  // On this path the record already holds the new block size, test write and pause, but its speed
  // code is untouched.
  if (second != 0) return second;
  const uint8_t speed = GetTransferBuffer()[14];
  config.speedCode = speed <= 2 ? speed : 6;
  return 0;
}

int16_t Dev_TEAC56S::SetConfig(const WriteConfig& config, uint16_t) {
  m_Pause = config.pauseLength;
  uint8_t* list = StartList(18, config);
  // FFh goes out for a code not listed below. Code 6 travels as byte 3, which GetConfig maps back
  // to 6.
  uint8_t speed = 0xFF;
  switch (config.speedCode) {
    case 0: case 1: case 2: speed = static_cast<uint8_t>(config.speedCode); break;
    case 6: speed = 3; break;
    default: break;
  }
  const uint8_t page31[4] = {0x31, 0x02, speed, 0};
  std::memcpy(list + 12, page31, sizeof page31);
  DebugTrace("Dev_TEAC56S :: SetConfig 1 retval: %d\n", vendor_mode6::Select(*this, kFamilyGPageFormat, 16));
  std::memset(list, 0, kPage05Length);
  list[3] = 0x08;
  SetBigEndian24(list + 9, config.blockSize);
  uint8_t* page = list + 12;
  page[0] = 0x05;
  page[1] = 0x32;
  // Write type 1 in the low bits is track at once; 10h adds the test-write bit.
  page[2] = static_cast<uint8_t>(0x01 | (config.testWrite ? 0x10 : 0));
  // The pause is kept in seconds and sent in frames, 75 to the second: 2 becomes 150.
  SetBigEndian16(page + 14, static_cast<uint16_t>(config.pauseLength * 75));
  const int16_t status = vendor_mode6::Select(*this, kFamilyGPageFormat, kPage05Length);
  DebugTrace("Dev_TEAC56S :: SetConfig 2 ret: %d\n", status);
  return status;
}
