// kilnartool write-image on the emulated recorder with the INQUIRY text of
// the vendor-command recorders of drive families F, G and H, their
// vendor answers scripted through TWL_RECORDER_REPLIES: each burn ends
// well and its log holds the commands that open, write and close the
// track in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace vendor_families_tool {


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
    ASSERT_EQ(Burn(burn.inquiry, "", output, error, {{"TWL_RECORDER_REPLIES", replies}}), 0) << error;
    EXPECT_EQ(output.rfind(std::string("recorder ") + burn.className + "\n", 0), 0u) << output;
    EXPECT_NE(output.find("\nclosed\n"), std::string::npos) << output;
    EXPECT_TRUE(LoggedInOrder(burn.inOrder));
  }
};

// A reply line of `length` zero bytes with values at offsets.
std::string DataLine(const char* opcode, size_t length, const std::vector<std::pair<size_t, int>>& values) {
  std::vector<int> bytes(length, 0);
  for (const auto& [at, value] : values) bytes[at] = value;
  std::string line = std::string(opcode) + " data";
  char hex[4];
  for (int byte : bytes) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    line += hex;
  }
  return line + "\n";
}

TEST(VendorFamiliesToolTest, SonyWritesByteCountsAndEndsTracksAndSessionByVendorCommands) {
  VendorFamiliesFolder place;
  // The mode data: 2048-byte blocks, next address 0; the same answer gives
  // page 22h's capacity of 74 minutes at bytes 25-27.
  const std::string modeData = DataLine("1a", 152, {{3, 8}, {10, 8}, {25, 74}});
  for (const char* inquiry : {"SONY    CD-R   CDU921S", "SONY    CD-R   CDU948S"}) {
    const bool is948 = std::string(inquiry).find("948") != std::string::npos;
    place.ExpectBurns({inquiry, is948 ? "Dev_Sony948S" : "Dev_Sony920", modeData,
                       {"f5 00 00 00 00 01 00 00 00 00 | none | good",
                        "e1 00 f0 00 00 00 00 00 00 00 | out 61440 | good",
                        "f0 00 00 00 00 01 00 00 00 00 | none | good",
                        "f1 00 00 00 00 00 00 00 01 00 | none | good"}});
  }
}

TEST(VendorFamiliesToolTest, RicohRO1420WritesWithoutAddressAndFixates) {
  VendorFamiliesFolder place;
  place.ExpectBurns({"RICOH   RO-1420", "Dev_RicohRO1420", DataLine("1a", 16, {{3, 8}, {10, 8}}),
                     {"15 00 00 00 1c 00 | out 28 | good", "e6 00 00 00 00 00 01 00 00 00 | none | good",
                      "0a 00 00 00 1e 00 | out 61440 | good", "35 00 00 00 00 00 00 00 00 00 | none | good",
                      "e9 00 00 00 00 00 00 00 09 00 | none | good"}});
  EXPECT_TRUE(place.DiscBeginsWithImage());
}

TEST(VendorFamiliesToolTest, JvcAnnouncesTheTrackWritesItsPregapLinkedAndSendsTheTableAtTheClose) {
  VendorFamiliesFolder place;
  // 2048-byte blocks in the block descriptor, nothing else set.
  const std::string modeData = DataLine("1a", 107, {{3, 8}, {10, 8}});
  place.ExpectBurns({"JVC     XR-W2010", "Dev_JVC2010", modeData,
                     {"b3 00 ff ff ff 6a 00 00 00 96 00 00 | none | good",
                      "2a 00 ff ff ff 6f 00 00 05 80 | out 10240 | good", "e1 00 00 00 00 00 00 00 00 00 00 00",
                      "c2 00 00 00 00 00 00 00 17 00 | out 23 | good", "e3 00 00 00 00 00 00 00 00 00 00 00"}});
  // The track limits come first among the track's commands: no write or
  // sub-code before them.
  const auto lines = place.LogLines();
  for (const std::string& line : lines) {
    if (line.rfind("b3 ", 0) == 0) break;
    EXPECT_NE(line.rfind("2a ", 0), 0u) << line;
    EXPECT_NE(line.rfind("c2 ", 0), 0u) << line;
  }
  // The data pregap: 29 writes of 5 blocks of 2048 bytes from -145.
  EXPECT_EQ(place.Count("2a 00 ff ff ff"), 29);
  // The rest of the family burns the same way and closes with its table.
  struct Row {
    const char* inquiry;
    const char* className;
  };
  for (const Row& row : {Row{"JVC     R2626", "Dev_JVC2020"}, Row{"JVC     XR-W2042", "Dev_JVC2042"},
                         Row{"TEAC    CD-R50S", "Dev_TEAC50S"}, Row{"TEAC    CD-R55S", "Dev_TEAC55S"}}) {
    place.ExpectBurns({row.inquiry, row.className, modeData,
                       {"b3 00 ff ff ff 6a 00 00 00 96 00 00 | none | good", "e1 00 00 00 00 00 00 00 00 00 00 00",
                        "c2 00 00 00 00 00 00 00 17 00 | out 23 | good",
                        "e3 00 00 00 00 00 00 00 00 00 00 00"}});
  }
  // The 56S is written as an MMC recorder: page 05h, the invisible track,
  // WRITE(10) at its address, CLOSE TRACK/SESSION; the disc holds the image.
  place.ExpectBurns({"TEAC    CD-R56S", "Dev_TEAC56S", "",
                     {"15 10 00 00 44 00 | out 68 | good", "52 01 00 00 00 ff 00 00 1c 00 | in 28 | good",
                      "2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good", "35 00 00 00 00 00 00 00 00 00",
                      "5b 00 02 00 00 01 00 00 00 00"}});
  EXPECT_TRUE(place.DiscBeginsWithImage());
}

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
