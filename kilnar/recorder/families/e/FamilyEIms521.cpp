// The IMS521 line of drive family E: page 23h for its settings, WRITE(10)
// without an address (the drive writes at the open track's next address),
// audio blocks with their sample bytes exchanged.
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/families/e/FamilyEModeData.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// An 8-byte header, an 8-byte block descriptor and the 8 bytes of page 23h, which therefore starts
// at byte 16.
constexpr uint16_t kPage23Length = 24;
constexpr uint32_t kPage23TestWrite = 19;
constexpr uint8_t kIms521AudioFlag = 4;
constexpr uint8_t kIms521RecoveredError = 1;
constexpr uint8_t kSessionForm = 0x40;
constexpr uint16_t kSessionHeadLength = 255;

}  // namespace

const uint32_t* Dev_IMS521::GetSpeeds() {
  static const uint32_t speeds[] = {1, 0};
  return SpeedsOrBuiltIn(*this, speeds);
}

// Speed and pause are fixed values, not read from the drive. The sensed list stays in the transfer
// buffer, where Dev_IMS522::GetConfig looks for its speed byte.
int16_t Dev_IMS521::GetConfig(int, WriteConfig& config) {
  const int16_t status = family_e::SenseConfig(*this, 0x23, kPage23Length, kPage23TestWrite, config);
  if (status != 0) return status;
  config.speedCode = 0;
  config.pauseLength = 2;
  return 0;
}

namespace {

// Page 23h in a 24-byte list from zero: the block length and the speed
// and test-write bytes; sent with PF.
int16_t SelectPage23(ScsiDevice& device, const WriteConfig& config, uint8_t speed) {
  uint8_t* list = device.GetTransferBuffer();
  // The whole list starts from zero, so nothing of the drive's answer is carried over and callers
  // need no GetConfig first.
  std::memset(list, 0, kPage23Length);
  list[7] = 8;
  SetBigEndian24(list + 13, config.blockSize);
  list[16] = 0x23;
  list[17] = 0x06;
  list[18] = speed;
  list[19] = config.testWrite;
  uint8_t cdb[10] = {0x55, 0x10};
  SetBigEndian16(cdb + 7, kPage23Length);
  return device.ExecCommand(10, cdb, kPage23Length, kDataOut);
}

}  // namespace

int16_t Dev_IMS521::SetConfig(const WriteConfig& config, uint16_t) {
  // This drive writes at double speed whatever is asked.
  return SelectPage23(*this, config, 2);
}

int16_t Dev_IMS522::GetConfig(int ignored, WriteConfig& config) {
  const int16_t status = Dev_IMS521::GetConfig(ignored, config);
  // Byte 18 is the page's speed byte, still in the buffer from the call above. 1 is code 0 and
  // everything else code 1; SetConfig goes the other way with 1 and 2.
  if (status == 0) config.speedCode = GetTransferBuffer()[18] == 1 ? 0 : 1;
  return status;
}

int16_t Dev_IMS522::SetConfig(const WriteConfig& config, uint16_t) {
  return SelectPage23(*this, config, config.speedCode == 0 ? 1 : 2);
}

int16_t Dev_IMS521::ReadCDDA(uint32_t address, uint16_t count, bool) {
  const int16_t status = Read_1(address, count, kRawBlockSize);
  // Samples are exchanged only when blocks arrived, which a recovered error also means. The status
  // is returned unchanged, so the caller still sees that error.
  if (status == 0 || SenseKey() == kIms521RecoveredError) family_e::SwapSampleBytes(GetTransferBuffer(), count);
  return status;
}

// Takes two queries: the first gives the number of the last session in byte 2, the second that
// session's own entry. Returns its first track and sets start, or returns 0 with start 0 when
// either query fails.
uint16_t Dev_IMS521::GetLastSessionStart(int32_t& start) {
  start = 0;
  if (family_e::ReadTocByControlByte(*this, kSessionForm, 0, kSessionHeadLength) != 0) return 0;
  const uint8_t lastSession = GetTransferBuffer()[2];
  if (family_e::ReadTocByControlByte(*this, kSessionForm, lastSession, kSessionHeadLength) != 0) return 0;
  const uint8_t* answer = GetTransferBuffer();
  start = static_cast<int32_t>(GetBigEndian32(answer + 8));
  return answer[6];
}

int16_t Dev_IMS521::Eject() { return family_e::LoadUnload(*this, true); }

