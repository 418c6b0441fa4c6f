// Drive family G in the test's own process, the drive's answers scripted:
// each class's whole command sequence for one track-at-once data track
// (the track's limits and sub-codes, its pregap, the linked writes, the
// table of contents sent at the close), then the edge cases: the
// addresses of a session's tracks, the pregaps of data and audio tracks,
// the link bit, the table of an empty session and one too long for the
// command, the speed bytes of the JVC2020 and the TEAC56S, the disc at
// once of form J.
#include <cstdio>
#include <string>
#include <vector>

#include "LoggedCommandLines.h"
#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"

namespace sequence_tables::family_g {

using kilnartest::HexReply;
using kilnartest::HexText;
using kilnartest::SenseReply;

std::string ModeData(size_t length, std::vector<std::pair<size_t, uint8_t>> values = {}) {
  std::vector<uint8_t> bytes(length, 0);
  bytes[3] = 8;
  bytes[10] = 8;  // 2048-byte blocks
  for (const auto& [at, value] : values) bytes[at] = value;
  return HexReply("data", bytes);
}

const std::string kBlankToc = "43 00 00 00 00 00 00 03 1c 00 | in 796 | check 08/00/00";
const std::string kCapacity = "25 00 00 00 00 00 00 00 00 80 | in 8 | good";
const std::string kSense96 = "1a 00 3f 00 60 00 | in 96 | good";
const std::string kSense107 = "1a 00 3f 00 6b 00 | in 107 | good";
const std::string kEndTrack = "e1 00 00 00 00 00 00 00 00 00 00 00 | none | good";
const std::string kTable23 =
    "c2 00 00 00 00 00 00 00 17 00 | out 23 | good | 00 00 00 41 01 00 02 00 41 a0 01 00 00 41 a1 01 00 00 41 a2 00 02 "
    "47";
const std::string kClose = "e3 00 00 00 00 00 00 00 00 00 00 00 | none | good";

// The 29 pregap writes of a data track at `address`, five blocks each,
// linked.
Lines DataPregap(int32_t address) {
  Lines lines;
  for (int32_t at = address - 145; at < address; at += 5) {
    uint8_t cdb[4];
    for (int i = 0; i < 4; ++i) cdb[i] = static_cast<uint8_t>(static_cast<uint32_t>(at) >> (24 - 8 * i));
    lines.push_back("2a 00 " + HexText(cdb, 4) + " 00 00 05 80 | out 10240 | good");
  }
  return lines;
}

// WriteTrack of form J for track 1 of 45 blocks at 0, after StartTrack's
// question for the address, then the writes: linked, but not the one that
// ends the track.
Lines TrackAtZero(bool linkFromLastFlagOnly) {
  Lines lines = {kBlankToc, kBlankToc,  // the address (blank: 0), the disc's track count
                 "b3 00 ff ff ff 6a 00 00 00 96 00 00 | none | good",
                 "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 01 41 01 00",
                 "b3 00 00 00 00 00 00 00 00 01 00 00 | none | good",
                 "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 01 41 01 01",
                 "b3 00 00 00 00 01 00 00 00 2e 00 00 | none | good",
                 "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 00 41 01 01"};
  lines = Append(lines, DataPregap(0));
  return Append(lines, {"2a 00 00 00 00 00 00 00 1e 80 | out 61440 | good",
                        std::string("2a 00 00 00 00 1e 00 00 0f ") + (linkFromLastFlagOnly ? "80" : "00") +
                            " | out 30720 | good"});
}

enum class Line { Jvc2010, Jvc2020, Teac50, Teac55 };

Lines FormJSequence(Line line) {
  const std::string select96 = "15 10 00 00 60 00 | out 96 | good | 00 00 00 08 01 00 00 00 00 00 08 00";
  const auto select2020 = [](const char* speed) {
    return std::string("15 10 00 00 1c 00 | out 28 | good | 00 00 00 08 01 00 00 00 00 00 08 00 21 01 00 22 07 00 "
                       "00 00 00 00 00 00 31 02 ") + speed + " 00";
  };
  const auto select50 = [](const char* speed) {
    return std::string("15 10 00 00 13 00 | out 19 | good | 00 00 00 08 01 00 00 00 00 00 08 00 21 01 00 31 02 ") +
           speed + " 00";
  };
  const auto select55 = [](const char* speed) {
    return Lines{std::string("15 10 00 00 10 00 | out 16 | good | 00 00 00 08 01 00 00 00 00 00 08 00 31 02 ") + speed +
                     " 00",
                 "15 10 00 00 0f 00 | out 15 | good | 00 00 00 08 01 00 00 00 00 00 08 00 21 01 00"};
  };
  Lines lines = {kInquiry, kInquiry, kBlankToc, kCapacity};  // identify; free blocks
  // The burn's configuration at 4x, then StartTrack's at what the drive
  // reports (1x).
  switch (line) {
    case Line::Jvc2010: lines = Append(lines, {kSense96, kSense96, select96, kSense96, kSense96, select96}); break;
    case Line::Jvc2020:
      lines = Append(lines, {kSense96, kSense96, select2020("02"), kSense96, kSense96, select2020("00")});
      break;
    case Line::Teac50:
      lines = Append(lines, {kSense107, kSense107, select50("02"), kSense107, kSense107, select50("00")});
      break;
    case Line::Teac55:
      lines = Append(Append(Append(lines, {kSense107}), select55("ff")), Append({kSense107}, select55("00")));
      break;
  }
  if (line == Line::Teac55) {
    lines = Append(lines, {kBlankToc, "ec 01 00 00 00 00 00 00 00 00 00 00 | none | good",
                           "ec 00 00 00 00 00 00 00 00 00 00 00 | none | good"});
    Lines track = TrackAtZero(true);
    track.erase(track.begin());  // the address was asked before the ECh pair
    lines = Append(lines, track);
    // Two run-out blocks close the track.
    lines = Append(lines, {"2a 00 00 00 00 2d 00 00 02 00 | out 4704 | good", kEndTrack});
  } else {
    lines = Append(lines, TrackAtZero(false));
    lines.push_back(kEndTrack);
    if (line == Line::Teac50) lines = Append(lines, {"e4 00 00 00 00 80 00 00 00 00 00 00 | none | good", kSense107});
  }
  return Append(lines, {kTable23, kClose});
}

Lines Teac56Sequence() {
  const std::string sense05 = "1a 00 05 00 44 00 | in 68 | good";
  const std::string sense31 = "1a 00 31 00 10 00 | in 16 | good";
  const std::string invisible = "52 01 00 00 00 ff 00 00 1c 00 | in 28 | good";
  const auto speed = [](const char* byte) {
    return std::string("15 10 00 00 10 00 | out 16 | good | 00 00 00 08 01 00 00 00 00 00 08 00 31 02 ") + byte + " 00";
  };
  // Page 05h of the settings: track-at-once, pause of 2 seconds (150 blocks).
  const std::string page05 =
      "15 10 00 00 44 00 | out 68 | good | 00 00 00 08 00 00 00 00 00 00 08 00 05 32 01 00 00 00 00 00 00 00 00 00 00 "
      "00 00 96";
  return {kInquiry, kInquiry, kDiscInformation32, invisible,  // free blocks by disc information
          sense05, sense31, speed("02"), page05,              // 4x
          sense05, sense31, speed("00"), page05,              // StartTrack's
          "01 00 00 00 00 00 | none | good", sense05, sense31,
          "15 10 00 00 44 00 | out 68 | good | 00 00 00 08 00 00 00 00 00 00 08 00 05 32 01 c4 08 00 00 00 00 00 00 00 "
          "00 00 00 96",
          invisible, invisible,  // WriteTrack's, then StartTrack's question for the address
          "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good", "2a 00 00 00 00 1e 00 00 0f 00 | out 30720 | good",
          kSynchronize, "5b 00 02 00 00 01 00 00 00 00 | none | good", kReady};
}

class FamilyGTest : public kilnartest::WritingFixture {};

TEST_F(FamilyGTest, EachClassSendsItsWholeSequence) {
  struct Row {
    const char* inquiry;
    const char* className;
    Lines expected;
  };
  const Row rows[] = {
      {"JVC     XR-W2010", "Dev_JVC2010", FormJSequence(Line::Jvc2010)},
      {"JVC     R2626", "Dev_JVC2020", FormJSequence(Line::Jvc2020)},
      {"JVC     XR-W2042", "Dev_JVC2042", FormJSequence(Line::Jvc2020)},
      {"TEAC    CD-R50S", "Dev_TEAC50S", FormJSequence(Line::Teac50)},
      {"TEAC    CD-R55S", "Dev_TEAC55S", FormJSequence(Line::Teac55)},
      {"TEAC    CD-R56S", "Dev_TEAC56S", Teac56Sequence()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inquiry);
    const auto recorder = OpenByModel(row.inquiry);
    ASSERT_NE(recorder, nullptr);
    ASSERT_STREQ(recorder->GetClassName(), row.className);
    Reply(0x1A, 0, ModeData(107));
    const std::string data = kilnartest::PatternBytes(45 * 2048, 13);
    uint32_t freeBlocks = 0;
    BurnOneTrack(*recorder, data, freeBlocks);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(EachBeginsWith(LoggedCommands(), row.expected));
  }
}

TEST_F(FamilyGTest, TracksOfASessionFollowEachOtherAfterTheirRunOut) {
  auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  // A blank disc: the first track at 0.
  EXPECT_EQ(jvc->FirstWriteAdress(), 0);
  ASSERT_EQ(jvc->WriteTrack(0, 1, 1, 0, 0, 45, 0, 0), 0);
  ASSERT_EQ(jvc->FlushCache(1, 1, 1, 45, 0, 0), 0);
  // The next at start + blocks + 152, without asking the drive.
  const size_t asked = LoggedCommands().size();
  EXPECT_EQ(jvc->FirstWriteAdress(), 45 + 152);
  EXPECT_EQ(LoggedCommands().size(), asked);
  // A disc with a session: after its lead-out (the full TOC's B0h point
  // of the last session), 150 blocks on.
  auto written = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  Reply(0x43, 1, "data 00 12 01 01 00 14 01 00 00 00 00 00 00 14 aa 00 00 00 03 e8");
  std::vector<uint8_t> full(4 + 2 * 11, 0);
  full[1] = static_cast<uint8_t>(full.size() - 2);
  full[3] = 2;                                           // last session
  const uint8_t first[11] = {1, 0x14, 0, 0xB0, 0x10, 0x00, 0x00};  // session 1's point
  const uint8_t last[11] = {2, 0x14, 0, 0xB0, 0x20, 0x30, 0x40};   // session 2's: 20:30:40
  std::copy(first, first + 11, full.begin() + 4);
  std::copy(last, last + 11, full.begin() + 15);
  Reply(0x43, 2, HexReply("data", full));
  EXPECT_EQ(written->FirstWriteAdress(), 20 * 4500 + 30 * 75 + 40 - 150 + 150);
  EXPECT_EQ(LoggedCommands().back(), "43 00 00 00 00 00 00 80 00 80 | in 32768 | good");
}

TEST_F(FamilyGTest, PregapsOfDataAndAudioTracks) {
  struct Case {
    uint8_t audioFlag;
    int writes;
    int32_t firstAt;
    const char* size;
  };
  // 145 blocks of 2048 bytes for data, 150 of 2352 for audio.
  for (const Case& c : {Case{0, 29, 855, "10240"}, Case{4, 30, 850, "11760"}}) {
    SCOPED_TRACE(int{c.audioFlag});
    auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
    ASSERT_EQ(jvc->WriteTrack(c.audioFlag, c.audioFlag ? 15 : 1, 1, 0, 0, 10, 1000, 0), 0);
    EXPECT_EQ(CountLogged("2a "), c.writes);
    EXPECT_EQ(CountLogged("2a 00 00 00 03 " + HexText(reinterpret_cast<const uint8_t*>(&c.firstAt), 1) +
                          " 00 00 05 80 | out " + c.size),
              1);
    // The table entry: the track's start at 00:15:25 (1000 + 150 blocks).
    const uint8_t control = c.audioFlag ? 0x01 : 0x41;
    EXPECT_EQ(HexText(jvc->GetTocTable() + 3, 5), HexText(&control, 1) + " 01 00 15 25");
  }
}

TEST_F(FamilyGTest, TheChunkThatEndsTheTrackGoesWithoutTheLinkBit) {
  struct Case {
    uint32_t address;
    uint16_t count;
    bool last;
    const char* control;
  };
  // The track: 10 blocks at 100, ending at 110.
  const Case cases[] = {{100, 5, false, "80"}, {105, 5, false, "00"}, {100, 5, true, "00"}, {104, 5, false, "80"}};
  auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  ASSERT_EQ(jvc->WriteTrack(0, 1, 1, 0, 0, 10, 100, 0), 0);
  for (const Case& c : cases) {
    ASSERT_EQ(jvc->Write_1(c.address, c.count, c.last, 2048), 0);
    const std::string line = LoggedCommands().back();
    EXPECT_EQ(line.substr(27, 2), c.control) << line;
  }
}

TEST_F(FamilyGTest, TableOfTheSessionAtTheClose) {
  // No track written: the header and the three points, 18 bytes.
  auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  ASSERT_EQ(jvc->Fixation(0, 1, 0, 1), 0);
  Lines logged = LoggedCommands();
  EXPECT_EQ(logged[logged.size() - 2].substr(0, 40), "c2 00 00 00 00 00 00 00 12 00 | out 18 |");
  // An open next session (third argument 0) sets byte 5 of E3h to 80h.
  EXPECT_EQ(logged.back(), "e3 00 00 00 00 80 00 00 00 00 00 00 | none | good");
  // A refused table is not the close's business; a refused close is.
  Reply(0xC2, 0, SenseReply(5, 0x24, 0));
  EXPECT_EQ(jvc->Fixation(0, 1, 8, 1), 0);
  Reply(0xE3, 0, SenseReply(3, 0x73, 0));
  EXPECT_NE(jvc->Fixation(0, 1, 8, 1), 0);
  // A close ended with neither sense key nor additional sense counts as done.
  Reply(0xE3, 0, SenseReply(0, 0, 0));
  EXPECT_EQ(jvc->Fixation(0, 1, 8, 1), 0);
}

TEST_F(FamilyGTest, ASessionTooLongForTheTablesLengthByteIsRefusedWithNothingSent) {
  struct Case {
    int tracks;
    bool closes;
  };
  for (const Case& c : {Case{47, true}, Case{48, false}}) {
    SCOPED_TRACE(c.tracks);
    auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
    for (int t = 0; t < c.tracks; ++t)
      ASSERT_EQ(jvc->WriteTrack(0, 1, static_cast<uint16_t>(t + 1), 0, 0, 10, static_cast<uint32_t>(200 * t), 0), 0);
    const size_t before = LoggedCommands().size();
    const int16_t status = jvc->Fixation(0, 1, 8, 1);
    if (c.closes) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(LoggedCommands()[before].substr(0, 46), "c2 00 00 00 00 00 00 00 fd 00 | out 253 | good");
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_EQ(LoggedCommands().size(), before);
    EXPECT_NE(std::string(jvc->GetErrorText()).find("more than 47 tracks"), std::string::npos);
  }
}

TEST_F(FamilyGTest, TheTableHoldsNoHundredthTrack) {
  auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  for (int t = 0; t < 99; ++t)
    ASSERT_EQ(jvc->WriteTrack(4, 15, static_cast<uint16_t>(t + 1), 0, 0, 1, static_cast<uint32_t>(200 * t), 0), 0);
  const size_t before = LoggedCommands().size();
  EXPECT_NE(jvc->WriteTrack(4, 15, 100, 0, 0, 1, 20000, 0), 0);
  EXPECT_EQ(LoggedCommands().size(), before);
  EXPECT_EQ(jvc->GetTracksWritten(), 99);
}

TEST_F(FamilyGTest, SpeedBytesOfTheJvc2020AndTheTeac56s) {
  struct Case {
    const char* inquiry;
    int16_t code;
    uint8_t driveSpeed;  // byte 94 of the JVC's mode data
    const char* sent;    // the page 31h bytes
  };
  const Case cases[] = {
      // The 2020 steps down to 2x when asked for 4x while it already runs there.
      {"JVC     R2626", 2, 2, "31 02 01 00"},
      {"JVC     R2626", 2, 0, "31 02 02 00"},
      {"JVC     R2626", 6, 2, "31 02 02 00"},
      {"JVC     R2626", 1, 2, "31 02 01 00"},
      {"TEAC    CD-R56S", 6, 0, "31 02 03 00"},
      {"TEAC    CD-R56S", 8, 0, "31 02 ff 00"},
      {"TEAC    CD-R56S", 2, 0, "31 02 02 00"},
      {"TEAC    CD-R56S", 0, 0, "31 02 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inquiry) + " code " + std::to_string(c.code));
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x1A, 0, ModeData(96, {{94, c.driveSpeed}}));
    WriteConfig config;
    config.speedCode = c.code;
    config.blockSize = 2048;
    ASSERT_EQ(recorder->SetConfig(config, 0), 0);
    bool found = false;
    for (const std::string& line : LoggedCommands())
      if (line.rfind("15 ", 0) == 0 && line.find(c.sent) != std::string::npos) found = true;
    EXPECT_TRUE(found);
  }
  // Speed codes read: the 2020 reports 6x for anything above 1, the 56S
  // takes 0 to 2 as they are.
  struct Read {
    const char* inquiry;
    size_t at;
    uint8_t value;
    int16_t code;
  };
  for (const Read& r : {Read{"JVC     R2626", 94, 2, 6}, Read{"JVC     XR-W2010", 94, 5, 2},
                        Read{"TEAC    CD-R50S", 105, 3, 2}, Read{"TEAC    CD-R56S", 14, 2, 2},
                        Read{"TEAC    CD-R56S", 14, 4, 6}}) {
    const auto recorder = OpenByModel(r.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x1A, 0, ModeData(107, {{r.at, r.value}}));
    WriteConfig config;
    ASSERT_EQ(recorder->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, r.code) << r.inquiry;
  }
}

TEST_F(FamilyGTest, DiscAtOnceAnnouncesEveryTrackAndSendsTheTableFirst) {
  auto jvc = Open<Dev_JVC2010>("JVC     XR-W2010", "scsi:8");
  Reply(0x1A, 0, ModeData(96));
  DiscInfo disc;
  disc.tracks[0] = TrackInfo(1, kTrackDataMode1, Msf(0, 2, 0), 300, 150);
  disc.tracks[1] = TrackInfo(2, kTrackAudio, Msf(0, 8, 0), 75, 150);
  disc.trackCount = 2;
  disc.SetDiscType(1);
  ASSERT_TRUE(jvc->PrepareDAO(disc, 0)) << jvc->GetErrorText();
  EXPECT_EQ(jvc->GetTracksWritten(), 2);
  const Lines logged = LoggedCommands();
  const Lines announced = {
      "b3 00 ff ff ff 6a 00 00 00 96 00 00", "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 01 41 01 00",
      "b3 00 00 00 00 00 00 00 01 2c 00 00", "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 00 41 01 01",
      "b3 00 00 00 01 2c 00 00 00 96 00 00", "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 01 01 02 00",
      "b3 00 00 00 01 c2 00 00 00 4b 00 00", "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 00 01 02 01",
      "b3 00 00 00 02 0d 00 00 00 a0 00 00", "c2 00 00 00 00 00 00 00 04 00 | out 4 | good | 01 01 02 01",
      // The table: both tracks, the first at 00:02:00 and the second at
      // 00:08:00, track 1 to 2, the lead-out at 00:09:00.
      "c2 00 00 00 00 00 00 00 1c 00 | out 28 | good | 00 00 00 41 01 00 02 00 01 02 00 08 00 01 a0 01 00 00 01 a1 "
      "02 00 00 01 a2 00 09 00",
      "15 00 00 00 0c 00 | out 12 | good | 00 83 00 08 04 00 00 00 00 00 09 30"};
  size_t next = 0;
  for (const std::string& line : logged)
    if (next < announced.size() && line.rfind(announced[next], 0) == 0) ++next;
  EXPECT_EQ(next, announced.size()) << "missing: " << announced[std::min(next, announced.size() - 1)];
  EXPECT_EQ(logged[1].substr(0, 35), "e6 00 ff ff ff fb 00 05 22 d8 00 00");
  EXPECT_EQ(CountLogged("2a 00 ff ff ff"), 15);
  EXPECT_EQ(logged.back(), "15 00 00 00 0c 00 | out 12 | good | 00 83 00 08 04 00 00 00 00 00 09 30");
  // The run-out after the last track: 30 writes of 5 blocks, the last one
  // ending the disc, then the track's end.
  ASSERT_TRUE(jvc->EndDAO(disc));
  EXPECT_EQ(CountLogged("2a 00 00 00 02 "), 30);
  EXPECT_EQ(CountLogged("2a 00 00 00 02 9e 00 00 05 00"), 1);
  EXPECT_EQ(LoggedCommands().back(), kEndTrack);
  EXPECT_EQ(jvc->GetWritePosition(), 525u + 150);
}

TEST_F(FamilyGTest, TeacDiscsAtOnce) {
  DiscInfo disc;
  disc.tracks[0] = TrackInfo(1, kTrackAudio, Msf(0, 2, 0), 300, 150);
  disc.tracks[1] = TrackInfo(2, kTrackAudio, Msf(0, 8, 0), 75, 150);
  disc.trackCount = 2;
  disc.SetDiscType(0);
  // The 55S: its ECh pair first, the option byte left clear, the tracks
  // not counted as written.
  auto teac55 = Open<Dev_TEAC55S>("TEAC    CD-R55S", "scsi:8");
  Reply(0x1A, 0, ModeData(107, {{98, 2}}));
  ASSERT_TRUE(teac55->PrepareDAO(disc, 0)) << teac55->GetErrorText();
  Lines logged = LoggedCommands();
  EXPECT_EQ(logged[1].substr(0, 35), "ec 01 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(logged[2].substr(0, 35), "ec 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(teac55->GetTracksWritten(), 0);
  EXPECT_EQ(CountLogged("c2 00 00 00 00 00 00 00 1c 00 | out 28"), 1);
  // The 56S: page 05h for a session at once by MODE SELECT(10), the
  // invisible track, the cue sheet, the first pregap.
  auto teac56 = Open<Dev_TEAC56S>("TEAC    CD-R56S", "scsi:8");
  ASSERT_TRUE(teac56->PrepareDAO(disc, 0)) << teac56->GetErrorText();
  logged = LoggedCommands();
  logged.erase(logged.begin());
  ASSERT_EQ(logged.size(), 5u + 15u) << logged.back();
  EXPECT_EQ(logged[2].substr(0, 48), "55 10 00 00 00 00 00 00 40 00 | out 64 | good | ");
  EXPECT_NE(logged[2].find("| 00 00 00 00 00 00 00 00 05 36 02 00 00 00 00 00 00"), std::string::npos);
  EXPECT_EQ(logged[3], "52 01 00 00 00 ff 00 00 1c 00 | in 28 | good");
  // Lead-in, track 1's index 0 at 00:00:00 as the lead-in's, the index
  // points and track 2's index 0 (at its start less its pregap) as the
  // shared cue sheet places them, the lead-out.
  EXPECT_EQ(logged[4],
            "5d 00 00 00 00 00 00 00 30 00 | out 48 | good | 01 00 00 01 00 00 00 00 01 01 00 00 00 00 00 00 "
            "01 01 01 00 00 00 04 00 01 02 00 00 00 00 08 00 01 02 01 00 00 00 0a 00 01 aa 01 01 00 00 0b 00");
  EXPECT_EQ(logged[5], "2a 00 ff ff ff 6a 00 00 0a 00 | out 23520 | good");
  // A refused cue sheet leaves its text and the answer true, nothing
  // written after it.
  auto refused = Open<Dev_TEAC56S>("TEAC    CD-R56S", "scsi:8");
  Reply(0x5D, 1, SenseReply(5, 0x26, 0));
  EXPECT_TRUE(refused->PrepareDAO(disc, 0));
  EXPECT_NE(std::string(refused->GetErrorText()), "");
  EXPECT_EQ(CountLogged("2a "), 0);
}

}  // namespace sequence_tables::family_g
