// The edge cases of drive family E, each class on the emulated recorder
// with the drive's answers scripted: audio blocks sent with their sample
// bytes exchanged (at once only from the first audio track on), the speed
// bytes each class sends and reads, the session
// list rebuilt from the drive's last session, the lead-in and pregap the
// host writes for a disc at once, the cue sheet and the lead-out, the
// flush that counts ASC 34h as done and the bounded wait of the close.
#include <string>
#include <vector>

#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"

namespace vendor_track_edges {

using kilnartest::HexText;
using kilnartest::SenseReply;

// A scripted mode data answer of `length` zero bytes with `value` at `at`.
std::string ModeDataWith(size_t length, size_t at, uint8_t value) {
  std::vector<uint8_t> bytes(length, 0);
  bytes[at] = value;
  return kilnartest::HexReply("data", bytes);
}

// The bytes of the data sent with the last logged command.
std::vector<uint8_t> LastSentData(const std::vector<std::string>& log) {
  const std::string& line = log.back();
  const size_t mark = line.find("| good | ");
  std::vector<uint8_t> bytes;
  if (mark == std::string::npos) return bytes;
  for (size_t at = mark + 9; at + 2 <= line.size(); at += 3)
    bytes.push_back(static_cast<uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
  return bytes;
}

DiscInfo DataTracks(int tracks, int blocks = 20) {
  DiscInfo disc;
  for (int i = 0; i < tracks; ++i)
    disc.tracks[i] = TrackInfo(static_cast<uint16_t>(i + 1), kTrackDataMode1,
                               Msf(static_cast<uint8_t>(i), 2, 0), blocks, 150);
  disc.trackCount = static_cast<uint16_t>(tracks);
  disc.SetDiscType(1);
  return disc;
}

const std::string kSynchronize = "35 00 00 00 00 00 00 00 00 00 | none | good";

using VendorTrackEdgeCasesTest = kilnartest::WritingFixture;

TEST_F(VendorTrackEdgeCasesTest, AudioBlocksGoWithTheirSampleBytesExchangedDataBlocksUnchanged) {
  struct Case {
    uint16_t blockSize;
    bool exchanged;
  };
  for (const Case& c : {Case{2352, true}, Case{2048, false}}) {
    SCOPED_TRACE(c.blockSize);
    auto ims = Open<Dev_IMS521>("IMS     CDD521/10");
    ASSERT_EQ(ims->WriteTrack(4, 15, 1, 0, 0, 0, 0, 0), 0);
    const std::string samples = kilnartest::PatternBytes(3u * c.blockSize, 8);
    std::copy(samples.begin(), samples.end(), ims->GetTransferBuffer());
    ASSERT_EQ(ims->Write_1(0, 3, false, c.blockSize), 0);
    EXPECT_EQ(LoggedCommands().back(), "2a 00 00 00 00 00 00 00 03 00 | out " + std::to_string(3 * c.blockSize) +
                                           " | good");
    std::string expected = samples;
    if (c.exchanged)
      for (size_t i = 0; i + 1 < expected.size(); i += 2) std::swap(expected[i], expected[i + 1]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ims->GetTransferBuffer()), samples.size()), expected);
  }
}

TEST_F(VendorTrackEdgeCasesTest, AtOnceOnlyTheBlocksFromTheFirstAudioTrackOnAreExchanged) {
  struct Case {
    const char* layout;
    bool audioSecond;  // a data track at 0, then an audio track at 4500; else data only
    uint32_t address;
    bool exchanged;
  };
  const Case cases[] = {
      {"data only", false, 0, false},
      {"data only", false, 100, false},
      {"data then audio", true, 4499, false},
      {"data then audio", true, 4500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " at " + std::to_string(c.address));
    auto ims = Open<Dev_IMS522>("IMS     CDD522/10");
    DiscInfo disc = DataTracks(c.audioSecond ? 2 : 1);
    if (c.audioSecond) disc.tracks[1].format = kTrackAudio;
    ASSERT_TRUE(ims->PrepareDAO(disc, 0)) << ims->GetErrorText();
    const std::string blocks = kilnartest::PatternBytes(2u * 2352, 9);
    std::copy(blocks.begin(), blocks.end(), ims->GetTransferBuffer());
    ASSERT_EQ(ims->Write_1(c.address, 2, false, 2352), 0);
    std::string expected = blocks;
    if (c.exchanged)
      for (size_t i = 0; i + 1 < expected.size(); i += 2) std::swap(expected[i], expected[i + 1]);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ims->GetTransferBuffer()), blocks.size()) == expected);
  }
}

