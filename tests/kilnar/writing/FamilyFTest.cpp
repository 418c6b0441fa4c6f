// Drive family F in the test's own process, the drive's answers scripted:
// each class's whole command sequence for one track-at-once data track,
// then the edge cases: the Sony line's speed bytes both ways, its writes
// without an address, the Dev_Sony948S's shared track counter; the
// Dev_RicohRO1420's speed nibble, its free blocks, its repeated selection,
// every audio block swapped and its disc at once.
#include <algorithm>
#include <string>
#include <vector>

#include "LoggedCommandLines.h"
#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/f/FamilyFRecorders.h"

namespace sequence_tables::family_f {

using kilnartest::HexReply;
using kilnartest::HexText;
using kilnartest::SenseReply;

std::string Answer(size_t length, std::vector<std::pair<size_t, uint8_t>> values) {
  std::vector<uint8_t> bytes(length, 0);
  for (const auto& [at, value] : values) bytes[at] = value;
  return HexReply("data", bytes);
}

// The Sony mode data: 2048-byte blocks, a disc of 74 minutes in page 22h's
// place (the same answer serves both questions), the next address given.
std::string SonyModeData(uint32_t next = 0, std::vector<std::pair<size_t, uint8_t>> more = {}) {
  std::vector<std::pair<size_t, uint8_t>> values = {{3, 8},  {10, 8}, {25, 74},
                                                     {124, uint8_t(next >> 24)}, {125, uint8_t(next >> 16)},
                                                     {126, uint8_t(next >> 8)}, {127, uint8_t(next)}};
  values.insert(values.end(), more.begin(), more.end());
  return Answer(152, values);
}

// The 152 bytes the Sony line sends back: the answer with header byte 0,
// the block descriptor's first five bytes cleared, and these bytes set.
std::string SonySelect(std::vector<std::pair<size_t, uint8_t>> set) {
  std::vector<uint8_t> bytes(152, 0);
  bytes[3] = 8;
  bytes[25] = 74;
  bytes[10] = 8;
  for (const auto& [at, value] : set) bytes[at] = value;
  return "15 10 00 00 98 00 | out 152 | good | " + HexText(bytes.data(), bytes.size());
}

const std::string kSense152 = "1a 00 3f 00 98 00 | in 152 | good";
const std::string kSense22 = "1a 00 22 00 2c 00 | in 44 | good";
const std::string kSense31 = "1a 00 31 00 10 00 | in 16 | good";
const std::string kRezero = "01 00 00 00 00 00 | none | good";

Lines SonySequence(bool is948) {
  Lines lines = {kInquiry, kInquiry, kSense152, kSense22,          // identify; free blocks
                 kSense152, kSense152, SonySelect({{150, 0x03}}),  // the burn's configuration at 4x
                 kSense152, kSense152, SonySelect({})};            // StartTrack's, as the drive reports it (1x)
  if (is948) lines.push_back(kRezero);
  // The track's number into byte 98, then its data type into byte 116.
  lines = Append(lines, {kSense152, kSense152, SonySelect({{98, 1}}), kSense152, kSense152,
                         SonySelect({{116, 0x10}}), "f5 00 00 00 00 01 00 00 00 00 | none | good", kSense152,
                         "e1 00 f0 00 00 00 00 00 00 00 | out 61440 | good",
                         "e1 00 78 00 00 00 00 00 00 00 | out 30720 | good",
                         "f0 00 00 00 00 01 00 00 00 00 | none | good"});
  if (is948) lines.push_back(kReady);  // the track's end waited for
  lines.push_back("f1 00 00 00 00 00 00 00 01 00 | none | good");
  return lines;
}

Lines RicohSequence() {
  const auto page31 = [](const char* speed) {
    return std::string("15 00 00 00 10 00 | out 16 | good | 00 00 00 08 00 00 00 00 00 00 08 00 31 02 00 ") + speed;
  };
  const std::string page21 =
      "15 00 00 00 1c 00 | out 28 | good | 00 00 00 08 00 00 00 00 00 00 08 00 21 0e 00 01 00 00 00 00 00 00 00 00 "
      "00 00 00 00";
  const std::string address = "e2 00 00 01 00 00 00 00 06 00 | in 6 | good";
  return {kInquiry, kInquiry, address, "25 00 00 00 00 00 00 00 02 00 | in 8 | good",
          kSense31, kSense31, page31("40"),                                   // 4x
          kSense31, kSense31, page31("20"), kSense31, page21,                 // StartTrack: 2x read back, then 21h
          kSense31, kSense31, page31("20"), kSense31, page21,                 // WriteTrack
          "e6 00 00 00 00 00 01 00 00 00 | none | good", address,
          "0a 00 00 00 1e 00 | out 61440 | good", "0a 00 00 00 0f 00 | out 30720 | good", kSynchronize, kSense31,
          "e9 00 00 00 00 00 00 00 09 00 | none | good"};
}

class FamilyFTest : public kilnartest::WritingFixture {
 protected:
  void TearDown() override {
    Dev_Sony948S::ResetSharedState();
    WritingFixture::TearDown();
  }
};

TEST_F(FamilyFTest, EachClassSendsItsWholeSequence) {
  struct Row {
    const char* inquiry;
    const char* className;
    Lines expected;
    bool discHoldsTrack;  // WRITE(6) reaches the emulated disc, E1h does not
  };
  const Row rows[] = {{"SONY    CD-R   CDU921S", "Dev_Sony920", SonySequence(false), false},
                      {"SONY    CD-R   CDU926S", "Dev_Sony926", SonySequence(false), false},
                      {"SONY    CD-R   CDU948S", "Dev_Sony948S", SonySequence(true), false},
                      {"RICOH   RO-1420", "Dev_RicohRO1420", RicohSequence(), true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inquiry);
    const auto recorder = OpenByModel(row.inquiry);
    ASSERT_NE(recorder, nullptr);
    ASSERT_STREQ(recorder->GetClassName(), row.className);
    Reply(0x1A, 0, row.discHoldsTrack ? Answer(16, {{3, 8}, {10, 8}}) : SonyModeData());
    const std::string data = kilnartest::PatternBytes(45 * 2048, 12);
    uint32_t freeBlocks = 0;
    BurnOneTrack(*recorder, data, freeBlocks);
    ASSERT_FALSE(HasFatalFailure());
    if (row.discHoldsTrack) {
      EXPECT_EQ(twltest::ReadFile(folder_->disc), data);
    }
    EXPECT_TRUE(EachBeginsWith(LoggedCommands(), row.expected));
  }
}

TEST_F(FamilyFTest, SonySpeedBytesReadAndSent) {
  struct Read {
    uint8_t byte150;
    int16_t code;
  };
  // FFh is 6x as the 926 writes it; any byte but 01h, 03h and FFh is 1x.
  for (const Read& r : {Read{0xFF, 6}, Read{0x01, 1}, Read{0x03, 2}, Read{0x02, 0}, Read{0x00, 0}}) {
    SCOPED_TRACE(int{r.byte150});
    auto sony = Open<Dev_Sony920>("SONY    CD-R   CDU921S", "scsi:8");
    Reply(0x1A, 0, SonyModeData(0, {{150, r.byte150}, {75, 0x02}, {96, 0xC0}, {82, 0x80}, {83, 0xFE}}));
    WriteConfig config;
    ASSERT_EQ(sony->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, r.code);
    EXPECT_EQ(config.testWrite, 1);
    EXPECT_EQ(config.blockSize, 2048);
    EXPECT_EQ(config.mediumFlags[0], 0);  // state bits 11b
    EXPECT_EQ(config.mediumFlags[1], 1);
    EXPECT_EQ(config.mediumKind, -2);
  }
  struct Sent {
    bool is926;
    int16_t code;
    uint8_t byte150;
  };
  // The 920 has no byte for 6x and asks for 4x; the 926 sends FFh.
  const Sent sent[] = {{false, 0, 0x00}, {false, 1, 0x01}, {false, 2, 0x03}, {false, 6, 0x03},
                       {true, 0, 0x00},  {true, 1, 0x01},  {true, 2, 0x03},  {true, 6, 0xFF}, {true, 8, 0x03}};
  for (const Sent& s : sent) {
    SCOPED_TRACE(std::string(s.is926 ? "926" : "920") + " code " + std::to_string(s.code));
    std::unique_ptr<ScsiDevice> sony;
    if (s.is926)
      sony = Open<Dev_Sony926>("SONY    CD-R   CDU926S", "scsi:8");
    else
      sony = Open<Dev_Sony920>("SONY    CD-R   CDU921S", "scsi:8");
    Reply(0x1A, 0, SonyModeData());
    WriteConfig config;
    config.speedCode = s.code;
    config.blockSize = 2352;
    ASSERT_EQ(sony->SetConfig(config, 0), 0);
    const std::string line = LoggedCommands().back();
    EXPECT_EQ(line.substr(line.size() - 5), HexText(&s.byte150, 1) + " 00");
  }
}

TEST_F(FamilyFTest, SonyWritesCarryAByteCountAndNoAddress) {
  auto sony = Open<Dev_Sony920>("SONY    CD-R   CDU921S", "scsi:8");
  for (uint32_t address : {0u, 5000u, 0xFFFFFF6Au}) {
    ASSERT_EQ(sony->Write_1(address, 3, true, 2352), 0);
    EXPECT_EQ(LoggedCommands().back(), "e1 00 1b 90 00 00 00 00 00 00 | out 7056 | good");
  }
  // The next address is the mode data's, negative only for the 920.
  Reply(0x1A, 0, SonyModeData(0xFFFFFF6A));
  EXPECT_EQ(sony->FirstWriteAdress(), -150);
  auto sony948 = Open<Dev_Sony948S>("SONY    CD-R   CDU948S", "scsi:8");
  Reply(0x1A, 0, SonyModeData(0xFFFFFF6A));
  EXPECT_EQ(sony948->FirstWriteAdress(), 0);
  // Free blocks: page 22h's capacity (74:00:00) less that address.
  auto free = Open<Dev_Sony926>("SONY    CD-R   CDU926S", "scsi:8");
  Reply(0x1A, 0, SonyModeData(1000));
  EXPECT_EQ(free->GetFreeBlocks(), 74u * 4500 - 150 - 1000);
  Reply(0x1A, 0, SenseReply(3, 0x11, 0));
  EXPECT_EQ(free->GetFreeBlocks(), 0u);
}

TEST_F(FamilyFTest, Sony948SNumbersTracksFromItsSharedCounter) {
  struct Case {
    uint8_t testWrite;
    std::vector<int> trackNumbers;  // F5h byte 5 of three tracks
  };
  for (const Case& c : {Case{0, {1, 2, 3}}, Case{1, {1, 1, 1}}}) {
    SCOPED_TRACE(int{c.testWrite});
    auto sony = Open<Dev_Sony948S>("SONY    CD-R   CDU948S", "scsi:8");
    // The drive reports the test write it was set to; every SetConfig,
    // those of WriteTrack too, passes it to the shared flag.
    Reply(0x1A, 0, SonyModeData(0, {{75, static_cast<uint8_t>(c.testWrite ? 0x02 : 0)}}));
    WriteConfig config;
    config.testWrite = c.testWrite;
    config.blockSize = 2048;
    ASSERT_EQ(sony->SetConfig(config, 0), 0);
    EXPECT_EQ(Dev_Sony948S::TestWriteFlag(), c.testWrite);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(sony->WriteTrack(0, 1, static_cast<uint16_t>(7 + i), 0, 0, 0, 0, c.testWrite), 0);
      EXPECT_EQ(LoggedCommands().back(), "f5 00 00 00 00 " + HexText(reinterpret_cast<const uint8_t*>(
                                                                  &c.trackNumbers[static_cast<size_t>(i)]), 1) +
                                             " 00 00 00 00 | none | good");
      ASSERT_EQ(sony->FlushCache(1, 1, 1, 0, 0, c.testWrite), 0);
    }
    // In test write nothing is ended or closed: the drive is set back.
    EXPECT_EQ(CountLogged("f0 "), c.testWrite ? 0 : 3);
    EXPECT_EQ(CountLogged("01 00 00 00 00 00"), c.testWrite ? 6 : 3);
    ASSERT_EQ(sony->Fixation(0, 1, 8, 1), 0);
    EXPECT_EQ(CountLogged("f1 "), c.testWrite ? 0 : 1);
    EXPECT_EQ(Dev_Sony948S::TrackCounter(), 1);
  }
  // A new object starts the shared state again.
  Dev_Sony948S::ResetSharedState();
  EXPECT_EQ(Dev_Sony948S::TrackCounter(), 1);
  EXPECT_EQ(Dev_Sony948S::TestWriteFlag(), 1);
}

