// Drive family D in the test's own process: each class's whole command
// sequence for one track-at-once data track, written from the commands
// its operations send; then the edge cases of both lines: the speed of
// each speed code, the speed codes read back, the next writable address
// of a blank disc, the cue sheet of one audio track, the session close
// with and without a next session, and the end of a disc at once that
// the Yamaha 4416 waits for.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LoggedCommandLines.h"
#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"

namespace sequence_tables::track_page_family {

using kilnartest::WriteParametersList;

const std::string kCapabilities = "5a 00 2a 00 00 00 00 00 26 00 | in 38 | good";
const std::string kPage05 = "5a 00 05 00 00 00 00 00 48 00 | in 72 | good";
const std::string kVendorPage20 = "5a 00 20 00 00 00 00 00 14 00 | in 20 | good";
const std::string kDiscInformation34 = "51 00 00 00 00 00 00 00 22 00 | in 34 | good";
const std::string kSense6 = "1a 00 05 00 ff 00 | in 68 | good";
const std::string kImmediateClose = "5b 01 02 00 00 00 00 00 00 00 | none | good";
const std::string kClose = "5b 00 02 00 00 00 00 00 00 00 | none | good";

// Page 05h of the Yamaha line over the drive's answer: header and block
// descriptor (2048-byte blocks), write type 01h, the track mode byte, data
// block type 08h, a pause of 150 blocks.
std::string YamahaSelect(const char* trackModeByte) {
  return std::string("15 10 00 00 44 00 | out 68 | good | 00 00 00 08 00 00 00 00 00 00 08 00 05 32 01 ") +
         trackModeByte + " 08 00 00 00 00 00 00 00 00 00 00 96";
}

std::string PlextorSelect(bool panasonic, const std::string& pageStart) {
  const int length = panasonic ? 64 : 60;
  return std::string("55 10 00 00 00 00 00 00 ") + (panasonic ? "40" : "3c") + " 00 | out " +
         std::to_string(length) + " | good | " + WriteParametersList(pageStart, length);
}

struct FamilyDRow {
  const char* inquiry;
  const char* className;
  bool yamaha;
  bool panasonic;     // the vendor page 20h, page length 36h, one flush
  bool roundedSpeed;  // a speed of 0 leaves the record's code
};

const FamilyDRow kRows[] = {
    {"PLEXTOR CD-R   PX-W8220T", "Dev_Plextor8220", false, false, false},
    {"PLEXTOR CD-R   PX-R412C", "Dev_Plextor412", false, false, true},
    {"MATSHITACD-R   CW-7502", "Dev_Panasonic7502", false, true, true},
    {"YAMAHA  CDR400", "Dev_Yamaha400", true, false, false},
    {"YAMAHA  CDR200", "Dev_Yamaha200", true, false, false},
    {"YAMAHA  CRW4260", "Dev_Yamaha4260", true, false, false},
    {"YAMAHA  CRW4416S", "Dev_Yamaha4416", true, false, false},
};

// SET CD SPEED at 2x: 2 x 177 kilobytes a second.
const std::string kSpeed2x = "bb 00 01 62 01 62 00 00 00 00 00 00 | none | good";

// `roundedSpeed`: the 412 and the 7502 report no speed from an emulated
// drive's answer, so StartTrack passes on the record's code 0 (2x).
Lines PlextorSequence(bool panasonic, bool roundedSpeed) {
  const Lines getConfig = panasonic ? Lines{kVendorPage20, kPage05} : Lines{kCapabilities, kCapabilities, kPage05};
  const Lines address = {kReady, kDiscInformation34, kInvisibleTrack};
  // SetConfig: page 05h from zero, track-at-once, pause 0; then the speed.
  const std::string page = PlextorSelect(panasonic, panasonic ? "05 36 01" : "05 32 01");
  const Lines setConfig = Append(getConfig, {page, kAtapiSpeed});
  Lines lines = Append({kInquiry, kInquiry, kDiscInformation32}, address);
  lines = Append(lines, getConfig);
  lines = Append(lines, setConfig);
  lines = Append(lines, getConfig);  // StartTrack
  lines = Append(lines, Append(getConfig, {page, roundedSpeed ? kSpeed2x : kAtapiSpeed}));
  lines = Append(lines, {kDiscInformation34, kInvisibleTrack});  // WriteTrack
  lines = Append(lines, getConfig);
  const std::string trackPage = std::string(panasonic ? "05 36" : "05 32") + " 01 c4 08 00 00 00 00 00 00 00 00 00 00 96";
  lines = Append(lines, {PlextorSelect(panasonic, trackPage)});
  lines = Append(lines, address);
  lines = Append(lines, {"2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good",
                         "2a 00 00 00 00 1e 00 00 0f 00 | out 30720 | good", kSynchronize});
  if (!panasonic) lines.push_back(kSynchronize);
  return Append(lines, {kImmediateClose, kReady});
}

Lines YamahaSequence() {
  const Lines setConfig = {kSense6, YamahaSelect("04"), kAtapiSpeed};
  const Lines address = {kReady, kInvisibleTrack};
  Lines lines = Append({kInquiry, kInquiry, kDiscInformation32}, address);
  lines = Append(lines, {kSense6});
  lines = Append(lines, setConfig);
  lines = Append(lines, {kSense6});  // StartTrack
  lines = Append(lines, setConfig);
  lines = Append(lines, {kSense6, YamahaSelect("c4")});  // WriteTrack
  lines = Append(lines, address);
  lines = Append(lines, {"aa 00 00 00 00 00 00 00 00 1e 00 00 | out 61440 | good",
                         "aa 00 00 00 00 1e 00 00 00 0f 00 00 | out 30720 | good", kSynchronize});
  // The session closed with the next one allowed.
  return Append(lines, {kSense6, YamahaSelect("c4"), kClose});
}

class TrackPageFamilyTest : public kilnartest::WritingFixture {
 protected:
  void SetUp() override {
    WritingFixture::SetUp();
    Dev_Yamaha400::ResetTestWriteFlag();
  }
};

TEST_F(TrackPageFamilyTest, EachClassSendsItsWholeSequence) {
  for (const FamilyDRow& row : kRows) {
    SCOPED_TRACE(row.className);
    BurnDataTrackOnModel(row.inquiry, row.className, 9);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(EachBeginsWith(LoggedCommands(), row.yamaha ? YamahaSequence() : PlextorSequence(row.panasonic, row.roundedSpeed)));
  }
}

// --- edge cases ---

std::string DataWith(size_t length, size_t at, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> data(length, 0);
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
  return kilnartest::HexReply("data", data);
}

TEST_F(TrackPageFamilyTest, SpeedOfEachSpeedCode) {
  struct Case {
    int16_t speedCode;
    const char* speed;  // bytes 2-5 of SET CD SPEED: factor x 177 twice
  };
  const Case cases[] = {{0, "01 62 01 62"}, {1, "01 62 01 62"}, {2, "02 c4 02 c4"}, {6, "04 26 04 26"},
                        {7, "04 26 04 26"}, {8, "05 88 05 88"}, {42, "04 26 04 26"}};
  for (const char* inquiry : {"PLEXTOR CD-R   PX-W8220T", "YAMAHA  CDR400"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(inquiry) + " code " + std::to_string(c.speedCode));
      const auto recorder = OpenByModel(inquiry);
      ASSERT_NE(recorder, nullptr);
      WriteConfig config;
      config.speedCode = c.speedCode;
      config.blockSize = 2048;
      ASSERT_EQ(recorder->SetConfig(config, 0), 0);
      EXPECT_EQ(LoggedCommands().back(), std::string("bb 00 ") + c.speed + " 00 00 00 00 00 00 | none | good");
    }
  }
}

