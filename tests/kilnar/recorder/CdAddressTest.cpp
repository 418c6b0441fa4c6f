// CD addresses, BCD and byte order over the edge cases the engine's
// callers meet: the first blocks of a blank disc, the last address three
// MSF bytes hold, BCD answers and ISO both-byte-order fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kilnar/recorder/disc/CdAddress.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/transport/ByteOrder.h"

namespace {

// Gives the address as minutes, seconds and frames of two digits each, so that a failed comparison
// shows a readable address and not a frame count.
std::string MsfText(const Msf& msf) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", msf.minute, msf.second, msf.frame);
  return text;
}

TEST(CdAddressTest, ConversionsAtTheEdges) {
  struct Row {
    const char* why;
    int32_t got;
    int32_t expected;
  };
  Msf fromZero;
  fromZero.FromLba(0);
  Msf fromLeadIn;
  fromLeadIn.FromLba(-150);
  Msf fromFrames;
  fromFrames.FromFrames(150);
  uint8_t m = 0, s = 0, f = 0;
  // The address passes through three separate bytes and back. The call stands before the table
  // because the rows are computed when the table is built.
  LbaToMsf(-150, m, s, f);
  const int32_t leadInLba = MsfToLba(m, s, f);
  // An LBA is the frame count less 150. The largest address has 355500 + 4425 + 74 = 359999
  // frames, so its LBA is 359849.
  const Row rows[] = {
      {"LBA 0 is 00:02:00", fromZero.ToFrames(), 150},
      {"LBA -150 is 00:00:00", fromLeadIn.ToFrames(), 0},
      {"79:59:74 is the largest address", Msf(79, 59, 74).ToLba(), 79 * 4500 + 59 * 75 + 74 - 150},
      {"150 frames are 00:02:00 and back", fromFrames.ToFrames(), 150},
      {"LbaToMsf of -150 round-trips", leadInLba, -150},
      {"BCD 0x79 is 79", BcdToBinary(0x79), 79},
      {"BCD 0x99 is 99", BcdToBinary(0x99), 99},
      {"99 in BCD is 0x99", BinaryToBcd(99), 0x99},
      {"BCD 01:02:03 is LBA 4500+150+3-150", BcdMsfToLba(0x01, 0x02, 0x03), 4503},
  };
  for (const auto& row : rows) EXPECT_EQ(row.got, row.expected) << row.why;
  EXPECT_EQ(MsfText(fromZero), "00:02:00");
  EXPECT_EQ(MsfText(fromLeadIn), "00:00:00");
}

TEST(CdAddressTest, ByteOrderFields) {
  uint8_t both[4] = {};
  // The field holds the value twice, low byte first and then high byte first, so 0x0102 is stored
  // as 02 01 01 02.
  SetBothEndian16(both, 0x0102);
  EXPECT_EQ(std::vector<uint8_t>(both, both + 4), (std::vector<uint8_t>{0x02, 0x01, 0x01, 0x02}));

  uint8_t field[4] = {};
  // Only the lower 24 bits fit the field: the AB at the top is dropped and the fourth byte of the
  // array is not written.
  SetBigEndian24(field, 0xAB123456);
  EXPECT_EQ(std::vector<uint8_t>(field, field + 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
  EXPECT_EQ(GetBigEndian24(field), 0x123456u);
  SetBigEndian32(field, 0xFFFFFF6A);  // -150 as a command block holds it
  EXPECT_EQ(GetBigEndian32(field), 0xFFFFFF6Au);
  EXPECT_EQ(field[0], 0xFF);
  SetLittleEndian32(field, 0x01020304);
  EXPECT_EQ(field[0], 0x04);
  // The field now holds 04 03 02 01. Its first two bytes, read low byte first, give 0x0304, the
  // lower half of the value.
  EXPECT_EQ(GetLittleEndian16(field), 0x0304);
  SetBigEndian16(field, 0xFEDC);
  EXPECT_EQ(GetBigEndian16(field), 0xFEDC);
}

TEST(CdAddressTest, DiscTypeMakesDataTracksModeTwo) {
  struct Row {
    uint16_t type;
    std::vector<uint16_t> expected;
  };
  const Row rows[] = {
      {4, {2, 15, 2, 1}},  // the fourth track lies beyond the track count
      {3, {2, 15, 2, 1}},
      {1, {1, 15, 1, 1}},
  };
  for (const auto& row : rows) {
    DiscInfo disc;
    const uint16_t formats[] = {1, 15, 1, 1};
    for (int i = 0; i < 4; ++i) disc.tracks[i].SetFormat(formats[i]);
    // Formats and count have to be set before SetDiscType, which rewrites the tracks that exist at
    // that moment. Types 3 and 4 turn format 1 into 2, audio (15) stays as it is, and the fourth
    // track is left alone because the count is 3.
    disc.trackCount = 3;
    disc.SetDiscType(row.type);
    EXPECT_EQ(disc.discType, row.type);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(disc.tracks[i].GetFormat(), row.expected[i]) << "type " << row.type;
  }
}

TEST(CdAddressTest, TrackCountBeyondTheTableStaysInside) {
  DiscInfo disc;
  // Makes each entry a Mode 1 track, so that a change in the last one can be seen.
  for (auto& track : disc.tracks) track.SetFormat(kTrackDataMode1);
  disc.trackCount = 0xFFFF;  // as a damaged answer could set it
  disc.SetDiscType(4);
  // The count of 65535 must be limited to the table's size. The last entry has changed, so the
  // limit does not stop short of the table's end either.
  EXPECT_EQ(disc.tracks[DiscInfo::kMaxTracks - 1].GetFormat(), kTrackDataMode2);
}

TEST(CdAddressTest, TrackRecordsStartNamedAndCopyWhole) {
  const TrackInfo blank;
  EXPECT_EQ(MsfText(blank.start), "00:02:00");
  EXPECT_EQ(blank.sessionNumber, 1);
  EXPECT_STREQ(blank.name, "Track00");

  // 4500 frames are one minute. The end address is start plus length, 00:02:00 + 01:00:00 =
  // 01:02:00, and the pregap of 150 frames is not added to it. The name is made from the track
  // number with two digits.
  TrackInfo track(7, kTrackAudio, Msf(0, 2, 0), 4500, 150);
  EXPECT_EQ(MsfText(track.length), "01:00:00");
  EXPECT_EQ(MsfText(track.endAddress), "01:02:00");
  EXPECT_EQ(MsfText(track.pregap), "00:02:00");
  EXPECT_STREQ(track.name, "Track07");
  std::strcpy(track.text, "text");
  DiscInfo disc;
  // The slot is 5 but the number is 7: copying keeps the record's own number and does not derive
  // one from its place in the table.
  disc.tracks[5] = track;
  disc.trackCount = 6;
  const DiscInfo copy = disc;
  EXPECT_STREQ(copy.tracks[5].text, "text");
  EXPECT_EQ(copy.tracks[5].trackNumber, 7);
  EXPECT_EQ(copy.sessionCount, 1);
}

}  // namespace