TEST_F(FamilyFTest, SonyWaitsAreBoundedAndRefusedEndsReported) {
  auto sony = Open<Dev_Sony920>("SONY    CD-R   CDU921S", "scsi:8");
  Reply(0x00, 0, SenseReply(2, 0x04, 0x01));
  EXPECT_NE(sony->Fixation(1, 1, 8, 1), 0);
  EXPECT_NE(std::string(sony->GetErrorText()).find("30 minutes"), std::string::npos);
  // The 948S waits for each track's end, at most as long; a refused end
  // or close is reported, not waited for.
  auto sony948 = Open<Dev_Sony948S>("SONY    CD-R   CDU948S", "scsi:8");
  Reply(0x1A, 0, SonyModeData());
  WriteConfig config;
  ASSERT_EQ(sony948->SetConfig(config, 0), 0);  // no test write
  Reply(0x00, 0, SenseReply(2, 0x04, 0x01));
  EXPECT_NE(sony948->FlushCache(1, 1, 1, 0, 0, 0), 0);
  Reply(0xF0, 2, SenseReply(3, 0x0C, 0));
  Reply(0xF1, 1, SenseReply(3, 0x73, 0));
  Reply(0x00, 0, "good");
  const int readyBefore = CountLogged("00 00 00 00 00 00");
  EXPECT_NE(sony948->FlushCache(1, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(CountLogged("00 00 00 00 00 00"), readyBefore);
  EXPECT_NE(sony948->Fixation(0, 1, 8, 1), 0);
  EXPECT_EQ(Dev_Sony948S::TrackCounter(), 1);
}

TEST_F(FamilyFTest, RicohSettingsAndFreeBlocks) {
  struct Case {
    int16_t code;
    uint8_t testWrite;
    uint8_t byte15;
  };
  // 99 asks for the highest speed, as 2 (4x) does.
  for (const Case& c : {Case{0, 0, 0x10}, Case{1, 1, 0x21}, Case{2, 0, 0x40}, Case{99, 1, 0x41}, Case{6, 0, 0x20}}) {
    SCOPED_TRACE(c.code);
    auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
    WriteConfig config;
    config.speedCode = c.code;
    config.testWrite = c.testWrite;
    config.blockSize = 2048;
    ASSERT_EQ(ricoh->SetConfig(config, 0), 0);
    const std::string line = LoggedCommands().back();
    EXPECT_EQ(line.substr(line.size() - 11), "31 02 00 " + HexText(&c.byte15, 1));
  }
  struct Read {
    uint8_t byte15;
    int16_t code;
    uint8_t testWrite;
  };
  for (const Read& r : {Read{0x10, 0, 0}, Read{0x41, 2, 1}, Read{0x20, 1, 0}, Read{0x31, 1, 1}}) {
    auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
    Reply(0x1A, 0, Answer(16, {{15, r.byte15}, {3, 0x04}}));
    WriteConfig config;
    ASSERT_EQ(ricoh->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, r.code) << int{r.byte15};
    EXPECT_EQ(config.testWrite, r.testWrite);
    EXPECT_EQ(config.mediumFlags[2], 0);  // bit 2 of byte 3 set
  }
  // A refused selection is sent once more.
  auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
  Reply(0x15, 1, SenseReply(5, 0x26, 0));
  WriteConfig config;
  EXPECT_EQ(ricoh->SetConfig(config, 0), 0);
  EXPECT_EQ(CountLogged("15 00 00 00 10 00"), 2);
  // Free blocks: READ CAPACITY less the next address; none when the
  // address cannot be had.
  Reply(0xE2, 0, "data 00 00 00 03 e8 00");
  Reply(0x25, 0, "data 00 05 15 f0 00 00 08 00");
  EXPECT_EQ(ricoh->GetFreeBlocks(), 333296u - 1000);
  Reply(0xE2, 0, SenseReply(5, 0x24, 0));
  EXPECT_EQ(ricoh->GetFreeBlocks(), 0u);
}

TEST_F(FamilyFTest, RicohSwapsEveryAudioBlockOfAWrite) {
  auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
  const std::string samples = kilnartest::PatternBytes(40u * 2352, 21);
  std::copy(samples.begin(), samples.end(), ricoh->GetTransferBuffer());
  ASSERT_EQ(ricoh->Write_1(0, 40, false, 2352), 0);
  EXPECT_EQ(LoggedCommands().back(), "0a 00 00 00 28 00 | out 94080 | good");
  std::string expected = samples;
  for (size_t i = 0; i + 1 < expected.size(); i += 2) std::swap(expected[i], expected[i + 1]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ricoh->GetTransferBuffer()), samples.size()), expected);
  // Data blocks go as they are.
  std::copy(samples.begin(), samples.begin() + 4096, ricoh->GetTransferBuffer());
  ASSERT_EQ(ricoh->Write_1(0, 2, false, 2048), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ricoh->GetTransferBuffer()), 4096), samples.substr(0, 4096));
}