TEST_F(TrackPageFamilyTest, SpeedCodesReadFromTheCapabilitiesPage) {
  struct Case {
    const char* inquiry;
    uint16_t kilobytes;  // the current write speed the drive reports
    int16_t speedCode;
  };
  const Case cases[] = {
      {"PLEXTOR CD-R   PX-W8220T", 3 * 176, 2}, {"PLEXTOR CD-R   PX-W8220T", 5 * 176, 2},
      {"PLEXTOR CD-R   PX-W8220T", 6 * 176, 6}, {"PLEXTOR CD-R   PX-W8220T", 1 * 176, 0},
      {"PLEXTOR CD-R   PX-R412C", 5 * 176, 2},  {"PLEXTOR CD-R   PX-R412C", 3 * 176, 1},
      {"PLEXTOR CD-R   PX-R412C", 0, -7},       // no speed: the caller's stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inquiry) + " " + std::to_string(c.kilobytes));
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x5A, 0, DataWith(72, 36, {static_cast<uint8_t>(c.kilobytes >> 8), static_cast<uint8_t>(c.kilobytes)}));
    WriteConfig config;
    config.speedCode = -7;
    ASSERT_EQ(recorder->GetConfig(0, config), 0);
    EXPECT_EQ(config.speedCode, c.speedCode);
  }
}

