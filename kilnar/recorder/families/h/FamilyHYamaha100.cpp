// Dev_Yamaha100: speed and test write in byte 71 of its mode data, tracks
// opened with WRITE TRACK (E6h), data by WRITE(10) repeated while the
// drive is busy, the session closed with FIXATION (E9h); a disc at once
// from a vendor cue sheet (EAh) after which the host writes the first
// pregap itself.
#include <algorithm>
#include <cstring>

#include "kilnar/recorder/device/SharedDriveOperations.h"
#include "kilnar/recorder/device/VendorModeData6.h"
#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/e/FamilyEModeData.h"
#include "kilnar/recorder/families/h/FamilyHRecorders.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Runs a recorder track by track or as a whole disc, with mode data, cue sheet and pregap all
// passing through the one transfer buffer. GetConfig leaves the sensed mode data there and
// SetConfig patches it in place, so nothing may touch the buffer between the two. For a whole
// disc, PrepareDAO sends a mode list, the cue sheet, a bare E6h and the pregap in that order, and
// EndDAO flushes at the end. Both the pregap and ordinary data go through Write_1, which repeats
// while the drive is busy.
constexpr uint8_t kYamaha100ModeDataLength = 255;
constexpr uint8_t kYamaha100SettingsListLength = 80;
constexpr uint8_t kYamaha100PageFormat = 0x10;
constexpr uint8_t kDiscListLength = 20;
constexpr uint16_t kYamaha100Block = 2352;
constexpr int32_t kYamaha100PregapPiece = 10;
constexpr size_t kYamaha100CueSheetBytes = 1600;
constexpr size_t kEntryBytes = 8;

const uint32_t kYamaha100Speeds[] = {1, 2, 4, 0};

// One cue-sheet entry; the time of `lba` in BCD.
void PutYamahaCueEntry(uint8_t* entry, uint8_t control, uint8_t track, uint8_t index, uint8_t form, uint8_t copy,
                       int32_t lba) {
  uint8_t minute = 0, second = 0, frame = 0;
  LbaToMsf(lba, minute, second, frame);
  const uint8_t bytes[kEntryBytes] = {control, track, index, form, copy, BinaryToBcd(minute), BinaryToBcd(second),
                                      BinaryToBcd(frame)};
  std::memcpy(entry, bytes, kEntryBytes);
}

// The form of the opening entry matches what MarksOf gives the data tracks of the same disc: 05h
// on type 3 and 04h on type 4, for example.
uint8_t FirstEntryForm(uint16_t discType) {
  switch (discType) {
    case 1: case 2: return 0x02;
    case 3: return 0x05;
    case 4: return 0x04;
    default: return 0x00;
  }
}

// Bytes shared by both cue entries of a track, index 0 and index 1.
struct TrackMarks {
  uint8_t control, form, copy;
};

// In the control byte the high digit 4 marks a data track and 0 an audio track. Formats 2 and 3
// take their form from the disc type, not from the format itself. An unknown format yields zeros
// throughout, including the control byte.
TrackMarks MarksOf(uint16_t format, uint16_t discType) {
  switch (format) {
    case kTrackDataMode1: return {0x41, 0x02, 0x03};
    case 2: case 3: return {0x41, static_cast<uint8_t>(discType == 4 ? 0x04 : 0x05), 0x03};
    case kTrackAudio: return {0x01, 0x00, 0x00};
    default: return {0x00, 0x00, 0x00};
  }
}

void TraceEntries(const uint8_t* sheet, size_t entries) {
  DebugTrace("CNT TNO IDX FRM SCM MIN SEC FRA LBA");
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* e = sheet + i * kEntryBytes;
    // The LBA column is worked back from the BCD bytes, so the trace shows the times as the drive
    // receives them.
    DebugTrace("%02x  %02x  %02x  %02x  %02x  %02x  %02x  %02x  %li", e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7],
               static_cast<long>(BcdMsfToLba(e[5], e[6], e[7])));
  }
}

}  // namespace

const uint32_t* Dev_Yamaha100::GetSpeeds() { return SpeedsOrBuiltIn(*this, kYamaha100Speeds); }

int16_t Dev_Yamaha100::ReadCDDA(uint32_t address, uint16_t count, bool) { return ::ReadCDDA(*this, address, count); }

