// What the older SCSI recorders that keep their settings in vendor mode
// pages share: their mode data read and sent with the 6-byte MODE SENSE
// and MODE SELECT (a 4-byte header, then the 8-byte block descriptor),
// the block size and the medium byte of that data read into a write
// configuration.
#pragma once

#include <cstdint>

class ScsiDevice;
struct WriteConfig;

namespace vendor_mode6 {

// MODE SENSE(6) of `page` (3Fh: all pages) with `length` bytes asked into
// the transfer buffer; a UNIT ATTENTION counts as answered. The status.
int16_t Sense(ScsiDevice& device, uint8_t page, uint8_t length);
// MODE SELECT(6) of the transfer buffer's first `length` bytes with
// `byte1` in the command (10h: page format). The status.
int16_t Select(ScsiDevice& device, uint8_t byte1, uint8_t length);
// Block size (bytes 9-11), the medium flags and kind from byte 1 (the
// third flag from bit 5, negated when asked) and a pause of 2 seconds.
void ReadBlockAndMedium(const uint8_t* modeData, bool thirdFlagNegated, WriteConfig& config);
// Bits 1-0 of a medium byte as a signed 2-bit number.
int16_t MediumKind(uint8_t medium);

}  // namespace vendor_mode6
