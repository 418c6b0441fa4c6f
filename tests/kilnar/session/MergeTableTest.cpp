// The merge of a new session's tree into the last session's, name by
// name: folders merge, files replace or are renamed, and scheme 0's ten
// numbered names end cleanly when all are taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"

namespace {

// "f:NAME:SIZE" or "d:NAME" entries of a root folder.
std::unique_ptr<IsoTrack> TrackOf(int mode, const std::vector<std::string>& entries, bool fromDisc) {
  auto track = std::make_unique<IsoTrack>();
  track->SetNameMode(mode);
  std::unique_ptr<Node> root = std::make_unique<FileNode>();
  // The raw pointer is taken before AddChild receives the owning one; the loop below fills the
  // root folder through it.
  auto* folder = static_cast<FileNode*>(root.get());
  EXPECT_TRUE(track->AddChild(root));
  for (const std::string& entry : entries) {
    const bool isFolder = entry[0] == 'd';
    // The search starts at 2 to pass the colon after the type letter. In "f:a.mp3:1" it finds
    // position 7, so the name is the five characters from 2 and the size is 1. A folder has no
    // second colon and its name runs to the end; a file entry must have a size, or stoul throws.
    const size_t colon = entry.find(':', 2);
    const std::string name = entry.substr(2, colon == std::string::npos ? std::string::npos : colon - 2);
    const uint32_t size = isFolder ? 0 : static_cast<uint32_t>(std::stoul(entry.substr(colon + 1)));
    auto node = std::make_unique<FileNode>("/nowhere/" + name, isFolder, size);
    node->SetFromDisc(fromDisc);
    std::unique_ptr<Node> made = std::move(node);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(folder->AddChild(made)) << entry;
  }
  return track;
}

// The root's entries as "f:NAME:SIZE" / "d:NAME", names as the scheme
// shows them, in the folder's order.
std::vector<std::string> EntriesOf(const IsoTrack& track, bool joliet) {
  std::vector<std::string> entries;
  const FileNode* root = track.GetRoot();
  for (size_t i = 0; i < root->GetCount(); ++i) {
    // The cast relies on the children being FileNodes, as TrackOf makes them.
    const auto* node = static_cast<const FileNode*>(root->GetChild(i));
    const std::string name = joliet ? node->GetNames().GetJolietText() : node->GetIsoName();
    entries.push_back(node->IsFolder() ? "d:" + name : "f:" + name + ":" + std::to_string(node->GetSize()));
  }
  return entries;
}

struct MergeCase {
  const char* why;
  uint16_t scheme;
  bool replace;
  std::vector<std::string> old;
  std::vector<std::string> added;
  std::vector<std::string> merged;
};

TEST(MergeTableTest, NamesFoundInBothSessionsAreMergedReplacedOrRenamed) {
  // The expected lists also fix the order of the entries. Numbering begins at 2 and passes over
  // taken names, so with Lied(2).mp3 present the new file becomes Lied(3).mp3. Replacing applies
  // between files: a folder that meets a file of its name is numbered even with replace on. Under
  // scheme 0 the digit has to fit into eight characters, so LONGNAME becomes LONGNAM2.
  const MergeCase cases[] = {
      {"replace on leaves only the new file", 2, true, {"f:a.mp3:1"}, {"f:a.mp3:2"}, {"f:a.mp3:2"}},
      {"replace off keeps both, the new one numbered", 2, false, {"f:a.mp3:1"}, {"f:a.mp3:2"},
       {"f:a(2).mp3:2", "f:a.mp3:1"}},
      {"a new folder beside an old file of its name", 2, false, {"f:Album 01:5"}, {"d:Album 01"},
       {"d:Album 01(2)", "f:Album 01:5"}},
      {"a new folder beside an old file, replace on", 2, true, {"f:Album 01:5"}, {"d:Album 01"},
       {"d:Album 01(2)", "f:Album 01:5"}},
      {"Joliet names under scheme 1", 1, false, {"f:Lied.mp3:1", "f:Lied(2).mp3:1"}, {"f:Lied.mp3:2"},
       {"f:Lied.mp3:1", "f:Lied(2).mp3:1", "f:Lied(3).mp3:2"}},
      {"scheme 0 cuts a long base to seven characters", 0, false, {"f:LONGNAME.MP3:1"}, {"f:LONGNAME.MP3:2"},
       {"f:LONGNAM2.MP3:2", "f:LONGNAME.MP3:1"}},
      {"new entries are added", 2, false, {"d:Rock"}, {"d:Jazz", "f:CDPLAYLIST.P4U:9"},
       {"d:Jazz", "d:Rock", "f:CDPLAYLIST.P4U:9"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.why);
    // The tracks' name mode and the job's scheme are set separately, so this choice keeps them in
    // step: scheme 0 goes with mode 1, scheme 1 with 5 and scheme 2 with 4.
    const int mode = c.scheme == 0 ? 1 : c.scheme == 1 ? 5 : 4;
    BurnJob job;
    job.SetNameScheme(c.scheme);
    auto old = TrackOf(mode, c.old, true);
    auto added = TrackOf(mode, c.added, false);
    ASSERT_TRUE(job.MergeSessions(old.get(), added.get(), c.replace)) << job.GetErrorCode();
    // The merge puts its result into the old track, so that is the one read back.
    EXPECT_EQ(EntriesOf(*old, c.scheme == 1), c.merged);
  }
}

TEST(MergeTableTest, SchemeZeroEndsWhenItsTenNamesAreTaken) {
  std::vector<std::string> taken{"f:A.MP3:1"};
  // With A.MP3 itself and A0.MP3 to A9.MP3 on the disc, no single digit is left for the new A.MP3.
  for (int digit = 0; digit <= 9; ++digit) taken.push_back("f:A" + std::to_string(digit) + ".MP3:1");
  BurnJob job;
  job.SetNameScheme(0);
  auto old = TrackOf(1, taken, true);
  auto added = TrackOf(1, {"f:A.MP3:2"}, false);
  EXPECT_FALSE(job.MergeSessions(old.get(), added.get(), false));
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorMissing);

  // One free digit is found.
  taken.pop_back();
  // Only A9.MP3, the last name put in, is free now. Both tracks are built anew, so nothing from
  // the failed merge carries over, while the same job is used again.
  auto fewer = TrackOf(1, taken, true);
  auto again = TrackOf(1, {"f:A.MP3:2"}, false);
  EXPECT_TRUE(job.MergeSessions(fewer.get(), again.get(), false));
}

TEST(MergeTableTest, TreesThatAreNotOneRootFolderAreRefused) {
  BurnJob job;
  // This track has a root folder without entries, whereas the plain IsoTrack below has no root at
  // all. A missing track is told apart from a wrong tree by its error code.
  auto old = TrackOf(4, {}, true);
  IsoTrack empty;
  EXPECT_FALSE(job.MergeSessions(old.get(), &empty, false));
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorMergeTree);
  EXPECT_FALSE(job.MergeSessions(nullptr, old.get(), false));
  EXPECT_EQ(job.GetErrorCode(), BurnJob::kErrorMissing);
}

}  // namespace
