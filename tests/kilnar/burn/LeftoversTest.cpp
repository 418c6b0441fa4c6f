// What runs of the burner killed while they burned leave in the temporary
// folder (their image file, their playlist copies, their folder) is
// removed by the next start; what a live run or anyone else keeps there
// stays.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

#include "kilnar/app/RunFolder.h"
#include "kilnar/burn/BurnFolder.h"
#include "support/Polls.h"

namespace kilnartest {
namespace {

std::string TemporaryFolder() { return std::getenv("TMPDIR"); }

// The names in the temporary folder that begin with "kilnar-".
std::set<std::string> RunFolderNames() {
  std::set<std::string> names;
  if (DIR* dir = opendir(TemporaryFolder().c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind("kilnar-", 0) == 0) names.insert(entry->d_name);
    closedir(dir);
  }
  return names;
}

void MakeOld(const std::string& path) {
  const timeval old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  lutimes(path.c_str(), old);
}

// The run folders are looked for in the temporary folder the whole process
// shares; what a case leaves there on purpose (others' folders, files and
// links the start must keep) goes with the case. A link goes, not what it
// names.
class LeftoversTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    for (const std::string& name : RunFolderNames())
      std::filesystem::remove_all(TemporaryFolder() + "/" + name, ignored);
  }
};

TEST_F(LeftoversTest, OnlyFoldersOfRunsThatDiedAreRemoved) {
  const std::string temporary = TemporaryFolder();
  const std::string elsewhere = twltest::MakeTempDir("elsewhere");
  twltest::WriteFile(elsewhere + "/keep.txt", "kept");
  struct Row {
    const char* name;
    const char* why;
    bool removed;
  };
  const Row rows[] = {
      {"kilnar-DEAD01", "a run's folder whose lock nobody holds, with its image and copies", true},
      {"kilnar-OLD001", "an old empty folder without its owner file", true},
      {"kilnar-NEW001", "an empty folder without its owner file made just now", false},
      {"kilnar-FULL01", "an old folder of files without its owner file", false},
      {"kilnar-LINK01", "a link to a folder", false},
      {"kilnar-FILE01", "a file", false},
      {"kilnar-LONGER1", "another name", false},
  };
  twltest::RunCommand("mkdir " + Quoted(temporary + "/kilnar-DEAD01") + " " + Quoted(temporary + "/kilnar-OLD001") +
                      " " + Quoted(temporary + "/kilnar-NEW001") + " " + Quoted(temporary + "/kilnar-FULL01") + " " +
                      Quoted(temporary + "/kilnar-LONGER1"));
  for (const char* name : {".owner", "IMG1A2B.tmp", "Rock.P4U", "CDPLAYLIST.P4U"})
    twltest::WriteFile(temporary + "/kilnar-DEAD01/" + name, "");
  twltest::WriteFile(temporary + "/kilnar-FULL01/notes.txt", "mine");
  twltest::WriteFile(temporary + "/kilnar-LONGER1/.owner", "");
  twltest::WriteFile(temporary + "/kilnar-FILE01", "a file");
  ASSERT_EQ(symlink(elsewhere.c_str(), (temporary + "/kilnar-LINK01").c_str()), 0);
  for (const char* name : {"kilnar-OLD001", "kilnar-FULL01"}) MakeOld(temporary + "/" + name);
  RunFolder live;
  ASSERT_TRUE(live.Make());
  twltest::WriteFile(live.GetPath() + "/IMG0001.tmp", "live");

  RemoveDeadRunFolders();
  const std::set<std::string> left = RunFolderNames();
  for (const Row& row : rows) EXPECT_EQ(left.count(row.name) == 0, row.removed) << row.why;
  EXPECT_EQ(twltest::ReadFile(live.GetPath() + "/IMG0001.tmp"), "live");
  EXPECT_EQ(twltest::ReadFile(elsewhere + "/keep.txt"), "kept");
  EXPECT_EQ(twltest::ReadFile(temporary + "/kilnar-FULL01/notes.txt"), "mine");
}

// A burn killed while its session is closed leaves its image and its
// folder; the next burn's start removes them, and its own go with it.
TEST_F(LeftoversTest, AKilledBurnsImageAndFolderGoAtTheNextStart) {
  BurnFolder place;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 31)});
  const std::string pidFile = place.folder + "/pid";
  // The real clock: closing the session waits its two minutes.
  ASSERT_EQ(twltest::RunCommand(place.Environment() + "'" + twltest::ProgramPath("kilnartool") +
                                "' burn --simulation 0 --installer 0 --image-file -n Rock -p " +
                                Quoted(place.playlist) + " >/dev/null 2>&1 & echo $! > " + Quoted(pidFile)),
            0);
  const bool closing = twltest::PollUntil([&] { return place.CountLogged(kCloseTrackSession) > 0; }, twltest::kPatience,
                                          std::chrono::milliseconds(100));
  const pid_t burner = std::stoi(twltest::ReadFile(pidFile));
  kill(burner, SIGKILL);
  ASSERT_TRUE(closing) << "the burn never reached the session's close";
  std::set<std::string> left;
  twltest::PollUntil([&] { return !(left = RunFolderNames()).empty(); }, std::chrono::seconds(10),
                     std::chrono::milliseconds(100));
  ASSERT_FALSE(left.empty());
  // Its playlist copies and its image, each in a folder of the run's.
  std::string files;
  twltest::RunCommand("cd " + Quoted(TemporaryFolder()) + " && ls kilnar-*/", &files);
  EXPECT_NE(files.find("IMG"), std::string::npos) << files;
  EXPECT_NE(files.find("Rock.P4U"), std::string::npos) << files;

  std::string output, error;
  EXPECT_EQ(place.BurnStarted("--simulation 1 --installer 0 -n Jazz", output, error), 0) << output << error;
  EXPECT_EQ(RunFolderNames(), std::set<std::string>());
}

}  // namespace
}  // namespace kilnartest