// On success the mode data stays in the transfer buffer, and SetConfig builds on it.
int16_t Dev_Yamaha100::GetConfig(int, WriteConfig& config) {
  if (const int16_t status = vendor_mode6::Sense(*this, 0x3F, kYamaha100ModeDataLength); status != 0) return status;
  const uint8_t* data = GetTransferBuffer();
  vendor_mode6::ReadBlockAndMedium(data, false, config);
  // The high four bits hold a signed speed code and the low four the test write: 21h reads as
  // speed code 2 with test write on, F0h as speed code -1 with it off.
  config.speedCode = static_cast<int16_t>(static_cast<int8_t>(data[71]) >> 4);
  config.testWrite = (data[71] & 0x0F) != 0 ? 1 : 0;
  config.reserved = data[75] == 4 ? 1 : 0;
  return 0;
}

int16_t Dev_Yamaha100::SetConfig(const WriteConfig& config, uint16_t) {
  WriteConfig sensed;
  if (const int16_t status = GetConfig(0, sensed); status != 0) return status;
  // Starting from the sensed bytes keeps every setting not touched here. Only the first 80 of them
  // go back to the drive.
  uint8_t* list = GetTransferBuffer();
  list[0] = 0;
  // The reverse of GetConfig: speed code 2 with test write 1 gives 21h.
  list[71] = static_cast<uint8_t>(config.speedCode << 4 | (config.testWrite & 0x0F));
  SetBigEndian24(list + 9, config.blockSize);
  // The option reads as set from a 4 in byte 75: it goes back as that 4,
  // and a cleared option clears only that value.
  if (config.reserved != 0)
    list[75] = 4;
  else if (list[75] == 4)
    list[75] = 0;
  return vendor_mode6::Select(*this, kYamaha100PageFormat, kYamaha100SettingsListLength);
}

int16_t Dev_Yamaha100::ReadTrackInformation(uint16_t track) {
  const int16_t status = family_e::VendorTrackInformation(*this, track);
  // Copied only on success, so a failed query leaves the earlier track information in place.
  if (status == 0) std::memcpy(m_TrackInformation.bytes, GetTransferBuffer(), TrackInformation::kSize);
  return status;
}

int32_t Dev_Yamaha100::FirstWriteAdress(int first, int second, int third, int) {
  return FirstWriteAdressByVendorQuery(*this, first, second, third, 0);
}

int16_t Dev_Yamaha100::WriteTrack(uint8_t audioFlag, uint16_t mode, uint16_t, uint32_t value1, uint32_t value2,
                                  uint32_t, uint32_t, uint8_t) {
  return SendWriteTrack(audioFlag, mode, value1, value2);
}

// The command block is built once and repeated unchanged, so a retry writes the same blocks to the
// same address.
int16_t Dev_Yamaha100::Write_1(uint32_t address, uint16_t count, bool, uint16_t blockSize) {
  uint8_t cdb[10] = {0x2A};
  SetBigEndian32(cdb + 2, address);
  SetBigEndian16(cdb + 7, count);
  return RepeatWriteWhile(*this, 10, cdb, uint32_t{count} * blockSize, IsDeviceBusy);
}

int16_t Dev_Yamaha100::FlushCache(int, int, uint16_t, uint32_t, uint8_t, uint8_t) { return FlushCacheStatus(*this); }

int16_t Dev_Yamaha100::Fixation(uint32_t first, uint32_t second, uint32_t third, uint32_t) {
  return family_e::VendorFixation(*this, first, second, third != 0 ? 0x08 : 0);
}

