// The entries an album does not take, each with its reason: missing and
// empty files as always, and names that are no file to copy (a folder, a
// named pipe, a device behind a link, a link in a loop), looked at without
// being opened. The track count leaves them all out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kilnar/app/playlists/M3uPlaylist.h"
#include "PlaylistFixtures.h"

namespace {

using playlistfixtures::MakeMedia;

TEST(LeftOutEntries, EachEntryNotTakenIsNamedWithItsReason) {
  const std::string folder = twltest::MakeTempDir("leftout");
  const std::string good = MakeMedia(folder + "/good.mp3", 1000);
  twltest::WriteFile(folder + "/empty.mp3", "");
  ASSERT_EQ(mkfifo((folder + "/pipe.mp3").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.mp3").c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", (folder + "/random.mp3").c_str()), 0);
  ASSERT_EQ(symlink((folder + "/loop2.mp3").c_str(), (folder + "/loop1.mp3").c_str()), 0);
  ASSERT_EQ(symlink((folder + "/loop1.mp3").c_str(), (folder + "/loop2.mp3").c_str()), 0);
  ASSERT_EQ(symlink((folder + "/nowhere.mp3").c_str(), (folder + "/dangling.mp3").c_str()), 0);
  ASSERT_EQ(mkdir((folder + "/x.mp3").c_str(), 0755), 0);
  struct Row {
    const char* name;
    const char* reason;  // nullptr: taken
  };
  const Row rows[] = {
      {"good.mp3", nullptr},
      {"missing.mp3", "not found"},
      {"empty.mp3", "empty"},
      {"pipe.mp3", "not a file (a named pipe, socket or device)"},
      {"zero.mp3", "not a file (a named pipe, socket or device)"},
      {"random.mp3", "not a file (a named pipe, socket or device)"},
      {"loop1.mp3", "a link that leads round in a loop"},
      {"dangling.mp3", "not found"},
      {"x.mp3", "a folder"},
      // Each time the playlist names it.
      {"pipe.mp3", "not a file (a named pipe, socket or device)"},
      {"good.mp3", nullptr},
  };
  std::string lines = "#EXTM3U\n\n";
  std::vector<LeftOutEntry> expected;
  for (const Row& row : rows) {
    lines += std::string(row.name) + "\n";
    if (row.reason) expected.push_back({folder + "/" + row.name, row.reason});
  }
  const std::string list = folder + "/list.m3u";
  twltest::WriteFile(list, lines);
  const M3uPlaylist album(list);
  EXPECT_EQ(album.GetAllCount(), 2);
  EXPECT_EQ(album.GetUniqueCount(), 1);
  EXPECT_EQ(album.GetUniqueEntry(0), good);
  const std::vector<LeftOutEntry>& leftOut = album.GetLeftOut();
  EXPECT_EQ(album.GetLeftOutCount(), expected.size());
  ASSERT_EQ(leftOut.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(leftOut[i].path, expected[i].path) << i;
    EXPECT_EQ(leftOut[i].reason, expected[i].reason) << expected[i].path;
  }
}

// A crafted playlist may name a missing file millions of times: the first
// thousand entries are kept with their paths, the rest only counted.
TEST(LeftOutEntries, OnlyTheFirstThousandAreKept) {
  const std::string folder = twltest::MakeTempDir("leftoutmany");
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "gone.mp3\n";
  const std::string list = folder + "/list.m3u";
  twltest::WriteFile(list, lines);
  const M3uPlaylist album(list);
  EXPECT_EQ(album.GetAllCount(), 0);
  EXPECT_EQ(album.GetLeftOutCount(), 100000u);
  ASSERT_EQ(album.GetLeftOut().size(), CdPlaylist::kMostLeftOutNamed);
  EXPECT_EQ(album.GetLeftOut().back().path, folder + "/gone.mp3");
}

}  // namespace
