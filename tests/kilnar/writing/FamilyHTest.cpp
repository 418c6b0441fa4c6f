// Drive family H in the test's own process, the drive's answers scripted:
// each class's whole command sequence for one track-at-once data track,
// then the edge cases: the Dev_Panasonic7501's speed codes and its later
// tracks that only ask and open, a failure without additional sense taken
// as written; the Dev_Yamaha100's test write, its repeated busy write and
// the cue sheet and first pregap of its disc at once.
#include <string>
#include <vector>

#include "LoggedCommandLines.h"
#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/h/FamilyHRecorders.h"

namespace sequence_tables::family_h {

using kilnartest::HexReply;
using kilnartest::SenseReply;

// A mode data answer of `length` zero bytes with values at offsets.
std::string ModeAnswer(size_t length, std::vector<std::pair<size_t, uint8_t>> values) {
  std::vector<uint8_t> bytes(length, 0);
  for (const auto& [at, value] : values) bytes[at] = value;
  return HexReply("data", bytes);
}

// E9h answering a disc whose next track is `track`, its address 0.
std::string DiscState(uint8_t track) { return ModeAnswer(12, {{3, track}}); }

const std::string kSense108 = "1a 00 3f 00 6c 00 | in 108 | good";
const std::string kSense255 = "1a 00 3f 00 ff 00 | in 255 | good";
const std::string kDiscState = "e9 00 00 00 00 00 00 00 0c 40 | in 12 | good";
const std::string kVendorAddress = "e2 00 00 01 00 00 00 00 06 00 | in 6 | good";

// The settings list of the Panasonic: block descriptor of 2048, page 20h
// with the speed byte, page 23h with the test-write nibble.
std::string PanasonicSettings(const char* speed) {
  return std::string("15 10 00 00 14 00 | out 20 | good | 00 00 00 08 00 00 00 00 00 00 08 00 20 02 ") + speed +
         " 00 23 02 00 01";
}

Lines PanasonicSequence() {
  const std::string firstTrackPages =
      "15 10 00 00 1c 00 | out 28 | good | 00 00 00 08 00 00 00 00 00 00 08 00 23 02 00 01 24 0a 00 00 00 00 00 00 "
      "00 01 23 45";
  return {kInquiry, kInquiry, kDiscState,                            // identify; free blocks
          kSense108, kSense108, PanasonicSettings("04"),             // the burn's configuration at 4x
          kSense108, kSense108, PanasonicSettings("01"),             // StartTrack's, as the drive reports (1x)
          kDiscState, kSense108, firstTrackPages,                    // WriteTrack of the disc's first track
          "e2 00 02 40 01 01 00 00 00 40 | none | good", kDiscState, // opened; its address
          "0a 00 00 00 1e 00 | out 61440 | good", "0a 00 00 00 0f 00 | out 30720 | good", kSynchronize,
          "e3 00 00 00 00 00 00 00 01 00 | none | good"};
}

Lines YamahaSequence() {
  const auto settings = [](const char* byte71) {
    std::string list = "15 10 00 00 50 00 | out 80 | good | 00 00 00 08 00 00 00 00 00 00 08 00";
    for (int i = 12; i < 80; ++i) list += i == 71 ? std::string(" ") + byte71 : " 00";
    return list;
  };
  return {kInquiry, kInquiry, kVendorAddress,
          kSense255, kSense255, settings("20"),  // 4x: code 2 in the high nibble
          kSense255, kSense255, settings("00"),  // StartTrack's, as the drive reports
          "e6 00 00 00 00 00 01 00 00 00 | none | good", kVendorAddress,
          "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good", "2a 00 00 00 00 1e 00 00 0f 00 | out 30720 | good",
          kSynchronize, "e9 00 00 00 00 00 00 00 09 00 | none | good"};
}

class FamilyHTest : public kilnartest::WritingFixture {};

TEST_F(FamilyHTest, EachClassSendsItsWholeSequence) {
  struct Row {
    const char* inquiry;
    const char* className;
    Lines expected;
  };
  const Row rows[] = {{"MATSHITACD-R   CW-7501", "Dev_Panasonic7501", PanasonicSequence()},
                      {"YAMAHA  CDR100", "Dev_Yamaha100", YamahaSequence()}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inquiry);
    const auto recorder = OpenByModel(row.inquiry);
    ASSERT_NE(recorder, nullptr);
    ASSERT_STREQ(recorder->GetClassName(), row.className);
    Reply(0xE9, 0, DiscState(1));
    Reply(0x1A, 0, ModeAnswer(255, {{3, 8}, {10, 8}}));  // 2048-byte blocks, nothing else set
    // WRITE(6) and WRITE(10) of the emulated drive keep the data.
    const std::string data = kilnartest::PatternBytes(45 * 2048, 11);
    uint32_t freeBlocks = 0;
    BurnOneTrack(*recorder, data, freeBlocks);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(twltest::ReadFile(folder_->disc), data);
    EXPECT_TRUE(EachBeginsWith(LoggedCommands(), row.expected));
  }
}