// Builds one opening entry, two entries for each track and one lead-out entry. Two tracks give 2 +
// 2 * 2 = 6 entries, or 48 bytes. At least one track is expected, which PrepareDAO checks
// beforehand.
bool Dev_Yamaha100::SendCueSheet(const DiscInfo& disc) {
  const int tracks = std::min<int>(disc.trackCount, DiscInfo::kMaxTracks);
  const size_t entries = 2 + 2 * static_cast<size_t>(tracks);
  uint8_t* sheet = GetTransferBuffer();
  // 1600 bytes hold 200 entries, enough for 99 tracks; a larger sheet clears its own full size.
  std::memset(sheet, 0, std::max(kYamaha100CueSheetBytes, entries * kEntryBytes));
  const uint8_t leadControl = disc.TrackOrSpare(0).format == kTrackAudio ? 0x01 : 0x41;
  sheet[0] = leadControl;
  sheet[3] = FirstEntryForm(disc.discType);
  for (int j = 0; j < tracks; ++j) {
    const TrackInfo& track = disc.tracks[j];
    const TrackMarks marks = MarksOf(track.format, disc.discType);
    const int32_t start = track.start.ToLba();
    const uint8_t number = BinaryToBcd(static_cast<uint8_t>(j + 1));
    // Entry 0 is the opening one, so the first track's pair starts at byte 8 and the second's at
    // byte 24.
    uint8_t* pair = sheet + (1 + 2 * static_cast<size_t>(j)) * kEntryBytes;
    // Index 0 lies one pregap before the start: a start of 0 with a 150-block pregap gives -150.
    PutYamahaCueEntry(pair, marks.control, number, 0, marks.form, marks.copy, start - track.pregap.ToFrames());
    PutYamahaCueEntry(pair + kEntryBytes, marks.control, number, 1, marks.form, marks.copy, start);
  }
  const TrackInfo& last = disc.TrackOrSpare(tracks - 1);
  // Track number AAh marks the lead-out, placed just after the last track: a start of 10000 and a
  // length of 5000 put it at 15000.
  PutYamahaCueEntry(sheet + (entries - 1) * kEntryBytes, leadControl, 0xAA, 1, 0, 0,
           last.start.ToLba() + last.length.ToFrames());
  TraceEntries(sheet, entries);
  uint8_t cdb[10] = {0xEA};
  // The command takes the length in bytes, not in entries.
  SetBigEndian16(cdb + 7, static_cast<uint16_t>(entries * kEntryBytes));
  return ExecCommand(10, cdb, static_cast<uint32_t>(entries * kEntryBytes), kDataOut) == 0;
}

bool Dev_Yamaha100::WriteFirstPregap(const DiscInfo& disc) {
  const int32_t firstStart = disc.TrackOrSpare(0).start.ToLba();
  std::memset(GetTransferBuffer(), 0, kYamaha100PregapPiece * kYamaha100Block);
  // A first track at 0 takes 15 writes of ten blocks. If it starts at 5, a sixteenth write of five
  // blocks closes the gap; at -150 or below nothing is written.
  for (int32_t lba = -150; lba < firstStart; lba += kYamaha100PregapPiece) {
    const auto count = static_cast<uint16_t>(std::min(kYamaha100PregapPiece, firstStart - lba));
    // A negative address travels as its 32-bit two's complement, so -150 becomes FFFFFF6Ah in the
    // command.
    if (Write_1(static_cast<uint32_t>(lba), count, false, kYamaha100Block) != 0) return false;
  }
  return true;
}

bool Dev_Yamaha100::PrepareDAO(const DiscInfo& disc, int) {
  DebugTrace("Dev_Yamaha100 :: PrepareDAO");
  if (disc.trackCount == 0) {
    SetErrorText("The disc has no track.");
    return false;
  }
  // The 20 bytes are a 4-byte header, an 8-byte block descriptor and page 32h with its two head
  // bytes and six more. The list must be sent before SendCueSheet, which clears the same buffer.
  uint8_t* list = GetTransferBuffer();
  std::memset(list, 0, kDiscListLength);
  list[3] = 0x08;
  SetBigEndian24(list + 9, 2048);
  list[12] = 0x32;
  list[13] = 0x06;
  list[15] = 0x04;
  if (vendor_mode6::Select(*this, kYamaha100PageFormat, kDiscListLength) != 0) return false;
  if (!SendCueSheet(disc)) return false;
  // Unlike the track writes, this E6h carries no parameters and follows the cue sheet; the pregap
  // may only be written after it.
  const uint8_t writeDisc[10] = {0xE6};
  if (ExecCommand(10, writeDisc, 0, kNoData) != 0) return false;
  return WriteFirstPregap(disc);
}

bool Dev_Yamaha100::EndDAO(const DiscInfo&) { return FlushCacheStatus(*this) == 0; }
