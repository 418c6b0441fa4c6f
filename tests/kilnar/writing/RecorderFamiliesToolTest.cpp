// kilnartool write-image on the emulated recorder with the INQUIRY text of
// each of the 27 page-05 and family B classes: every one burns the image
// track-at-once and closes the session with its own commands; faults of
// the drive end or stop the burn as each write form allows; --dao writes
// the image at once through the class's cue sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace recorder_families {


// The trailing space matters: Select and CueSheetLine-style text glue the page bytes on directly,
// so losing it would join two hex pairs and match nothing.
constexpr const char* kZeros8 = "00 00 00 00 00 00 00 00 ";
constexpr const char* kTrackPage = "05 32 01 c4 08";
// In a 5B command, CLOSE TRACK/SESSION, byte 2 = 02 closes the session and bytes 4-5 hold the
// track number. The three forms differ in that number and in length: ten bytes with track 1,
// twelve with track 0, ten with track 0.
constexpr const char* kClose10 = "5b 00 02 00 00 01 00 00 00 00 | none | good";
constexpr const char* kClose12 = "5b 00 02 00 00 00 00 00 00 00 00 00 | none | good";
constexpr const char* kShadowClose = "5b 00 02 00 00 00 00 00 00 00 | none | good";


// Gives the start of a logged MODE SELECT(10) line: command, length, status, the eight header
// zeros and the first five page bytes. The length argument is decimal and must agree with bytes
// 7-8 of the command, as 3c hex is 60.
std::string Select(const char* cdb, const char* length) {
  return std::string(cdb) + " | out " + length + " | good | " + kZeros8 + kTrackPage;
}

const std::string kDriveLine = Select("55 10 00 00 00 00 00 00 3c 00", "60");
const std::string kT1 = Select("55 10 00 00 00 00 00 00 3c 00 00 00", "60");
const std::string kT2 = Select("55 12 00 00 00 00 00 00 3c 00 00 00", "60");
const std::string kT3 = Select("55 10 00 00 00 00 00 00 40 00 00 00", "64");
const std::string kRezero = "01 00 00 00 00 00 | none | good";
// The command allows 34 bytes (22h) while the logged transfer is 256; the two numbers differ on
// purpose in this line and must not be made to agree.
const std::string kDiscInformation = "51 00 00 00 00 00 00 00 22 00 | in 256 | good";
// 1e hex is 30 blocks, and 30 * 2048 = 61440 bytes. WRITE(10) carries the count in bytes 7-8,
// WRITE(12) in bytes 6-9.
const std::string kWrite10 = "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good";
const std::string kWrite12 = "aa 00 00 00 00 00 00 00 00 1e 00 00 | out 61440 | good";
const std::string kReady = "00 00 00 00 00 00 | none | good";