TEST_F(FamilyHTest, PanasonicSpeedCodesBothWays) {
  struct Case {
    uint8_t driveByte62;
    int16_t codeRead;
  };
  // 1x for a speed byte of 1 or 3: only 2 and 4 name faster speeds.
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{2, 1}, Case{4, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.driveByte62);
    auto panasonic = Open<Dev_Panasonic7501>("MATSHITACD-R   CW-7501", "scsi:8");
    Reply(0x1A, 0, ModeAnswer(108, {{62, c.driveByte62}, {107, 0x02}, {1, 0xA0}}));
    WriteConfig config;
    ASSERT_EQ(panasonic->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, c.codeRead);
    EXPECT_EQ(config.testWrite, 1);
    EXPECT_EQ(config.mediumFlags[0], 1);
    EXPECT_EQ(config.mediumFlags[2], 0);  // bit 5 set reads as the flag cleared
  }
  struct Sent {
    int16_t code;
    uint8_t testWrite;
    const char* pages;
  };
  const Sent sent[] = {{0, 0, "20 02 01 00 23 02 00 f1"}, {2, 1, "20 02 04 00 23 02 00 f3"},
                       {1, 0, "20 02 02 00 23 02 00 f1"}, {6, 0, "20 02 02 00 23 02 00 f1"}};
  for (const Sent& s : sent) {
    SCOPED_TRACE(s.code);
    auto panasonic = Open<Dev_Panasonic7501>("MATSHITACD-R   CW-7501", "scsi:8");
    // The high nibble of the test-write byte is kept as the drive has it.
    Reply(0x1A, 0, ModeAnswer(108, {{19, 0xF2}}));
    WriteConfig config;
    config.speedCode = s.code;
    config.testWrite = s.testWrite;
    config.blockSize = 2352;
    ASSERT_EQ(panasonic->SetConfig(config, 0), 0);
    EXPECT_EQ(LoggedCommands().back(),
              std::string("15 10 00 00 14 00 | out 20 | good | 00 00 00 08 00 00 00 00 00 00 09 30 ") + s.pages);
  }
}

TEST_F(FamilyHTest, PanasonicLaterTrackOnlyAsksAndOpens) {
  auto panasonic = Open<Dev_Panasonic7501>("MATSHITACD-R   CW-7501", "scsi:8");
  Reply(0xE9, 0, DiscState(2));
  ASSERT_EQ(panasonic->WriteTrack(4, 15, 2, 0, 0, 0, 0, 0), 0);
  const Lines logged = LoggedCommands();
  EXPECT_EQ(Lines(logged.begin() + 1, logged.end()),
            (Lines{kDiscState, kSense108, "e2 00 00 00 02 01 00 00 00 40 | none | good"}));
  // Its next writable address is the drive's plus 150; no answer is -1.
  Reply(0xE9, 2, ModeAnswer(12, {{6, 0x01}, {7, 0x02}}));
  EXPECT_EQ(panasonic->FirstWriteAdress(), 258 + 150);
  Reply(0xE9, 3, SenseReply(5, 0x24, 0));
  EXPECT_EQ(panasonic->FirstWriteAdress(), -1);
}

TEST_F(FamilyHTest, PanasonicWriteWithoutAdditionalSenseCountsAsWritten) {
  struct Case {
    uint8_t asc;
    int16_t status;
  };
  for (const Case& c : {Case{0x00, 0}, Case{0x0C, -1}}) {
    auto panasonic = Open<Dev_Panasonic7501>("MATSHITACD-R   CW-7501", "scsi:8");
    Reply(0x0A, 1, SenseReply(3, c.asc, 0));
    EXPECT_EQ(panasonic->Write_1(500, 2, false, 2048), c.status) << int{c.asc};
    EXPECT_EQ(LoggedCommands().back().substr(0, 17), "0a 00 00 00 02 00");
  }
}

