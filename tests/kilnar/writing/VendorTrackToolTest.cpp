// kilnartool write-image on the emulated recorder with the INQUIRY text of
// each class of drive family E: every one opens the track with WRITE
// TRACK, writes the image (the IMS521 line without block addresses),
// flushes and closes the session with FIXATION, and the disc holds the
// image.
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

}  // namespace vendor_track_tool
