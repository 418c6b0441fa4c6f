// Kilnar's start: the resource library beside the program takes over the
// texts it holds, the program folder becomes the current folder, and only
// a command line brings the burn job with its recorder.
#include <gtest/gtest.h>
#include <twlwin/testing_recorder.h>
#include <twlwin/testing_user.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "kilnar/OwnProgramFolder.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/start/BurnerApp.h"
#include "kilnar/app/start/KilnarStrings.h"
#include "support/TestPaths.h"

namespace {

// The main dialog the start runs is closed as soon as it shows.
void CALLBACK CloseAtOnce(HWND dialog, void*) { PostMessageA(dialog, WM_CLOSE, 0, 0); }

std::string CurrentFolder() {
  char folder[PATH_MAX] = {};
  return getcwd(folder, sizeof folder) ? std::string(folder) + "/" : std::string();
}

// The start makes the program folder the current folder, and the recorder,
// its switches, the dialog script and the clock are the process's: each
// case leaves them as it found them.
class BurnerAppTest : public ::testing::Test {
 protected:
  void SetUp() override { startFolder = CurrentFolder(); }
  void TearDown() override {
    unsetenv("TWL_RECORDER");
    unsetenv("TWL_RECORDER_FAULTS");
    TwlTestRecorderReset();
    TwlTestSetDialogScript(nullptr, nullptr);
    TwlTestSleepAdvancesClock(FALSE);
    TwlTestUseManualClock(FALSE);
    if (!startFolder.empty()) {
      EXPECT_EQ(chdir(startFolder.c_str()), 0);
    }
  }

  std::string startFolder;
};

TEST_F(BurnerAppTest, ResourceLibraryTextsTakeOverWhileItIsLoaded) {
  EXPECT_EQ(LoadKilnarString(106), "Keinen unterstützten Brenner gefunden");
  {
    CBurnerApp app;
    EXPECT_FALSE(app.InitInstance(""));
    ASSERT_NE(app.GetResourceLibrary(), nullptr);
    EXPECT_EQ(LoadKilnarString(106), "No supported recorder found");
    EXPECT_EQ(LoadKilnarString(107), "Kilnar Media CD");
    // A number the library lacks comes from the program's own table.
    EXPECT_EQ(LoadKilnarString(109), "Es ist kein Verzeichnisname angegeben!!! ");
    EXPECT_EQ(CurrentFolder(), CBurnerApp::GetProgramFolder());
    // Nothing to burn: no job.
    EXPECT_EQ(app.GetBurnJob(), nullptr);
  }
  EXPECT_EQ(LoadKilnarString(106), "Keinen unterstützten Brenner gefunden");
}

// The start also removes what a run killed while it burned left in the
// temporary folder: its folder with its image and copies.
TEST_F(BurnerAppTest, CommandLineBringsTheJobWithItsRecorderManager) {
  const std::string folder = twltest::MakeTempDir("recorder");
  setenv("TWL_RECORDER", ("emulated:" + folder + "/disc.img").c_str(), 1);
  TwlTestRecorderReset();
  const std::string dead = std::string(std::getenv("TMPDIR")) + "/kilnar-DEAD03";
  ASSERT_EQ(twltest::RunCommand("mkdir -p '" + dead + "'"), 0);
  for (const char* name : {".owner", "IMG0001.tmp"}) twltest::WriteFile(dead + "/" + name, "left");
  TwlTestSetDialogScript(CloseAtOnce, nullptr);
  CBurnerApp app;
  EXPECT_FALSE(app.InitInstance("-n \"Rock\" -p \"/t/x.p4u\""));
  EXPECT_EQ(app.GetCommandLine(), "-n \"Rock\" -p \"/t/x.p4u\"");
  ASSERT_NE(app.GetBurnJob(), nullptr);
  EXPECT_TRUE(app.GetBurnJob()->SelectNextRecorder());
  EXPECT_EQ(app.GetBurnJob()->GetHostAdapter(), 0);
  EXPECT_EQ(twltest::ReadFile(dead + "/IMG0001.tmp"), "");
  EXPECT_NE(twltest::RunCommand("test -e '" + dead + "'"), 0);
}

// A disc that never becomes ready: the job's check gives up after its
// waits with the sense key's code and notes it in the diagnostic log
// beside the program.
TEST_F(BurnerAppTest, DiagnosticLogBesideTheProgramNotesADiscNeverReady) {
  // Kilnar's log beside the program is this case's alone.
  if (!twltest::InFreshProcess()) return kilnartest::ExpectPassInOwnProgramFolder();
  const std::string folder = twltest::MakeTempDir("recorder");
  // The job's waits for the disc (a sleep each) move the clock on at once.
  TwlTestUseManualClock(TRUE);
  TwlTestSleepAdvancesClock(TRUE);
  setenv("TWL_RECORDER", ("emulated:" + folder + "/disc.img").c_str(), 1);
  setenv("TWL_RECORDER_FAULTS", "nomedium", 1);
  TwlTestRecorderReset();
  TwlTestSetDialogScript(CloseAtOnce, nullptr);
  CBurnerApp app;
  app.InitInstance("-n \"Rock\" -p \"/t/x.p4u\"");
  BurnJob& job = *app.GetBurnJob();
  ASSERT_TRUE(job.SelectNextRecorder());
  const std::string log = CBurnerApp::GetProgramFolder() + "KilnarLog.txt";
  const size_t before = twltest::ReadFile(log).size();
  EXPECT_EQ(job.CheckDisc(), -1);
  EXPECT_EQ(job.GetErrorCode(), 10002);
  EXPECT_NE(twltest::ReadFile(log).find("not ready\n", before), std::string::npos);
}

}  // namespace