TEST_F(FamilyHTest, YamahaTestWriteForAnyLowNibbleAndTheOptionByte) {
  struct Case {
    uint8_t byte71;
    uint8_t byte75;
    int16_t speedCode;
    uint8_t testWrite;
    uint8_t option;
  };
  const Case cases[] = {{0x20, 0, 2, 0, 0}, {0x21, 4, 2, 1, 1}, {0x1F, 0, 1, 1, 0}, {0x08, 3, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.byte71});
    auto yamaha = Open<Dev_Yamaha100>("YAMAHA  CDR100", "scsi:8");
    Reply(0x1A, 0, ModeAnswer(255, {{71, c.byte71}, {75, c.byte75}}));
    WriteConfig config;
    ASSERT_EQ(yamaha->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, c.speedCode);
    EXPECT_EQ(config.testWrite, c.testWrite);
    EXPECT_EQ(config.reserved, c.option);
  }
}

TEST_F(FamilyHTest, YamahaBusyWriteIsSentAgainAndBounded) {
  auto yamaha = Open<Dev_Yamaha100>("YAMAHA  CDR100", "scsi:8");
  Reply(0x2A, 1, SenseReply(9, 0, 0));
  Reply(0x2A, 2, SenseReply(9, 0, 0));
  EXPECT_EQ(yamaha->Write_1(7, 1, false, 2048), 0);
  EXPECT_EQ(CountLogged("2a 00 00 00 00 07 00 00 01 00"), 3);
  // A drive that stays busy is given up on with a text.
  auto stuck = Open<Dev_Yamaha100>("YAMAHA  CDR100", "scsi:8");
  Reply(0x2A, 0, SenseReply(9, 0, 0));
  EXPECT_NE(stuck->Write_1(7, 1, false, 2048), 0);
  EXPECT_NE(std::string(stuck->GetErrorText()).find("30 minutes"), std::string::npos) << stuck->GetErrorText();
}

TEST_F(FamilyHTest, YamahaDiscAtOnceSendsItsCueSheetAndWritesTheFirstPregap) {
  auto yamaha = Open<Dev_Yamaha100>("YAMAHA  CDR100", "scsi:8");
  DiscInfo disc;
  disc.tracks[0] = TrackInfo(1, kTrackDataMode1, Msf(0, 2, 0), 300, 150);
  disc.tracks[1] = TrackInfo(2, kTrackAudio, Msf(0, 8, 0), 75, 150);
  disc.trackCount = 2;
  disc.SetDiscType(1);
  ASSERT_TRUE(yamaha->PrepareDAO(disc, 0)) << yamaha->GetErrorText();
  Lines expected = {
      "15 10 00 00 14 00 | out 20 | good | 00 00 00 08 00 00 00 00 00 00 08 00 32 06 00 04 00 00 00 00",
      "ea 00 00 00 00 00 00 00 30 00 | out 48 | good | "
      "41 00 00 02 00 00 00 00 "   // lead-in: data first track, disc type 1
      "41 01 00 02 03 00 00 00 "   // track 1, index 0 at -150
      "41 01 01 02 03 00 02 00 "   // index 1 at 0
      "01 02 00 00 00 00 06 00 "   // track 2 (audio), index 0 at 300
      "01 02 01 00 00 00 08 00 "   // index 1 at 450
      "41 aa 01 00 00 00 09 00",   // lead-out at 525
      "e6 00 00 00 00 00 00 00 00 00 | none | good"};
  // 150 pregap blocks in 15 writes of 10, from -150.
  for (int lba = -150; lba < 0; lba += 10) {
    char line[80];
    std::snprintf(line, sizeof line, "2a 00 ff ff ff %02x 00 00 0a 00 | out 23520 | good", lba & 0xFF);
    expected.push_back(line);
  }
  Lines logged = LoggedCommands();
  logged.erase(logged.begin());
  EXPECT_EQ(logged, expected);
  EXPECT_TRUE(yamaha->EndDAO(disc));
  EXPECT_EQ(LoggedCommands().back(), kSynchronize);
}

TEST_F(FamilyHTest, SessionCloseWaitsAreBoundedAndOverlongWritesRefused) {
  // A drive that never gets ready after the close is given up on.
  for (const char* inquiry : {"MATSHITACD-R   CW-7501", "YAMAHA  CDR100"}) {
    SCOPED_TRACE(inquiry);
    const auto recorder = OpenByModel(inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x00, 0, SenseReply(2, 0x04, 0x01));
    EXPECT_NE(recorder->Fixation(1, 1, 8, 1), 0);
    EXPECT_NE(std::string(recorder->GetErrorText()).find("30 minutes"), std::string::npos);
  }
  // WRITE(6) carries its count in one byte: more is refused, nothing sent.
  auto panasonic = Open<Dev_Panasonic7501>("MATSHITACD-R   CW-7501", "scsi:8");
  EXPECT_EQ(panasonic->Write_1(0, 256, false, 16), -1);
  EXPECT_EQ(CountLogged("0a "), 0);
}

}  // namespace sequence_tables::family_h