int16_t Dev_IMS521::Load() { return family_e::LoadUnload(*this, false); }

// A failed query clears the record, so values of an earlier track cannot be taken for this one's.
int16_t Dev_IMS521::ReadTrackInformation(uint16_t track) {
  const int16_t status = family_e::VendorTrackInformation(*this, track);
  if (status == 0)
    std::memcpy(m_TrackInformation.bytes, GetTransferBuffer(), TrackInformation::kSize);
  else
    std::memset(m_TrackInformation.bytes, 0, TrackInformation::kSize);
  return status;
}

int16_t Dev_IMS521::ReadToc(uint16_t form, uint16_t number) {
  // The drive answers the session form with the last session only.
  if (ReadTocIntoBuffers(form, number) && form == kSessionForm) RebuildSessionList(GetTransferBuffer());
  m_Status = 0;
  return 0;
}

int32_t Dev_IMS521::FirstWriteAdress(int audioFlag, int mode, int, int) {
  // Audio asks with mode 0, other tracks with the low two bits of the mode, so 15 becomes 3.
  const int trackMode = audioFlag == kIms521AudioFlag ? 0 : (mode & 0x03);
  return FirstWriteAdressByVendorQuery(*this, audioFlag, trackMode, 0, 0);
}

int16_t Dev_IMS521::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint8_t) {
  // Makes Write_1 exchange the sample bytes of raw blocks from address 0 on. A disc at once sets
  // its own limit in PrepareDAO.
  m_FirstAudioBlock = 0;
  WriteConfig config;
  if (const int16_t status = GetConfig(0, config); status != 0) return status;
  uint8_t form = 0;
  // Any audio flag but 0 becomes 4 and wins over the mode. Byte 6 of the command is then 4 for
  // audio, 1 for mode 1, 2 for modes 2 and 3, and 0 for mode 15. Other modes pass their low byte
  // and keep the sensed block size.
  if (audioFlag != 0) {
    audioFlag = kIms521AudioFlag;
    config.blockSize = kRawBlockSize;
  } else if (mode == 1) {
    form = 1;
    config.blockSize = 2048;
  } else if (mode == 2 || mode == 3) {
    form = 2;
    config.blockSize = 2336;
  } else if (mode == 15) {
    config.blockSize = kRawBlockSize;
  } else {
    form = static_cast<uint8_t>(mode);
  }
  // The block size must reach the drive before the track is opened with E6h.
  if (const int16_t status = SetConfig(config, 0); status != 0) return status;
  uint8_t cdb[10] = {0xE6};
  cdb[6] = static_cast<uint8_t>(form | audioFlag);
  return ExecCommand(10, cdb, 0, kDataOut);
}

// The address is not sent; it serves the trace and the choice below. The exchange is done in the
// transfer buffer itself, so sending the same buffer again would turn the samples back.
int16_t Dev_IMS521::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian16(cdb + 7, count);
  DebugTrace("Dev_IMS521 :: Write_1( lba: %li, blockcount: %li, blocksize: %li )", static_cast<long>(address),
             static_cast<long>(count), static_cast<long>(blockSize));
  // Compared as signed numbers: pregap block -150 lies below a limit of 0, while as an unsigned
  // number it would lie above.
  if (blockSize == kRawBlockSize && static_cast<int32_t>(address) >= m_FirstAudioBlock)
    family_e::SwapSampleBytes(GetTransferBuffer(), count);
  return ExecCommand(10, cdb, uint32_t{count} * blockSize, kDataOut);
}

int16_t Dev_IMS521::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) {
  // The drive reports a flush after the last write of a track this way.
  if (FlushCacheStatus(*this) != 0 && GetSenseData()[12] == 0x34) m_Status = 0;
  // Sense code 34h has been cleared from m_Status by now, so m_Status is returned and not the
  // flush's own result.
  return m_Status;
}

int16_t Dev_IMS521::Fixation(uint32_t immediate, uint32_t type, uint32_t openNext, uint32_t) {
  return family_e::VendorFixation(*this, immediate, type, openNext);
}

const uint32_t* Dev_IMS522::GetSpeeds() {
  static const uint32_t speeds[] = {1, 2, 0};
  return speeds;
}

bool Dev_IMS522::ReadLeadLengths(uint32_t& leadIn, uint32_t& leadOut) {
  // The leading :: is needed because the member of the same name hides the shared function.
  return ::ReadLeadLengths(*this, leadIn, leadOut);
}
