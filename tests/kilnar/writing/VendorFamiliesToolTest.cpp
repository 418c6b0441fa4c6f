// kilnartool write-image on the emulated recorder with the INQUIRY text of
// the vendor-command recorders of drive families F, G and H, their
// vendor answers scripted through TWL_RECORDER_REPLIES: each burn ends
// well and its log holds the commands that open, write and close the
// track in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace vendor_families_tool {

using kilnartest::Quoted;

struct ScriptedBurn {
  const char* inquiry;
  const char* className;
  std::string replies;  // lines of the TWL_RECORDER_REPLIES file
  std::vector<std::string> inOrder;
};

struct VendorFamiliesFolder : kilnartest::ImageBurnFolder {
  VendorFamiliesFolder() : ImageBurnFolder("VENDORFGH", 9) {}

  void ExpectBurns(const ScriptedBurn& burn) {
    SCOPED_TRACE(burn.inquiry);
    const std::string replies = folder + "/replies";
    twltest::WriteFile(replies, burn.replies);
    std::string output, error;
    ASSERT_EQ(Burn(burn.inquiry, "", output, error, "TWL_RECORDER_REPLIES=" + Quoted(replies)), 0) << error;
    EXPECT_EQ(output.rfind(std::string("recorder ") + burn.className + "\n", 0), 0u) << output;
    EXPECT_NE(output.find("\nclosed\n"), std::string::npos) << output;
    EXPECT_TRUE(LoggedInOrder(burn.inOrder));
  }
};

TEST(VendorFamiliesToolTest, PanasonicOpensTheDiscsFirstTrackAndWritesWithoutAddress) {
  VendorFamiliesFolder place;
  place.ExpectBurns({"MATSHITACD-R   CW-7501", "Dev_Panasonic7501", "e9 data 00 00 00 01 00 00 00 00 00 00 00 00\n",
                     {"15 10 00 00 1c 00 | out 28 | good", "e2 00 02 40 01 01 00 00 00 40 | none | good",
                      "0a 00 00 00 1e 00 | out 61440 | good", "e3 00 00 00 00 00 00 00 01 00 | none | good"}});
  EXPECT_TRUE(place.DiscBeginsWithImage());
}

TEST(VendorFamiliesToolTest, Yamaha100OpensWithWriteTrackAndFixates) {
  VendorFamiliesFolder place;
  place.ExpectBurns({"YAMAHA  CDR100", "Dev_Yamaha100", "",
                     {"e6 00 00 00 00 00 01 00 00 00 | none | good", "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good",
                      "35 00 00 00 00 00 00 00 00 00 | none | good", "e9 00 00 00 00 00 00 00 09 00 | none | good"}});
  EXPECT_TRUE(place.DiscBeginsWithImage());
}

}  // namespace vendor_families_tool