TEST_F(FamilyFTest, RicohFixationClosesNothingInTestWrite) {
  for (uint8_t testWrite : {0, 1}) {
    auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
    Reply(0x1A, 0, Answer(16, {{15, testWrite}}));
    EXPECT_EQ(ricoh->Fixation(0, 1, 8, 1), 0);
    EXPECT_EQ(CountLogged("e9 00 00 00 00 00 00 00 09 00"), testWrite ? 0 : 1);
  }
}

TEST_F(FamilyFTest, RicohDiscAtOnceThroughTheTrackTable) {
  auto ricoh = Open<Dev_RicohRO1420>("RICOH   RO-1420", "scsi:8");
  Reply(0xEE, 0, "data 00 2d 00 2a");  // lead-in 45 blocks, lead-out 42
  DiscInfo disc;
  disc.tracks[0] = TrackInfo(1, kTrackDataMode1, Msf(0, 2, 0), 300, 150);
  disc.tracks[1] = TrackInfo(2, kTrackAudio, Msf(0, 8, 0), 75, 150);
  disc.trackCount = 2;
  disc.SetDiscType(1);
  ASSERT_TRUE(ricoh->PrepareDAO(disc, 0)) << ricoh->GetErrorText();
  Lines expected = {
      "ee 00 00 00 00 00 00 00 04 00 | in 4 | good",
      "15 10 00 00 0c 00 | out 12 | good | 00 a8 00 08 00 00 00 00 00 00 09 30",
      // The addresses themselves, audio marked 00h; the disc type as it is.
      "ed 00 00 00 00 00 01 00 28 00 | out 40 | good | "
      "00 14 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 2c "
      "00 14 00 00 00 00 00 00 00 00 00 00 00 00 01 c2 00 00 02 0d",
      // The lead-in, 20 blocks at a time at its own addresses.
      "0a 00 00 00 14 00 | out 47040 | good", "0a 00 00 00 14 00 | out 47040 | good",
      "0a 00 00 00 05 00 | out 11760 | good"};
  expected.insert(expected.end(), 10, "0a 00 00 00 0f 00 | out 35280 | good");
  Lines logged = LoggedCommands();
  logged.erase(logged.begin());
  EXPECT_EQ(logged, expected);
  // The last pregap write's last block is -1 (00:01:74), a form-2 pregap
  // block; like every 2352-byte block this drive takes, it went swapped.
  const uint8_t* block = ricoh->GetTransferBuffer() + 14 * 2352;
  EXPECT_EQ(HexText(block + 12, 4), "01 00 01 74");
  EXPECT_EQ(HexText(block + 2348, 4), "13 3f be b0");
  // The lead-out from the last track's end, 20 at a time, then the flush.
  ASSERT_TRUE(ricoh->EndDAO(disc));
  logged = LoggedCommands();
  EXPECT_EQ(Lines(logged.end() - 4, logged.end()),
            (Lines{"0a 00 00 00 14 00 | out 47040 | good", "0a 00 00 00 14 00 | out 47040 | good",
                   "0a 00 00 00 02 00 | out 4704 | good", kSynchronize}));
}

}  // namespace sequence_tables::family_f