// A row holds an INQUIRY text, a class name and the expected command lines in order. The vendor
// takes eight characters, so the padding spaces count. Text and class need not look alike: the
// CRW4416E belongs to Dev_Yamaha4001. Entries such as "bb 00 ff ff" give just the beginning of a
// line.
const std::vector<kilnartest::TrackAtOnceBurn> kClasses = {
    // the drive-configured page-05 line: REZERO, page, WRITE(10), polled close
    {"JVC     XR-W2082", "Dev_JVC2082", {kRezero, kDriveLine, kWrite10, kClose10, kReady}},
    {"GENERIC CRD-BP4", "Dev_Generic_CRD_BP4", {kRezero, kDriveLine, kWrite10, kClose10, kReady}},
    {"PLEXTOR CD-R   PX-W1210S", "Dev_Plextor_PX_W1210S", {kRezero, kDriveLine, kWrite10, kClose10, kReady}},
    {"SANYO   CD-R CRD-R800S", "Dev_SanyoR800", {kRezero, kDriveLine, kWrite10, kClose10, kReady}},
    // the shadow line: disc information, page, track speed, close at once
    {"TOSHIBA DVD-ROM SD-R1002", "Dev_Toshiba_SDR1002",
     {kDiscInformation, kDiscInformation, kDriveLine, "bb 00 ff ff", kWrite10, kShadowClose}},
    {"HP      CD-Writer+ 9200", "Dev_HP9200",
     {kDiscInformation, kDiscInformation, kDriveLine, "bb 00 ff ff", kWrite10, "5c 00", kShadowClose}},
    {"MATSHITACD-RW  CW-7585", "Dev_Panasonic7585",
     {kDiscInformation, kDiscInformation, kDriveLine, "bb 00 ff ff", kWrite10, kShadowClose}},
    {"MATSHITACD-R   CW-7582", "Dev_Panasonic7582",
     {kDiscInformation, kDiscInformation, kDriveLine, "bb 00 ff ff", kWrite10, "5c 00", kShadowClose}},
    // family B: T1-T3, WRITE(12), F1 (ready, close, ready), F2-F4 (close
    // with track 0), F5 (the ATAPI recorder's close)
    {"_NEC    NR-7500A", "Dev_NEC_NR7500A", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"LG      CD-RW CED-8120B", "Dev_LG8120B", {kT1, kWrite12, kClose12, kReady}},
    {"TDK     CDRW161040X", "Dev_TDK_CDRW161040X", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"SAMSUNG CD-R/RW SW-408B", "Dev_Samsung_SW408B", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"LITE-ON LTR-12101B", "Dev_LiteOn_Ltr_12101B", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"GENERIC CRD-BP1400P", "Dev_Generic_CRD_BP1400P", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"WAITEC  CD-R   WT3284", "Dev_Waitec_WT3284", {kT1, kWrite12, kClose12, kReady}},
    {"YAMAHA  CRW2100E", "Dev_YAMAHA_CRW2100E", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"TEAC    CD-W512SB", "Dev_Teac_CD_512EB", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"LG      CD-RW CED-8042B", "Dev_LG8042B", {kT1, kWrite12, kClose12, kReady}},
    {"PHILIPS PCA460RW", "Dev_Phi_Pca460", {kT2, kWrite12, kReady, kClose10, kReady}},
    {"HP      CD-Writer+ 8100", "Dev_HP8100", {kT1, kWrite12, kClose12, kReady}},
    {"YAMAHA  CDR401", "Dev_Yamaha401", {kT3, kWrite12, "55 10 00 00 00 00 00 00 40 00 00 00 | out 64", kClose12, kReady}},
    {"YAMAHA  CRW4416E", "Dev_Yamaha4001", {kT3, kWrite12, "55 10 00 00 00 00 00 00 40 00 00 00 | out 64", kClose12, kReady}},
    {"RICOH   CD-R/RW MP7040A", "Dev_MP7040A", {kT1, kWrite12, kReady, kClose10, kReady}},
    {"SONY    CD-RW  CRX160E", "Dev_SonyCRX160E", {kT1, kWrite12, kClose12}},
    {"SONY    CD-RW  CRX145E", "Dev_SonyCRX145E", {kT1, kWrite12, kClose12}},
    {"SONY    CD-RW  CRX140E", "Dev_SonyCRX140E", {kT1, kWrite12, kClose12}},
    {"SONY    CD-RW  CRX100E", "Dev_SonyCRX100", {kT1, kWrite12, kClose12}},
};

struct FamilyFolder : kilnartest::ImageBurnFolder {
  FamilyFolder() : ImageBurnFolder("FAMILY", 5) {}
};

TEST(RecorderFamiliesToolTest, EveryClassBurnsTheImageAndClosesWithItsOwnCommands) {
  FamilyFolder place;
  kilnartest::ExpectEachBurnsTrackAtOnce(place, kClasses);
}

TEST(RecorderFamiliesToolTest, LiteOnWritesTwelveByteWritesAndJvcTenByteWrites) {
  // These burns start the program itself, as a user's burn would.
  FamilyFolder place;
  // The exit code is asserted because the log checks below mean little after a failed burn.
  std::string output, error;
  ASSERT_EQ(place.BurnStarted("LITE-ON LTR-12101B", "", output, error), 0) << error;
  // Eight header zeros, 05 32 01 C4 08, zeros, 00 96 at page bytes 14-15.
  std::string list = kZeros8 + std::string(kTrackPage);
  // Nine zeros fill page bytes 5-13 and 36 fill bytes 16-51. With the header that makes 8 + 52 =
  // 60 bytes, the length in the command.
  for (int i = 5; i < 14; ++i) list += " 00";
  list += " 00 96";
  for (int i = 16; i < 52; ++i) list += " 00";
  EXPECT_TRUE(place.LoggedInOrder(
      {"55 10 00 00 00 00 00 00 3c 00 00 00 | out 60 | good | " + list, kWrite12, kReady, kClose10}));
  EXPECT_EQ(place.Count("2a "), 0);
  ASSERT_EQ(place.BurnStarted("JVC     XR-W2082", "", output, error), 0) << error;
  EXPECT_TRUE(place.LoggedInOrder({kRezero, kWrite10}));
  // The first burn in this folder did send WRITE(12), so a count of zero here relies on the log
  // holding just the latest burn.
  EXPECT_EQ(place.Count("aa "), 0);
}