TEST_F(VendorTrackEdgeCasesTest, SpeedBytesSentForEachSpeedCode) {
  struct Case {
    const char* inquiry;
    int16_t speedCode;
    size_t driveSpeedAt;  // where the drive's answer holds its current speed
    uint8_t driveSpeed;
    uint8_t byte18, byte20;
  };
  const Case cases[] = {
      // the IMS521 writes double speed whatever it is asked
      {"IMS     CDD521/10", 0, 18, 1, 2, 0},
      {"IMS     CDD521/10", 2, 18, 1, 2, 0},
      {"IMS     CDD521/10", 6, 18, 1, 2, 0},
      {"IMS     CDD522/10", 0, 18, 2, 1, 0},
      {"IMS     CDD522/10", 2, 18, 1, 2, 0},
      // the IMS2000 keeps its own byte for a code it has no byte for
      {"IMS     CDD2000/00", 8, 18, 3, 3, 0},
      {"IMS     CDD2000/00", 6, 18, 3, 4, 0},
      {"IMS     CDD2000/00", 0, 18, 3, 1, 0},
      // the HP6020's second byte: 6 for 4x only when the drive runs 2x
      {"HP      CD-Writer 6020", 2, 108, 2, 2, 6},
      {"HP      CD-Writer 6020", 2, 108, 4, 2, 2},
      {"HP      CD-Writer 6020", 99, 108, 4, 2, 6},
      {"HP      CD-Writer 6020", 0, 108, 4, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inquiry) + " code " + std::to_string(c.speedCode));
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x5A, 0, ModeDataWith(509, c.driveSpeedAt, c.driveSpeed));
    WriteConfig config;
    config.speedCode = c.speedCode;
    config.blockSize = 2048;
    ASSERT_EQ(recorder->SetConfig(config, 0), 0);
    const std::vector<uint8_t> list = LastSentData(LoggedCommands());
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(list[16], 0x23);
    EXPECT_EQ(list[18], c.byte18);
    EXPECT_EQ(list[20], c.byte20);
  }
}

TEST_F(VendorTrackEdgeCasesTest, SpeedCodesReadFromTheDrivesAnswer) {
  struct Case {
    const char* inquiry;
    size_t at;
    uint8_t driveSpeed;
    int16_t speedCode;
  };
  const Case cases[] = {
      {"IMS     CDD521/10", 18, 4, 0},  // always the slowest
      {"IMS     CDD522/10", 18, 1, 0},     {"IMS     CDD522/10", 18, 4, 1},
      {"HP      CD-Writer 6020", 108, 6, 6}, {"HP      CD-Writer 6020", 108, 1, 0},
      {"IMS     CDD2000/00", 106, 4, 2},   {"IMS     CDD2000/00", 106, 2, 1},
      {"PLASMON CDR480", 76, 1, 0},        {"PLASMON CDR480", 76, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inquiry) + " byte " + std::to_string(c.driveSpeed));
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x5A, 0, ModeDataWith(509, c.at, c.driveSpeed));
    WriteConfig config;
    ASSERT_EQ(recorder->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, c.speedCode);
    EXPECT_EQ(config.pauseLength, 2);
  }
  // A UNIT ATTENTION on the read counts as an answer.
  const auto ims = OpenByModel("IMS     CDD522/10");
  Reply(0x5A, 1, SenseReply(6, 0x28, 0));
  WriteConfig config;
  EXPECT_EQ(ims->GetConfig(0, config), 0);
}

TEST_F(VendorTrackEdgeCasesTest, SessionListRebuiltFromTheLastSession) {
  auto ims = Open<Dev_IMS521>("IMS     CDD521/10");
  // Last session 2, its first track 3 at 12000.
  Reply(0x43, 1, "data 00 0a 01 02 00 14 03 00 00 00 2e e0");
  ASSERT_EQ(ims->ReadToc(0x40, 0), 0);
  EXPECT_EQ(LoggedCommands().back(), "43 00 00 00 00 00 00 03 1c 40 | in 796 | good");
  const uint8_t* list = ims->GetSessionBuffer();
  EXPECT_EQ(HexText(list, 4), "00 00 02 03");
  EXPECT_EQ(HexText(list + 4, 8), "01 00 00 00 00 00 00 00");
  EXPECT_EQ(HexText(list + 12, 8), "02 00 03 00 00 00 2e e0");
  EXPECT_EQ(list[4 + 8 * 99], 100);
  // A session number past the list's 100 entries touches no entry; a
  // refused read leaves the empty list and counts as read.
  Reply(0x43, 2, "data 00 0a 01 c8 00 14 03 00 00 00 2e e0");
  ASSERT_EQ(ims->ReadToc(0x40, 0), 0);
  EXPECT_EQ(HexText(ims->GetSessionBuffer() + 2, 2), "c8 c9");
  Reply(0x43, 3, SenseReply(5, 0x24, 0));
  EXPECT_EQ(ims->ReadToc(0x40, 0), 0);
  EXPECT_EQ(HexText(ims->GetSessionBuffer(), 5), "00 00 00 01 01");
}

