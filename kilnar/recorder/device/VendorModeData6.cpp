/*
 * Builds the 6-byte mode commands, whose data passes through the device's transfer buffer, and
 * decodes block size and medium byte from mode data the caller supplies.
 */
#include "kilnar/recorder/device/VendorModeData6.h"

#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace vendor_mode6 {

int16_t Sense(ScsiDevice& device, uint8_t page, uint8_t length) {
  // ExecCommand already takes a UNIT ATTENTION for an answer.
  const uint8_t cdb[6] = {0x1A, 0, page, 0, length, 0};
  return device.ExecCommand(6, cdb, length, kDataIn);
}

int16_t Select(ScsiDevice& device, uint8_t byte1, uint8_t length) {
  const uint8_t cdb[6] = {0x15, byte1, 0, 0, length, 0};
  return device.ExecCommand(6, cdb, length, kDataOut);
}

int16_t MediumKind(uint8_t medium) {
  // Two's complement in two bits: 0 and 1 stay, 2 becomes -2 and 3 becomes -1.
  const int kind = medium & 0x03;
  return static_cast<int16_t>(kind >= 2 ? kind - 4 : kind);
}

// modeData must hold at least 12 bytes. The block size field has 24 bits, of which the low 16 are
// kept.
void ReadBlockAndMedium(const uint8_t* modeData, bool thirdFlagNegated, WriteConfig& config) {
  const uint8_t medium = modeData[1];
  config.blockSize = static_cast<uint16_t>(GetBigEndian24(modeData + 9));
  config.mediumFlags[0] = (medium >> 7) & 1;
  config.mediumFlags[1] = (medium >> 2) & 1;
  // The XOR with 1 flips the bit when negation is asked; otherwise it passes unchanged.
  config.mediumFlags[2] = static_cast<uint8_t>(((medium >> 5) & 1) ^ (thirdFlagNegated ? 1 : 0));
  config.mediumFlags[3] = (medium >> 6) & 1;
  config.mediumKind = MediumKind(medium);
  config.pauseLength = 2;
}

}  // namespace vendor_mode6
