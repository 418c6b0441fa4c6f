// kilnartool write-image on the emulated recorder with the INQUIRY text of
// each class of drive family D: the Plextor line sends page 05h with MODE
// SELECT(10) and writes with WRITE(10), the Yamaha line reads and sends it
// with MODE SENSE and SELECT(6) and writes with WRITE(12); each closes the
// session and the disc holds the image, written track-at-once or at once
// (--dao). A close the drive refuses ends the burn with the drive's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace track_page_tool {

const std::string kPlextorPage = "55 10 00 00 00 00 00 00 3c 00 | out 60 | good | 00 00 00 00 00 00 00 00 05 32 01 c4 08";
const std::string kPanasonicPage = "55 10 00 00 00 00 00 00 40 00 | out 64 | good | 00 00 00 00 00 00 00 00 05 36 01 c4 08";
const std::string kYamahaPage =
    "15 10 00 00 44 00 | out 68 | good | 00 00 00 08 00 00 00 00 00 00 08 00 05 32 01 c4 08";
const std::string kWrite10 = "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good";
const std::string kWrite12 = "aa 00 00 00 00 00 00 00 00 1e 00 00 | out 61440 | good";
const std::string kFlush = "35 00 00 00 00 00 00 00 00 00 | none | good";
const std::string kImmediateClose = "5b 01 02 00 00 00 00 00 00 00 | none | good";
const std::string kClose = "5b 00 02 00 00 00 00 00 00 00 | none | good";
const std::string kReady = "00 00 00 00 00 00 | none | good";

const std::vector<kilnartest::TrackAtOnceBurn> kClasses = {
    {"PLEXTOR CD-R   PX-W8220T", "Dev_Plextor8220", {kPlextorPage, kWrite10, kFlush, kFlush, kImmediateClose, kReady}},
    {"PLEXTOR CD-R   PX-R412C", "Dev_Plextor412", {kPlextorPage, kWrite10, kFlush, kFlush, kImmediateClose, kReady}},
    {"MATSHITACD-R   CW-7502", "Dev_Panasonic7502", {kPanasonicPage, kWrite10, kFlush, kImmediateClose, kReady}},
    {"YAMAHA  CDR400", "Dev_Yamaha400", {kYamahaPage, kWrite12, kFlush, kYamahaPage, kClose}},
    {"YAMAHA  CDR200", "Dev_Yamaha200", {kYamahaPage, kWrite12, kFlush, kClose}},
    {"YAMAHA  CRW4260", "Dev_Yamaha4260", {kYamahaPage, kWrite12, kFlush, kYamahaPage, kClose}},
    {"YAMAHA  CRW4416S", "Dev_Yamaha4416", {kYamahaPage, kWrite12, kFlush, kYamahaPage, kClose}},
    {"RICOH   MP620", "Dev_RicohMP6200",
     {"15 10 00 00 40 00 | out 64 | good | 00 00 00 08 00 00 00 00 00 00 08 00 05 32 01 c4 08", kWrite12, kFlush,
      kClose}},
};

struct TrackPageFolder : kilnartest::ImageBurnFolder {
  TrackPageFolder() : ImageBurnFolder("TRACKPAGE", 7) {}
};

TEST(TrackPageFamilyToolTest, EachClassBurnsTheImageAndClosesTheSession) {
  TrackPageFolder place;
  kilnartest::ExpectEachBurnsTrackAtOnce(place, kClasses);
  // The Yamaha line writes nothing with WRITE(10) and selects nothing
  // with MODE SELECT(10).
  std::string output, error;
  ASSERT_EQ(place.Burn("YAMAHA  CRW4416S", "", output, error), 0) << error;
  EXPECT_EQ(place.Count("2a "), 0);
  EXPECT_EQ(place.Count("55 "), 0);
}

TEST(TrackPageFamilyToolTest, EachClassWritesTheImageAtOnceThroughItsTable) {
  TrackPageFolder place;
  const std::string cueSheet = "5d 00 00 00 00 00 00 00 20 00 | out 32 | good";
  const std::string trackTable = "ed 00 00 00 00 00 11 00 14 00 | out 20 | good";
  for (const kilnartest::TrackAtOnceBurn& row : kClasses) {
    SCOPED_TRACE(row.className);
    std::string output, error;
    ASSERT_EQ(place.Burn(row.inquiry, "--dao", output, error), 0) << error;
    EXPECT_EQ(output.rfind(std::string("recorder ") + row.className + "\n", 0), 0u) << output;
    EXPECT_NE(output.find("\nclosed\n"), std::string::npos) << output;
    EXPECT_TRUE(place.DiscBeginsWithImage());
    const bool vendorTable = std::string(row.className) == "Dev_RicohMP6200";
    EXPECT_EQ(place.Count((vendorTable ? trackTable : cueSheet).substr(0, 29)), 1);
  }
}

TEST(TrackPageFamilyToolTest, ARefusedCloseEndsThePlextorBurnWithTheDrivesText) {
  TrackPageFolder place;
  const std::string replies = place.folder + "/replies";
  twltest::WriteFile(replies, "# CLOSE TRACK/SESSION: MEDIUM ERROR, write error\n5b sense 70 00 03 00 00 00 00 0a 00 00 00 00 0c 00\n");
  for (const char* inquiry : {"PLEXTOR CD-R   PX-W8220T", "MATSHITACD-R   CW-7502"}) {
    SCOPED_TRACE(inquiry);
    std::string output, error;
    EXPECT_EQ(place.Burn(inquiry, "", output, error, {{"TWL_RECORDER_REPLIES", replies}}), 1);
    EXPECT_EQ(output.find("closed"), std::string::npos);
    EXPECT_NE(error.find("Medium Error! (support info: 5b, 0c, 00 )"), std::string::npos) << error;
    // Only the two address queries asked the drive's readiness: the close
    // that failed was not waited for.
    EXPECT_EQ(place.Count("00 00 00 00 00 00"), 2);
  }
}

}  // namespace track_page_tool
