// kilnartool write-image on the emulated recorder with the INQUIRY text of
// each class of drive family E: every one opens the track with WRITE
// TRACK, writes the image (the IMS521 line without block addresses),
// flushes and closes the session with FIXATION, and the disc holds the
// image; the Dev_IMS522 line writes it at once (--dao) through its vendor
// track table, the others have no such path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace vendor_track_tool {

const std::string kWriteTrack = "e6 00 00 00 00 00 01 00 00 00 | none | good";
const std::string kNoAddressWrite = "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good";
const std::string kAddressedSecondWrite = "2a 00 00 00 00 1e 00 00 1e 00 | out 61440 | good";
const std::string kSynchronize = "35 00 00 00 00 00 00 00 00 00 | none | good";
const std::string kFixation = "e9 00 00 00 00 00 00 00 09 00 | none | good";

const std::vector<kilnartest::TrackAtOnceBurn> kClasses = {
    {"IMS     CDD521/10", "Dev_IMS521", {kWriteTrack, kNoAddressWrite, kNoAddressWrite, kSynchronize, kFixation}},
    {"KODAK   PCD 225", "Dev_IMS521", {kWriteTrack, kNoAddressWrite, kNoAddressWrite, kSynchronize, kFixation}},
    {"IMS     CDD522/10", "Dev_IMS522", {kWriteTrack, kNoAddressWrite, kNoAddressWrite, kSynchronize, kFixation}},
    {"HP      CD-Writer 6020", "Dev_HP6020", {kWriteTrack, kNoAddressWrite, kSynchronize, kFixation}},
    {"IMS     CDD2000/00", "Dev_IMS2000", {kWriteTrack, kNoAddressWrite, kSynchronize, kFixation}},
    {"PLASMON CDR480", "Dev_Plasmon", {kWriteTrack, kNoAddressWrite, kAddressedSecondWrite, kSynchronize, kFixation}},
};

struct VendorTrackFolder : kilnartest::ImageBurnFolder {
  VendorTrackFolder() : ImageBurnFolder("VENDOR", 6) {}
};

TEST(VendorTrackToolTest, EachClassOpensWritesFlushesAndFixates) {
  VendorTrackFolder place;
  kilnartest::ExpectEachBurnsTrackAtOnce(place, kClasses);
  // Nothing the IMS521 line writes carries an address.
  std::string output, error;
  ASSERT_EQ(place.Burn("IMS     CDD521/10", "", output, error), 0) << error;
  for (const std::string& line : place.LogLines()) {
    if (line.rfind("2a ", 0) == 0) {
      EXPECT_EQ(line.rfind("2a 00 00 00 00 00 00 00 ", 0), 0u) << line;
    }
  }
}

TEST(VendorTrackToolTest, TheIms522LineWritesTheImageAtOnceUnchanged) {
  VendorTrackFolder place;
  struct Row {
    const char* inquiry;
    const char* className;
    bool atOnce;
  };
  const Row rows[] = {{"IMS     CDD522/10", "Dev_IMS522", true}, {"HP      CD-Writer 6020", "Dev_HP6020", true},
                      {"IMS     CDD2000/00", "Dev_IMS2000", true}, {"IMS     CDD521/10", "Dev_IMS521", false},
                      {"PLASMON CDR480", "Dev_Plasmon", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    std::string output, error;
    const int status = place.Burn(row.inquiry, "--dao", output, error);
    EXPECT_EQ(output.rfind(std::string("recorder ") + row.className + "\n", 0), 0u) << output;
    if (!row.atOnce) {
      EXPECT_NE(status, 0);
      EXPECT_EQ(error, "kilnartool: DAO not supported\n");
      continue;
    }
    ASSERT_EQ(status, 0) << error;
    EXPECT_NE(output.find("\nclosed\n"), std::string::npos) << output;
    // Raw data blocks, not samples: the disc holds the image as it is.
    EXPECT_TRUE(place.DiscBeginsWithImage());
    EXPECT_EQ(place.Count("ed 00 00 00 00 00 11 00 14 00 | out 20 | good"), 1);
  }
}

}  // namespace vendor_track_tool