TEST_F(VendorTrackEdgeCasesTest, LeadInAndPregapWrittenByTheHost) {
  struct Case {
    const char* leadLengths;
    std::vector<int> leadInPieces;
  };
  const Case cases[] = {{"data 00 00 00 00", {}}, {"data 00 2d 00 00", {20, 20, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leadLengths);
    auto ims = Open<Dev_IMS522>("IMS     CDD522/10");
    Reply(0xEE, 0, c.leadLengths);
    ASSERT_TRUE(ims->PrepareDAO(DataTracks(1), 0)) << ims->GetErrorText();
    std::vector<std::string> expected = {
        "ee 00 00 00 00 00 00 00 04 00 | in 4 | good",
        "15 10 00 00 0c 00 | out 12 | good | 00 a8 00 08 00 00 00 00 00 00 09 30",
        "ed 00 00 00 00 00 11 00 14 00 | out 20 | good | 00 14 04 00 00 00 00 00 00 00 00 00 00 00 00 96 00 00 00 aa"};
    for (int piece : c.leadInPieces)
      expected.push_back("2a 00 00 00 00 00 00 00 " + HexText(reinterpret_cast<const uint8_t*>(&piece), 1) +
                         " 00 | out " + std::to_string(piece * 2352) + " | good");
    expected.insert(expected.end(), 10, "2a 00 00 00 00 00 00 00 0f 00 | out 35280 | good");
    std::vector<std::string> log = LoggedCommands();
    log.erase(log.begin());  // the identification
    EXPECT_EQ(log, expected);
    // The last pregap piece's first block at -15 (00:01:60), sync, mode 1
    // and the form-2 sub-header and EDC.
    const uint8_t* block = ims->GetTransferBuffer();
    EXPECT_EQ(HexText(block, 24), "00 ff ff ff ff ff ff ff ff ff ff 00 00 01 60 01 00 00 20 00 00 00 20 00");
    EXPECT_EQ(HexText(block + 2348, 4), "3f 13 b0 be");
    // The lead-in's last piece began at -155: its second block is -154,
    // counted back from 100 minutes.
    if (!c.leadInPieces.empty()) {
      EXPECT_EQ(HexText(block + 2352 + 12, 4), "99 59 71 01");
    }
  }
}

TEST_F(VendorTrackEdgeCasesTest, CueSheetOfThirteenTracksAndTheLeadOut) {
  auto ims = Open<Dev_IMS522>("IMS     CDD522/10");
  const DiscInfo disc = DataTracks(13);
  ASSERT_TRUE(ims->PrepareDAO(disc, 0));
  bool found = false;
  for (const std::string& line : LoggedCommands()) {
    if (line.rfind("ed ", 0) != 0) continue;
    found = true;
    EXPECT_EQ(line.rfind("ed 00 00 00 00 00 11 01 04 00 | out 260 | good | 00 14 04", 0), 0u) << line;
  }
  EXPECT_TRUE(found);

  // No lead-out blocks: only the flush; 45 blocks: 20, 20, 5 zero blocks.
  struct Case {
    const char* leadLengths;
    std::vector<std::string> end;
  };
  const Case cases[] = {
      {"data 00 00 00 00", {kSynchronize}},
      {"data 00 00 00 2d",
       {"2a 00 00 00 00 00 00 00 14 00 | out 47040 | good", "2a 00 00 00 00 00 00 00 14 00 | out 47040 | good",
        "2a 00 00 00 00 00 00 00 05 00 | out 11760 | good", kSynchronize}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leadLengths);
    auto ims522 = Open<Dev_IMS522>("IMS     CDD522/10");
    Reply(0xEE, 0, c.leadLengths);
    const DiscInfo one = DataTracks(1);
    ASSERT_TRUE(ims522->PrepareDAO(one, 0));
    const size_t before = LoggedCommands().size();
    ASSERT_TRUE(ims522->EndDAO(one));
    const std::vector<std::string> after = LoggedCommands();
    EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before), after.end()), c.end);
  }
}

TEST_F(VendorTrackEdgeCasesTest, FlushCountsAsc34AsDoneAndTheCloseWaitsBounded) {
  struct Case {
    std::string reply;
    bool done;
  };
  const Case flushes[] = {{SenseReply(3, 0x34, 0), true}, {SenseReply(3, 0x0C, 0), false}, {"good", true}};
  for (const Case& c : flushes) {
    SCOPED_TRACE(c.reply);
    auto ims = Open<Dev_IMS521>("IMS     CDD521/10");
    Reply(0x35, 0, c.reply);
    EXPECT_EQ(ims->FlushCache(1, 1, 1, 0, 0, 0) == 0, c.done);
  }
  // FIXATION with the immediate flag: a drive that never gets ready is
  // given up after the longest wait, with a text.
  auto ims = Open<Dev_IMS521>("IMS     CDD521/10");
  Reply(0x00, 0, SenseReply(2, 0x04, 0x07));
  EXPECT_NE(ims->Fixation(1, 1, 8, 1), 0);
  EXPECT_EQ(LoggedCommands()[1], "e9 01 00 00 00 00 00 00 09 00 | none | good");
  EXPECT_STRNE(ims->GetErrorText(), "");
  EXPECT_GT(CountLogged("00 00 00 00 00 00"), 80);
  // Ready at once: no wait.
  auto ready = Open<Dev_IMS521>("IMS     CDD521/10");
  EXPECT_EQ(ready->Fixation(1, 1, 8, 1), 0);
  EXPECT_EQ(CountLogged("00 00 00 00 00 00"), 1);
}

}  // namespace vendor_track_edges
