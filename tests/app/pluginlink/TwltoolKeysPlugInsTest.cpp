// `twltool keys --plugins` with the trigger fixture, as a reviewer runs it:
// the rule each hotkey met as the fixture logs it, the keys stored in
// Keys.ini and kept over a default at the next run, and the fixture's own
// registry value counting its starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/errors/ThreadErrorState.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

// Runs the tool with the fixture's plug-in folder, stores the complete result in `run` and returns
// its standard output. Both folders are in single quotes because they pass through a shell.
std::string RunKeys(const std::string& folder, twltest::ToolRun* run) {
  *run =
      twltest::RunTool("twltool", "keys --program-folder '" + folder + "' --plugins '" + TWL_TEST_TRIGGERS_DIR + "'");
  return run->out;
}

// Builds the end of a refusal line as the fixture logs it. The general message comes from the same
// function the program uses, so only the reason is fixed here, and the line break makes the match
// reach the end of the line.
std::string Refused(const char* reason) {
  return std::string(" refused ") + GetMiscErrorText(MISC_ERROR_INVALID_PARAM).c_str() + " (" + reason + ")\n";
}

// Asks the registry's database file directly with the sqlite3 program, so it shows what the
// finished run really stored. TWL_REGISTRY must name that file. The data comes back as hex, in
// which a 32-bit 1 reads 01000000, lowest byte first.
std::string StoredRuns() {
  std::string output;
  twltest::RunCommand("sqlite3 '" + std::string(std::getenv("TWL_REGISTRY")) +
                          "' \"select path || ' ' || hex(data) from registry where name = 'Runs'\"",
                      &output);
  return output;
}

// Runs the tool twice on one program folder: first with no Keys.ini, so the fixture's defaults are
// stored, then with one key edited as a user would, to see that the default does not replace it.
TEST(TwltoolKeysPlugIns, TheFixturesHotkeysMeetTheRulesAndTheirKeysAreStoredAndKept) {
  const std::string folder = twltest::MakeTempDir("program");
  twltest::ToolRun run;
  RunKeys(folder, &run);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string expectedLines[] = {
      "TestTriggers: player none" + Refused("players can only assign hotkeys with the CONTROL modifier"),
      "TestTriggers: player Ctrl ok\n",
      "TestTriggers: player Shift" + Refused("only visualizers can assign hotkeys with the SHIFT modifier"),
      "TestTriggers: player Ctrl+Shift" + Refused("only visualizers can assign hotkeys with the SHIFT modifier"),
      "TestTriggers: player Alt" + Refused("plugins cannot assign hotkeys with the ALT modifier"),
      std::string("TestTriggers: player plain refused ") + GetMiscErrorText(MISC_ERROR_ACCESS_DENIED).c_str() +
          " (only partitioned hotkeys can be assigned by plugins)\n",
      "TestTriggers: visualizer none" + Refused("visualizers can only assign hotkeys with the SHIFT modifier"),
      "TestTriggers: visualizer Ctrl" + Refused("visualizers can only assign hotkeys with the SHIFT modifier"),
      "TestTriggers: visualizer Shift ok\n",
      "TestTriggers: visualizer Ctrl+Shift ok\n",
      "TestTriggers: visualizer Alt" + Refused("visualizers can only assign hotkeys with the SHIFT modifier"),
      "TestTriggers: auxwindow AuxWindows can only be created from the main thread.\n",
  };
  // The lines are looked up one by one in the standard error output, so their order and other
  // messages between them do not matter.
  for (const std::string& line : expectedLines) EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;

  EXPECT_NE(run.out.find("trigger Plugin/Player/TestTriggers\tTest\t@partitioned,Ctrl+P\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("trigger Plugin/Visualizer/TestTriggers\tTest\t@partitioned,Shift+P\n"), std::string::npos)
      << run.out;
  const std::string keys = twltest::ReadFile(folder + "/Keys.ini");
  // The section positions serve as starting points for the searches below, because both sections
  // hold an entry with the same name, "Test".
  const size_t player = keys.find("[Plugin/Player/TestTriggers]");
  const size_t visualizer = keys.find("[Plugin/Visualizer/TestTriggers]");
  ASSERT_NE(player, std::string::npos) << keys;
  ASSERT_NE(visualizer, std::string::npos) << keys;
  EXPECT_NE(keys.find("Test=@partitioned,Ctrl+P", player), std::string::npos) << keys;
  EXPECT_NE(keys.find("Test=@partitioned,Shift+P", visualizer), std::string::npos) << keys;
  // The fixture raises this value at each start. A count of 1 requires that it has not run against
  // this registry before.
  EXPECT_NE(StoredRuns().find("PluginData\\TestTriggers 01000000"), std::string::npos) << StoredRuns();

  // The user's key for the player's command stays over the default.
  std::string edited = keys;
  // Searching from the player's section on finds the player's key; old and new text are both 6
  // characters, so the rest of the file stays as it was.
  edited.replace(keys.find("Ctrl+P", player), 6, "Ctrl+Q");
  twltest::WriteFile(folder + "/Keys.ini", edited);
  RunKeys(folder, &run);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The fixture offers Ctrl+P again in this run, but the place is already taken by the stored
  // Ctrl+Q, both in the listing and in the file afterwards.
  EXPECT_NE(run.out.find("trigger Plugin/Player/TestTriggers\tTest\t@partitioned,Ctrl+Q\n"), std::string::npos)
      << run.out;
  EXPECT_NE(twltest::ReadFile(folder + "/Keys.ini").find("Test=@partitioned,Ctrl+Q"), std::string::npos);
  // The second start raised the stored 1 to 2, so the value outlives the process that wrote it.
  EXPECT_NE(StoredRuns().find("PluginData\\TestTriggers 02000000"), std::string::npos) << StoredRuns();
}

}  // namespace
