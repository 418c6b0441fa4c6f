// What a burn does with the files its playlist names: a file the user may
// not read ends the burn before anything is written to the disc, in either
// mode, naming the file; entries that are no file to copy (a named pipe, a
// device behind a link, a link in a loop, a folder) are never opened and
// each is named, with the missing and the empty ones, before the result
// and in Kilnar's log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kilnar/OwnProgramFolder.h"
#include "kilnar/UnreadableFile.h"
#include "kilnar/burn/BurnFolder.h"
#include "kilnar/recorder/files/ProgramFolder.h"

namespace kilnartest {
namespace {

std::string FinalStatusLine(const std::string& output) {
  const auto statuses = LinesStarting(output, "status ");
  return statuses.empty() ? std::string() : statuses.back();
}

TEST(AlbumEntriesTest, AFileThatCannotBeReadEndsTheBurnBeforeTheDiscIsWritten) {
  for (const std::string mode : {"", "--image-file "}) {
    SCOPED_TRACE(mode);
    BurnFolder place;
    const std::string a = place.AddMedia("a.mp3", 1500000, 3);
    const std::string b = place.AddMedia("sub/b.mp3", 1500000, 4);
    place.WritePlaylist({a, b});
    std::string output, error;
    int status = 0;
    {
      const UnreadableFile locked(b);
      ASSERT_TRUE(locked.Holds());
      status = place.Burn(mode + "--simulation 0 --installer 0 -n Rock", output, error);
    }
    EXPECT_NE(status, 0);
    // Access denied, the system's code of the failed open.
    EXPECT_EQ(LastLine(output), "burn failed 5") << output << error;
    EXPECT_EQ(FinalStatusLine(output), "status The source " + b + " cannot be opened for reading.") << output;
    EXPECT_EQ(place.CountLogged(kWrite12), 0);
    EXPECT_EQ(place.CountLogged(kModeSelect10), 0);
    EXPECT_EQ(place.CountLogged(kCloseTrackSession), 0);
    // The disc was not touched: readable again, the album burns on it.
    ASSERT_EQ(place.Burn(mode + "--simulation 0 --installer 0 -n Rock", output, error), 0) << output << error;
    ASSERT_TRUE(place.Extract());
    EXPECT_TRUE(place.Same(b, place.extracted + "/Rock/b.mp3"));
  }
}

TEST(AlbumEntriesTest, EntriesLeftOutAreNamedBeforeTheResultAndInKilnarsLog) {
  // Kilnar's log beside the program is this case's alone.
  if (!twltest::InFreshProcess()) return ExpectPassInOwnProgramFolder();
  BurnFolder place;
  const std::string good = place.AddMedia("good.mp3", 2200000, 5);
  twltest::WriteFile(place.media + "/empty.mp3", "");
  ASSERT_EQ(mkfifo((place.media + "/pipe.mp3").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (place.media + "/zero.mp3").c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", (place.media + "/random.mp3").c_str()), 0);
  ASSERT_EQ(symlink((place.media + "/loop.mp3").c_str(), (place.media + "/loop.mp3").c_str()), 0);
  ASSERT_EQ(mkdir((place.media + "/x.mp3").c_str(), 0755), 0);
  struct Row {
    const char* name;
    const char* reason;
  };
  const Row rows[] = {
      {"pipe.mp3", "not a file (a named pipe, socket or device)"},
      {"zero.mp3", "not a file (a named pipe, socket or device)"},
      {"good.mp3", nullptr},
      {"random.mp3", "not a file (a named pipe, socket or device)"},
      {"loop.mp3", "a link that leads round in a loop"},
      {"x.mp3", "a folder"},
      {"missing.mp3", "not found"},
      {"empty.mp3", "empty"},
  };
  std::string lines;
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    const std::string path = place.media + "/" + row.name;
    lines += path + "\n";
    if (row.reason) expected.push_back(std::string("entry left out, ") + row.reason + ": " + path);
  }
  // A playlist may name any number of them: past the first thousand only
  // their number is said.
  for (int i = 0; i < 1000; ++i) {
    lines += place.media + "/gone.mp3\n";
    if (expected.size() < 1000) expected.push_back("entry left out, not found: " + place.media + "/gone.mp3");
  }
  expected.push_back("entries left out beyond these: 7");
  place.playlist = place.folder + "/x.m3u";
  twltest::WriteFile(place.playlist, lines);
  const std::string log = ProgramFolder() + "KilnarLog.txt";
  const size_t logged = twltest::ReadFile(log).size();
  std::string output, error;
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --autorun 0 -n Rock", output, error), 0) << output << error;
  EXPECT_EQ(LinesStarting(output, "entr"), expected) << output;
  EXPECT_LT(output.rfind("entries left out beyond these: "), output.find("status ")) << output;
  std::string inLog;
  for (const std::string& line : expected) inLog += line + "\n";
  EXPECT_EQ(twltest::ReadFile(log).substr(logged), inLog);
  EXPECT_EQ(place.Find(), "'/CDPLAYLIST.P4U'\n'/Rock/Rock.M3U'\n'/Rock/good.mp3'\n") << place.Find();
  ASSERT_TRUE(place.Extract());
  EXPECT_TRUE(place.Same(good, place.extracted + "/Rock/good.mp3"));
  // The copy on the CD lists the one file taken.
  EXPECT_EQ(twltest::ReadFile(place.extracted + "/Rock/Rock.M3U"), "good.mp3\r\n");
}

}  // namespace
}  // namespace kilnartest
