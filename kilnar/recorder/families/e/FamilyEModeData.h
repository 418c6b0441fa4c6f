// What the classes of drive family E share: their mode data read into a
// write configuration, the vendor page 21h, the exchange of the two bytes
// of audio samples and the vendor commands of the tray, the track
// information and the session close.
#pragma once

#include <cstdint>

class ScsiDrive;
struct WriteConfig;

namespace family_e {

// MODE SENSE(10) of the page (a UNIT ATTENTION counts as good), then ReadConfig of the answer; the status.
int16_t SenseConfig(ScsiDrive& drive, uint8_t page, uint16_t length, uint32_t testWriteAt, WriteConfig& config);
// Test write from the byte at `testWriteAt`, block size, reserved byte and
// the medium flags and kind from the mode data in the transfer buffer.
// The speed code and pause length are the caller's; the vendor-page bytes
// of the record are left alone.
void ReadConfig(const uint8_t* modeData, uint32_t testWriteAt, WriteConfig& config);
// Vendor page 21h (14 bytes after its head) at `page`: the medium kind,
// the second medium flag and the record's vendor-page bytes.
void PutPage21(uint8_t* page, const WriteConfig& config);
// The bits of page 21h's byte 3 (and the Plasmon's byte 51) the record sets.
uint8_t VendorMediumBits(const WriteConfig& config);
// Exchanges the two bytes of every 16-bit sample of `count` 2352-byte blocks.
void SwapSampleBytes(uint8_t* data, uint32_t count);
// E7h: the tray out or in.
int16_t LoadUnload(ScsiDrive& drive, bool eject);
// E5h of a track: its 19 bytes in the transfer buffer.
int16_t VendorTrackInformation(ScsiDrive& drive, uint16_t track);
// FIXATION (E9h); with the immediate flag the drive is waited for every
// 20 seconds, at most the longest drive wait.
int16_t VendorFixation(ScsiDrive& drive, uint32_t immediate, uint32_t type, uint32_t openNext);
// READ TOC of the old form: the format in the control byte.
int16_t ReadTocByControlByte(ScsiDrive& drive, uint8_t format, uint8_t track, uint16_t length);

}  // namespace family_e
