// Several twl processes on one desktop: a start with commands hands them
// to the running instance and ends with 1; starts without commands, or
// with -n, run as further instances with their own logs.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "PrivateTmp.h"
#include "ProgramFolder.h"
#include "support/FreshProcess.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::NewProgramFolder;
using programtest::StartUntilDone;
using programtest::Stop;
namespace fs = std::filesystem;

namespace {

std::string MakeWav(const std::string& folder) {
  const std::string path = folder + "/x.wav";
  programtest::WriteTone(path, std::chrono::seconds(1));
  return path;
}

// The records of top-level windows in the desktop folder the programs share.
int WindowRecordFiles() {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(std::string(getenv("TWL_DESKTOP")) + "/windows", ignored))
    if (entry.path().extension() == ".win") ++count;
  return count;
}

}  // namespace

TEST(TwlForwarding, ASecondStartHandsItsCommandsToTheRunningInstance) {
  const std::string folder = NewProgramFolder("forward");
  programtest::InstallWavPlayer(folder);
  const std::string wav = MakeWav(twltest::MakeTempDir("media"));
  const pid_t first = StartUntilDone(folder, 0, {}, {"TWL_SOUND_SINK=wav:" + folder + "/sink.wav"});
  const std::string before = programtest::ReadText(folder + "/Log.txt");
  EXPECT_TRUE(Contains(before, "loading last playlist...")) << before;
  // Alone on the desktop, nobody needs its windows' records.
  EXPECT_EQ(WindowRecordFiles(), 0) << "a start alone wrote records of its windows";

  EXPECT_EQ(programtest::Wait(programtest::Start(folder, {"-a", wav, "-p"})), 1);
  EXPECT_GT(WindowRecordFiles(), 0) << "the second start found the first without its records";
  EXPECT_TRUE(programtest::WaitForText(folder + "/Log.txt", "playing 'file://" + wav + "'"))
      << programtest::ReadText(folder + "/Log.txt");
  EXPECT_FALSE(std::filesystem::exists(folder + "/Log1.txt")) << "the second start wrote no log";

  EXPECT_EQ(Stop(first), 0);
  EXPECT_EQ(WindowRecordFiles(), 0) << "records left behind by an exit";
  EXPECT_TRUE(Contains(programtest::ReadText(folder + "/LastPlayList.p4u"), wav))
      << "the last playlist names the file";
}

// A start that adds files does not load the last playlist on top.
TEST(TwlForwarding, FilesOfTheCommandLineKeepTheLastPlayListUnread) {
  const std::string folder = NewProgramFolder("ownfiles");
  const std::string wav = MakeWav(twltest::MakeTempDir("media"));
  const pid_t pid = StartUntilDone(folder, 0, {wav});
  const std::string log = programtest::ReadText(folder + "/Log.txt");
  EXPECT_FALSE(Contains(log, "loading last playlist")) << log;
  EXPECT_EQ(Stop(pid), 0);
  EXPECT_TRUE(Contains(programtest::ReadText(folder + "/LastPlayList.p4u"), wav));
}

// Without $TWL_DESKTOP and $XDG_RUNTIME_DIR the desktop folder is
// /tmp/twl-desktop-<uid>. When another user placed that name first (a
// link to a folder of theirs, their own folder, a folder open to
// everyone), a start leaves it alone, says so, and uses a private folder
// of its own, where a second start still finds the first and hands it its
// commands. (Another user's folder needs root to make.) The private /tmp
// needs a process without threads, and stays the process's: the case runs
// in a process of its own.
TEST(TwlForwarding, AnUnsafeDesktopFolderUnderTmpIsPassedOverAndStartsStillForward) {
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  ASSERT_EQ(programtest::GivePrivateTmp(), "");
  unsetenv("TWL_DESKTOP");
  unsetenv("XDG_RUNTIME_DIR");
  const std::string preferred = "/tmp/twl-desktop-" + std::to_string(getuid());
  const std::string elsewhere = "/tmp/elsewhere";
  const struct {
    const char* behaviour;
    std::function<void()> make;
    std::string watched;  // must stay empty
    bool needsRoot = false;
  } rows[] = {
      {"a link to another folder",
       [&] {
         fs::create_directory(elsewhere);
         fs::create_directory_symlink(elsewhere, preferred);
       },
       elsewhere},
      {"a folder open to everyone",
       [&] {
         fs::create_directory(preferred);
         fs::permissions(preferred, fs::perms::all);
       },
       preferred},
      {"another user's folder",
       [&] {
         fs::create_directory(preferred);
         fs::permissions(preferred, fs::perms::owner_all);
         ASSERT_EQ(chown(preferred.c_str(), 12345, 12345), 0);
       },
       preferred, true},
  };
  const std::string wav = MakeWav(twltest::MakeTempDir("media"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.behaviour);
    if (row.needsRoot && geteuid() != 0) continue;
    for (const auto& entry : fs::directory_iterator("/tmp"))
      if (entry.path().filename().string().rfind("twl-desktop-", 0) == 0 || entry.path() == elsewhere)
        fs::remove_all(entry.path());
    row.make();
    const std::string folder = NewProgramFolder("unsafedesktop");
    programtest::InstallWavPlayer(folder);
    const pid_t first = StartUntilDone(folder, 0, {}, {"TWL_SOUND_SINK=null"});
    EXPECT_EQ(programtest::Wait(programtest::Start(folder, {"-a", wav, "-p"})), 1) << "the second start forwarded";
    EXPECT_TRUE(programtest::WaitForText(folder + "/Log.txt", "playing 'file://" + wav + "'"))
        << programtest::ReadText(folder + "/Log.txt");
    EXPECT_EQ(Stop(first), 0);
    EXPECT_TRUE(fs::is_empty(row.watched)) << "nothing is made there";
    EXPECT_TRUE(Contains(programtest::ReadText(folder + "/stderr.txt"), preferred + " is not a private folder"))
        << programtest::ReadText(folder + "/stderr.txt");
  }
}

TEST(TwlInstances, NewInstancesTakeTheNumberAfterTheHighest) {
  const std::string folder = NewProgramFolder("instances");
  const pid_t zero = StartUntilDone(folder, 0, {});
  const pid_t one = StartUntilDone(folder, 1, {"-n", "-z", "-q"});
  const std::string log1 = programtest::ReadText(folder + "/Log1.txt");
  EXPECT_TRUE(Contains(log1, "started (instance 1)")) << log1;
  EXPECT_TRUE(Contains(log1, "Invalid command line argument: unknown command: -q\r\n")) << log1;
  EXPECT_TRUE(Contains(log1, "PERFORMANCE: load plugins = ")) << log1;
  EXPECT_TRUE(Contains(log1, "PERFORMANCE: complete start initialization = ")) << log1;
  EXPECT_FALSE(Contains(programtest::ReadText(folder + "/Log.txt"), "PERFORMANCE")) << "-z is per start";

  const pid_t two = StartUntilDone(folder, 2, {});
  EXPECT_EQ(Stop(one), 0);
  const pid_t three = StartUntilDone(folder, 3, {});
  EXPECT_TRUE(Contains(programtest::ReadText(folder + "/Log3.txt"), "started (instance 3)"));
  for (pid_t pid : {zero, two, three}) EXPECT_EQ(Stop(pid), 0);
}