TEST_F(TrackPageFamilyTest, NextWritableAddressOfABlankDisc) {
  struct Case {
    const char* inquiry;
    int32_t address;
  };
  const Case cases[] = {{"PLEXTOR CD-R   PX-W8220T", 0},
                        {"PLEXTOR CD-R   PX-R412C", 0},
                        {"MATSHITACD-R   CW-7502", -150},
                        {"YAMAHA  CDR400", -150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inquiry);
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    Reply(0x52, 0, DataWith(28, 12, {0xFF, 0xFF, 0xFF, 0x6A}));
    EXPECT_EQ(recorder->FirstWriteAdress(0, 1, 0, 0), c.address);
  }
}

DiscInfo OneTrack(uint16_t format) {
  DiscInfo disc;
  disc.tracks[0] = TrackInfo(1, format, Msf(0, 2, 0), 20, 150);
  disc.trackCount = 1;
  disc.SetDiscType(0);
  return disc;
}

TEST_F(TrackPageFamilyTest, CueSheetOfOneAudioTrack) {
  // Lead-in, index 0 at 00:00:00 (the Yamaha line marks it 01h), index 1
  // at 00:04:00, the lead-out at 00:04:20: four entries, 32 bytes.
  struct Case {
    const char* inquiry;
    const char* firstIndexForm;
  };
  for (const Case& c : {Case{"PLEXTOR CD-R   PX-W8220T", "00"}, Case{"YAMAHA  CDR400", "01"}}) {
    SCOPED_TRACE(c.inquiry);
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(recorder->PrepareDAO(OneTrack(kTrackAudio), 0)) << recorder->GetErrorText();
    const std::string sheet = std::string("5d 00 00 00 00 00 00 00 20 00 | out 32 | good | 01 00 00 01 00 00 00 00 01 01 00 ") +
                              c.firstIndexForm + " 00 00 00 00 01 01 01 00 00 00 04 00 01 aa 01 01 00 00 04 14";
    EXPECT_EQ(CountLogged(sheet), 1);
  }
}

TEST_F(TrackPageFamilyTest, SessionCloseKeepsOrClosesTheDiscAndTestWritesCloseNothing) {
  struct Case {
    const char* inquiry;
    uint8_t testWrite;
    uint32_t openNext;
    const char* trackModeByte;
    bool closed;
  };
  const Case cases[] = {
      {"YAMAHA  CDR400", 0, 8, "c4", true},
      {"YAMAHA  CDR400", 0, 0, "04", true},  // the multi-session bits cleared: the disc is closed
      {"YAMAHA  CDR400", 1, 8, "c4", false},
      {"YAMAHA  CDR200", 1, 8, "c4", true},  // this one closes even a test write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inquiry) + " test " + std::to_string(c.testWrite) + " next " + std::to_string(c.openNext));
    const auto recorder = OpenByModel(c.inquiry);
    ASSERT_NE(recorder, nullptr);
    WriteConfig config;
    config.speedCode = 2;
    config.blockSize = 2048;
    config.testWrite = c.testWrite;
    ASSERT_EQ(recorder->SetConfig(config, 0), 0);
    ASSERT_EQ(recorder->WriteTrack(0, 1, 1, 0, 0, 0, 0, c.testWrite), 0);
    const int closes = CountLogged(kClose);
    ASSERT_EQ(recorder->Fixation(0, 1, c.openNext, 1), 0);
    EXPECT_EQ(CountLogged(kClose) - closes, c.closed ? 1 : 0);
    const Lines log = LoggedCommands();
    const std::string& select = log[log.size() - (c.closed ? 2 : 1)];
    EXPECT_EQ(select.rfind("15 10 00 00 44 00 | out 68 | good | ", 0), 0u) << select;
    EXPECT_EQ(select.substr(36 + 3 * 15, 2), c.trackModeByte) << select;
  }
}

