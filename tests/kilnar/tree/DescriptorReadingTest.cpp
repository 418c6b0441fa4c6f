// An earlier session's volume descriptors taken over by the ISO track:
// those genisoimage writes (primary and Joliet), the Joliet label's
// sixteen characters and nothing after them, and sectors that are no
// descriptor or name a block size the writer cannot use.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/LogicalBlockSize.h"
#include "support/TestPaths.h"

namespace {

// Cuts one 2048-byte sector out of the image. substr throws when the sector starts past the end
// and returns fewer bytes when the image ends within it, so callers need an image that is long
// enough.
std::vector<uint8_t> SectorOf(const std::string& image, size_t sector) {
  const std::string bytes = image.substr(sector * 2048, 2048);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(DescriptorReadingTest, GenisoimageDescriptorsAreTakenOver) {
  const std::string folder = twltest::MakeTempDir("tree");
  twltest::WriteFile(folder + "/song.txt", "la la");
  const std::string image = twltest::SandboxDir() + "/old.iso";
  ASSERT_EQ(twltest::RunCommand("genisoimage -quiet -J -V 'OLD SESSION' -publisher 'THE PUBLISHER' -p PREPARER "
                                "-A 'SOME APPLICATION' -o '" + image + "' '" + folder + "'"),
            0);
  const std::string bytes = twltest::ReadFile(image);
  // Sectors 16 and 17 are read below, so 18 whole sectors must be there; SectorOf would throw on a
  // shorter image.
  ASSERT_GE(bytes.size(), 18u * 2048);
  IsoTrack track;
  ASSERT_TRUE(track.ReadPrimaryDescriptor(SectorOf(bytes, 16)));
  EXPECT_EQ(track.GetTexts().label, "OLD SESSION");
  EXPECT_EQ(track.GetTexts().publisher, "THE PUBLISHER");
  EXPECT_EQ(track.GetTexts().preparer, "PREPARER");
  EXPECT_EQ(track.GetTexts().application, "SOME APPLICATION");
  EXPECT_EQ(track.GetVolumeSpaceSize(), bytes.size() / 2048);
  // The root's path table record is 8 fixed bytes, a one-byte identifier and one pad byte: 10 in
  // all.
  EXPECT_EQ(track.GetPathTableSize(), 10u) << "the root's record alone";
  EXPECT_GT(track.GetPathTableSector(), 16u);
  EXPECT_EQ(GetLogicalBlockSize(), 2048);

  // Read into the same track, so the label and publisher must come out the same again, now from
  // two-byte characters.
  ASSERT_TRUE(track.ReadJolietDescriptor(SectorOf(bytes, 17)));
  EXPECT_EQ(track.GetTexts().label, "OLD SESSION");
  EXPECT_EQ(track.GetTexts().publisher, "THE PUBLISHER");
  EXPECT_GT(track.GetJolietPathTableSector(), track.GetPathTableSector());
  EXPECT_FALSE(track.ReadJolietDescriptor(SectorOf(bytes, 16))) << "the primary one is no Joliet descriptor";
}

TEST(DescriptorReadingTest, TheJolietLabelEndsAfterSixteenCharacters) {
  std::vector<uint8_t> sector(2048, 0);
  sector[0] = 2;
  std::copy_n("CD001", 5, sector.begin() + 1);
  // The block size in little-endian order: 0x00, 0x08 is 0x0800, or 2048. Without it the sector
  // would be refused.
  sector[128] = 0x00;
  sector[129] = 0x08;
  const std::string label = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 26 characters, 10 past the field
  // Joliet stores the high byte first, and it stays zero here. Letter i lands in byte 41 + 2 * i:
  // P, the sixteenth, in byte 71, the last of the 32-byte field, and Q already in byte 73.
  for (size_t i = 0; i < label.size(); ++i) sector[40 + 2 * i + 1] = static_cast<uint8_t>(label[i]);
  IsoTrack track;
  ASSERT_TRUE(track.ReadJolietDescriptor(sector));
  EXPECT_EQ(track.GetTexts().label, "ABCDEFGHIJKLMNOP");
}

TEST(DescriptorReadingTest, SectorsThatAreNoUsableDescriptorAreRefused) {
  const std::string folder = twltest::MakeTempDir("tree");
  const std::string image = twltest::SandboxDir() + "/plain.iso";
  ASSERT_EQ(twltest::RunCommand("genisoimage -quiet -V KEPT -o '" + image + "' '" + folder + "'"), 0);
  const std::vector<uint8_t> primary = SectorOf(twltest::ReadFile(image), 16);
  IsoTrack track;
  ASSERT_TRUE(track.ReadPrimaryDescriptor(primary));
  // Each row changes one byte of a good descriptor. Byte 3 turns CD001 into CDX01, and byte 129 is
  // the high half of the block size, so 0x10 there makes 0x1000, or 4096.
  const struct {
    const char* what;
    size_t at;
    uint8_t value;
  } damages[] = {{"another identifier", 3, 'X'}, {"block size 0", 129, 0}, {"block size 4096", 129, 0x10},
                 {"another type", 0, 3}};
  for (const auto& damage : damages) {
    std::vector<uint8_t> sector = primary;
    sector[damage.at] = damage.value;
    // Byte 41 is the label's second character, so a reader that stored the label before its checks
    // would show KYPT.
    sector[41] = 'Y';  // a label that must not be taken
    EXPECT_FALSE(track.ReadPrimaryDescriptor(sector)) << damage.what;
    EXPECT_EQ(track.GetTexts().label, "KEPT") << damage.what;
  }
  EXPECT_FALSE(track.ReadPrimaryDescriptor(std::vector<uint8_t>(100, 1))) << "a short sector";
  // The block size is kept outside the track, so a refused 0 or 4096 must not have been left
  // there.
  EXPECT_EQ(GetLogicalBlockSize(), 2048);
}

}  // namespace
