/*
 * Translates between a family E drive's mode data and the write-configuration record, and sends
 * the family's vendor commands. Settings come in through SenseConfig, which hands the transfer
 * buffer to ReadConfig, and go out in the 16 bytes PutPage21 lays down. The commands return the
 * drive's status, 0 for success, and leave their answers in the transfer buffer, so a caller takes
 * them out before the next command.
 */
#include "kilnar/recorder/families/e/FamilyEModeData.h"

#include <algorithm>
#include <utility>

#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace family_e {
namespace {


}  // namespace

int16_t SenseConfig(ScsiDrive& drive, uint8_t page, uint16_t length, uint32_t testWriteAt, WriteConfig& config) {
  const int16_t status = SenseModePage(drive, page, length);
  if (status == 0) ReadConfig(drive.GetTransferBuffer(), testWriteAt, config);
  return status;
}

void ReadConfig(const uint8_t* modeData, uint32_t testWriteAt, WriteConfig& config) {
  const uint8_t medium = modeData[2];
  config.testWrite = modeData[testWriteAt] != 0 ? 1 : 0;
  config.blockSize = static_cast<uint16_t>(GetBigEndian24(modeData + 13));
  config.reserved = 0;
  config.mediumFlags[0] = (medium >> 7) & 1;
  config.mediumFlags[1] = (medium >> 2) & 1;
  config.mediumFlags[2] = (medium >> 5) & 1;
  config.mediumFlags[3] = (medium >> 6) & 1;
  // The two low bits are a signed number: 0 and 1 stay, 2 becomes -2 and 3 becomes -1.
  // VendorMediumBits masks with 3 and so gets the drive's bits back, -2 & 3 being 2.
  const int kind = medium & 0x03;
  config.mediumKind = static_cast<int16_t>(kind >= 2 ? kind - 4 : kind);
}

uint8_t VendorMediumBits(const WriteConfig& config) {
  return static_cast<uint8_t>((config.mediumKind & 0x03) | (config.mediumFlags[1] & 1) << 2 |
                              (config.further[0] & 1) << 3);
}

void PutPage21(uint8_t* page, const WriteConfig& config) {
  std::fill(page, page + 16, uint8_t{0});
  page[0] = 0x21;
  page[1] = 0x0E;
  page[3] = VendorMediumBits(config);
  page[4] = config.further[5];
}

void SwapSampleBytes(uint8_t* data, uint32_t count) {
  const size_t bytes = size_t{count} * kRawBlockSize;
  for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(data[i], data[i + 1]);
}

int16_t LoadUnload(ScsiDrive& drive, bool eject) {
  uint8_t cdb[10] = {0xE7};
  cdb[8] = eject ? 0x01 : 0x00;
  return drive.ExecCommand(10, cdb, 0, kNoData);
}

int16_t VendorTrackInformation(ScsiDrive& drive, uint16_t track) {
  uint8_t cdb[10] = {0xE5};
  cdb[5] = static_cast<uint8_t>(track);
  cdb[8] = TrackInformation::kSize;
  return drive.ExecCommand(10, cdb, TrackInformation::kSize, kDataIn);
}

int16_t VendorFixation(ScsiDrive& drive, uint32_t immediate, uint32_t type, uint32_t openNext) {
  uint8_t cdb[10] = {0xE9};
  cdb[1] = static_cast<uint8_t>(immediate);
  cdb[8] = static_cast<uint8_t>(type | openNext);
  const int16_t status = drive.ExecCommand(10, cdb, 0, kNoData);
  if (status != 0) return status;
  // Only an immediate of exactly 1 waits here, because the drive then answers before the close is
  // finished. A drive not ready in time gives -1, although the command itself was accepted.
  if (immediate == 1 && !ReadyOrWaitUntilReady(drive, kFixationPollSeconds)) return -1;
  return 0;
}

int16_t ReadTocByControlByte(ScsiDrive& drive, uint8_t format, uint8_t track, uint16_t length) {
  uint8_t cdb[10] = {0x43};
  cdb[6] = track;
  SetBigEndian16(cdb + 7, length);
  cdb[9] = format;
  return drive.ExecCommand(10, cdb, length, kDataIn);
}

}  // namespace family_e