TEST_F(TrackPageFamilyTest, Yamaha4416WaitsForTheDiscItsEndOfADiscAtOnce) {
  // After a test write: 10 + 60 seconds of clock, nothing sent.
  auto yamaha = Open<Dev_Yamaha4416>("YAMAHA  CRW4416S");
  WriteConfig config;
  config.blockSize = 2352;
  config.testWrite = 1;
  ASSERT_EQ(yamaha->SetConfig(config, 0), 0);
  const DiscInfo disc = OneTrack(kTrackDataMode1);
  ASSERT_TRUE(yamaha->PrepareDAO(disc, 0)) << yamaha->GetErrorText();
  EXPECT_EQ(Dev_Yamaha400::TestWriteFlag(), 1);
  size_t before = LoggedCommands().size();
  DWORD start = GetTickCount();
  EXPECT_TRUE(yamaha->EndDAO(disc));
  EXPECT_EQ(GetTickCount() - start, 70000u);
  EXPECT_EQ(LoggedCommands().size(), before);

  // A real write: the disc status polled every 5 seconds until the drive
  // reports the disc finished; a drive that never does is given up.
  struct Case {
    const char* discInformation;
    bool done;
  };
  for (const Case& c : {Case{"data 00 20 0e", true}, Case{"data 00 20 00", false}}) {
    SCOPED_TRACE(c.discInformation);
    yamaha = Open<Dev_Yamaha4416>("YAMAHA  CRW4416S");
    config.testWrite = 0;
    ASSERT_EQ(yamaha->SetConfig(config, 0), 0);
    ASSERT_TRUE(yamaha->PrepareDAO(disc, 0));
    EXPECT_EQ(Dev_Yamaha400::TestWriteFlag(), 0);
    Reply(0x51, 0, c.discInformation);
    before = LoggedCommands().size();
    start = GetTickCount();
    EXPECT_EQ(yamaha->EndDAO(disc), c.done);
    if (c.done) {
      EXPECT_EQ(GetTickCount() - start, 15000u);
      EXPECT_EQ(LoggedCommands().size(), before + 1);
    } else {
      EXPECT_STRNE(yamaha->GetErrorText(), "");
      EXPECT_GE(GetTickCount() - start, 30u * 60 * 1000);
    }
  }
}

TEST_F(TrackPageFamilyTest, PlextorCloseIsWaitedForAtMostTheLongestDriveWait) {
  auto plextor = Open<Dev_Plextor8220>("PLEXTOR CD-R   PX-W8220T");
  Reply(0x00, 0, kilnartest::SenseReply(2, 0x04, 0x07));
  const DWORD start = GetTickCount();
  EXPECT_EQ(plextor->Fixation(0, 1, 8, 1), -1);
  EXPECT_STRNE(plextor->GetErrorText(), "");
  EXPECT_GE(GetTickCount() - start, 30u * 60 * 1000);
  EXPECT_EQ(LoggedCommands()[1], kImmediateClose);
}

TEST_F(TrackPageFamilyTest, RicohLeadInAndPregapStartWhereTheLeadInDoes) {
  struct Case {
    const char* leadLengths;
    std::vector<int> leadInPieces;
  };
  const Case cases[] = {{"data 00 00 00 00", {}}, {"data 00 2d 00 00", {10, 10, 10, 10, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leadLengths);
    auto ricoh = Open<Dev_RicohMP6200>("RICOH   MP620");
    Reply(0xEE, 0, c.leadLengths);
    ASSERT_TRUE(ricoh->PrepareDAO(OneTrack(kTrackDataMode1), 0)) << ricoh->GetErrorText();
    Lines expected = {"ee 00 00 00 00 00 00 00 04 00 | in 4 | good",
                      "15 10 00 00 0c 00 | out 12 | good | 00 a8 00 08 00 00 00 00 00 00 09 30",
                      "ed 00 00 00 00 00 00 00 14 00 | out 20 | good | 00 14 04 00 00 00 00 00 00 00 00 00 00 00 00 "
                      "96 00 00 00 aa"};
    int at = -150 - (c.leadInPieces.empty() ? 0 : 45);
    char cdb[80];
    for (int piece : c.leadInPieces) {
      std::snprintf(cdb, sizeof cdb, "aa 00 ff ff ff %02x 00 00 00 %02x 00 00 | out %d | good",
                    static_cast<unsigned>(at) & 0xFF, piece, piece * 2352);
      expected.push_back(cdb);
      at += piece;
    }
    for (int b = -150; b < 0; ++b) {
      std::snprintf(cdb, sizeof cdb, "aa 00 ff ff ff %02x 00 00 00 01 00 00 | out 2352 | good",
                    static_cast<unsigned>(b) & 0xFF);
      expected.push_back(cdb);
    }
    Lines log = LoggedCommands();
    log.erase(log.begin());  // the identification
    EXPECT_EQ(log, expected);
  }
}

}  // namespace sequence_tables::track_page_family
