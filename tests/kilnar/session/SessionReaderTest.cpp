// The session reader in this process on a stand-in disc that serves an
// image's bytes: a whole image reads under both schemes, and an image cut
// short anywhere fails with a code instead of reading past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/session/SessionDiscStandIn.h"
#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

// genisoimage's image of Zeta/z1.mp3 and alpha/a1.mp3, from its first
// volume descriptor on.
std::string ForeignSessionBytes() {
  const std::string folder = twltest::MakeTempDir("foreign");
  twltest::RunCommand("mkdir -p " + Quoted(folder + "/tree/Zeta") + " " + Quoted(folder + "/tree/alpha"));
  twltest::WriteFile(folder + "/tree/Zeta/z1.mp3", PatternBytes(5000, 91));
  twltest::WriteFile(folder + "/tree/alpha/a1.mp3", PatternBytes(7000, 92));
  EXPECT_EQ(twltest::RunCommand("genisoimage -quiet -J -o " + Quoted(folder + "/first.iso") + " " +
                                Quoted(folder + "/tree")),
            0);
  return twltest::ReadFile(folder + "/first.iso").substr(16 * 2048);
}

void CollectFiles(const FileNode& folder, std::vector<const FileNode*>& files) {
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    const auto& node = static_cast<const FileNode&>(*folder.GetChild(i));
    if (node.IsFolder())
      CollectFiles(node, files);
    else
      files.push_back(&node);
  }
}

// The files below the root (none without one), depth first.
std::vector<const FileNode*> FilesOf(const FileNode* root) {
  std::vector<const FileNode*> files;
  if (root) CollectFiles(*root, files);
  return files;
}

uint16_t ReadWith(const std::string& bytes, uint16_t scheme, IsoTrack& image) {
  SessionDiscStandIn disc(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  BurnJob job;
  job.SetNameScheme(scheme);
  return job.ReadSessionTree(&disc, &image) ? 0 : job.GetErrorCode();
}

TEST(SessionReaderTest, AWholeSessionReadsAndACutOneFailsWithItsCode) {
  const std::string bytes = ForeignSessionBytes();
  ASSERT_GT(bytes.size(), 4u * 2048);
  for (const uint16_t scheme : {uint16_t{1}, uint16_t{2}}) {
    IsoTrack image;
    ASSERT_EQ(ReadWith(bytes, scheme, image), 0) << scheme;
    const FileNode* root = image.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetCount(), 2u);
    EXPECT_EQ(image.GetNameMode(), scheme == 1 ? 5 : 4);
  }
  // Cut after the descriptors, in the tables, in the directories. Files
  // read before the cut still have Joliet names.
  for (size_t blocks = 1; blocks * 2048 < bytes.size(); ++blocks) {
    IsoTrack image;
    const uint16_t code = ReadWith(bytes.substr(0, blocks * 2048), 1, image);
    SCOPED_TRACE(blocks);
    EXPECT_TRUE(code == BurnJob::kErrorMissing || code == BurnJob::kErrorNoDescriptor || code == 0) << code;
    for (const FileNode* file : FilesOf(image.GetRoot())) EXPECT_FALSE(file->GetNames().GetJolietName().empty());
  }
  IsoTrack image;
  EXPECT_EQ(ReadWith(std::string(2048, '\0'), 1, image), BurnJob::kErrorNoDescriptor);
}

// A Joliet directory that lists no record for one of its ISO files (its
// record's length byte zeroed ends the block): that file keeps the Joliet
// name of its ISO identifier, the other folder's file gets its own.
TEST(SessionReaderTest, AFileWithoutAJolietRecordKeepsTheNameOfItsIsoRecord) {
  std::string bytes = ForeignSessionBytes();
  const std::string z1{'\0', 'z', '\0', '1', '\0', '.', '\0', 'm', '\0', 'p', '\0', '3'};
  const size_t at = bytes.find(z1);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GE(at, 33u);
  ASSERT_EQ(bytes.find(z1, at + 1), std::string::npos) << "one Joliet record names z1.mp3";
  bytes[at - 33] = '\0';
  IsoTrack image;
  ASSERT_EQ(ReadWith(bytes, 1, image), 0);
  std::vector<std::string> names;
  for (const FileNode* file : FilesOf(image.GetRoot())) names.push_back(file->GetNames().GetJolietText());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Z1.MP3_1", "a1.mp3"}));
}

}  // namespace
}  // namespace kilnartest