TEST(RecorderFamiliesToolTest, LongWritesAreRepeatedByW2AndFailW1AndAFailedWriteFailsW3) {
  FamilyFolder place;
  std::string output, error;
  // Stops before the last two command bytes, so it matches the 30-block write at address 0
  // whatever its outcome, which lets Count include refused attempts.
  const std::string firstWrite = "aa 00 00 00 00 00 00 00 00 1e";
  ASSERT_EQ(place.Burn("SONY    CD-RW  CRX160E", "", output, error, {{"TWL_RECORDER_FAULTS", "longwrite=3"}}), 0) << error;
  // Three attempts refused with 02/04/08, long write in progress, and the fourth that succeeds
  // make four.
  EXPECT_EQ(place.Count(firstWrite), 4);
  EXPECT_TRUE(place.LoggedInOrder({firstWrite + " 00 00 | out 61440 | check 02/04/08",
                                   firstWrite + " 00 00 | out 61440 | good"}));
  EXPECT_TRUE(place.DiscBeginsWithImage());

  // The same fault ends this burn at the first refusal: one write, exit code 1 and no "closed" in
  // the output.
  EXPECT_EQ(place.Burn("_NEC    NR-7500A", "", output, error, {{"TWL_RECORDER_FAULTS", "longwrite=3"}}), 1);
  EXPECT_EQ(place.Count(firstWrite), 1);
  EXPECT_EQ(output.find("closed"), std::string::npos);

  // The CRW2100E's write form once answered success whatever the drive
  // said; a write error must end the burn.
  EXPECT_EQ(place.Burn("YAMAHA  CRW2100E", "", output, error, {{"TWL_RECORDER_FAULTS", "writeerror=40"}}), 1);
  EXPECT_EQ(output.find("closed"), std::string::npos);
  EXPECT_FALSE(error.empty());
}

// The cue sheet of the 1000-block image as the log shows it.
std::string CueSheetLine(uint8_t secondEntryForm) {
  // Two hex digits and the terminating zero need three characters; a uint8_t cannot print more
  // than two digits with this format.
  char form[4];
  std::snprintf(form, sizeof form, "%02x", secondEntryForm);
  // 20 hex is 32 bytes, four entries of eight: lead-in, track 1 index 0, track 1 index 1,
  // lead-out. The last three bytes of an entry are minute, second and frame. The data starts at
  // 00:04:00, frame 300, and the lead-out at 00:17:25, frame 1300, which leaves the image's 1000
  // blocks. An image of another size needs another lead-out time.
  return std::string("5d 00 00 00 00 00 00 00 20 00 | out 32 | good | 41 00 00 01 00 00 00 00 41 01 00 ") + form +
         " 00 00 00 00 41 01 01 11 00 00 04 00 41 aa 01 01 00 00 11 19";
}

TEST(RecorderFamiliesToolTest, ImagesWrittenAtOnceThroughTheCueSheet) {
  FamilyFolder place;
  const std::string image = place.folder + "/thousand.iso";
  twltest::WriteFile(image, kilnartest::PatternBytes(1000 * 2048, 3));
  place.image = image;
  struct AtOnce {
    const char* inquiry;
    uint8_t secondEntryForm;
    int pregapWrites;       // WRITEs before LBA 0
    const char* lastWrite;  // the last of them, when checked
  };
  // Addresses before 0 are negative in two's complement: ff ff ff f6 is -10, written with 0a = 10
  // blocks of 2352 bytes, 23520 in total. Fifteen such writes, or six of 25, cover 150 blocks. The
  // CDR401 row covers -150 (ff ff ff 6a) with one command that carries no data.
  const AtOnce rows[] = {
      {"_NEC    NR-7500A", 0x00, 15, "aa 00 ff ff ff f6 00 00 00 0a 00 00 | out 23520 | good"},
      {"LG      CD-RW CED-8042B", 0x01, 6, "aa 00 ff ff ff e7 00 00 00 19 00 00 | out 58800 | good"},
      {"PHILIPS PCA460RW", 0x01, 15, nullptr},
      {"SONY    CD-RW  CRX160E", 0x01, 0, nullptr},
      {"YAMAHA  CDR401", 0x01, 1, "aa 00 ff ff ff 6a 00 00 00 96 00 00 | none | good"},
  };
  for (const AtOnce& row : rows) {
    SCOPED_TRACE(row.inquiry);
    std::string output, error;
    ASSERT_EQ(place.Burn(row.inquiry, "--dao", output, error), 0) << error;
    EXPECT_NE(output.find("\nclosed\n"), std::string::npos);
    EXPECT_TRUE(place.DiscBeginsWithImage());
    // 14 hex is 20 blocks and 20 * 2352 = 47040, so the image goes out as raw blocks here, unlike
    // the 2048-byte blocks of the track-at-once burns.
    EXPECT_TRUE(place.LoggedInOrder({CueSheetLine(row.secondEntryForm), "aa 00 00 00 00 00 00 00 00 14 00 00 | out 47040"}));
    // A negative address has ff as its top byte, so this prefix picks out the writes before block
    // 0.
    EXPECT_EQ(place.Count("aa 00 ff"), row.pregapWrites);
    if (row.lastWrite) {
      // The second prefix spells out all four address bytes as zero, so the last pregap write must
      // come before the write at block 0.
      EXPECT_TRUE(place.LoggedInOrder({row.lastWrite, "aa 00 00 00 00 00"}));
    }
  }
}

}  // namespace recorder_families
