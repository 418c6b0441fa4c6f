// `twl tone.wav` headless with the program folder's own viewer-window
// provider and the trigger fixture's visualizer, which goes full screen
// when the viewer's display mode asks it to: its partitioned hotkey
// (Shift+P) runs its command in full screen, and a key it posts from a
// thread of its own, as the viewer's current user, is dispatched to the
// key listeners, while one posted in the name of the fixture's player,
// which is not the viewer's user, is dropped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

// The fixture's lines.
constexpr const char* kShiftPHeard = "TestTriggers: key 80 17";  // key down with Shift
constexpr const char* kFired = "TestTriggers: fired visualizer";
constexpr const char* kOwnKeyHeard = "TestTriggers: key 75 1";
constexpr const char* kPlayersKeyHeard = "TestTriggers: key 74 1";

TEST(TwlVisualizerFullScreen, ItsTriggersRunInFullScreenAndTheKeysItPostsAsTheViewersUserAreDispatched) {
  const std::string folder = twltest::MakeTempDir("visualizerfullscreen");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  fs::copy_file(std::string(TWL_PLUGIN_BUILD_DIR) + "/Viewpane.dll", folder + "/PlugIns/Viewpane.dll");
  fs::copy_file(std::string(TWL_TEST_TRIGGERS_DIR) + "/TestTriggers.dll", folder + "/PlugIns/TestTriggers.dll");
  const std::string tone = folder + "/tone.wav";
  programtest::WriteTone(tone, std::chrono::seconds(60));
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::Start(folder, {tone}, {"TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  const std::string log = programtest::LogName(folder, 0);
  programtest::InputPipe input(fifo);
  ASSERT_TRUE(input.IsOpen());
  const auto logText = [&] { return programtest::ReadText(log) + programtest::ReadText(folder + "/stderr.txt"); };
  ASSERT_TRUE(programtest::WaitForText(log, "playing 'file://" + tone + "'")) << logText();

  using programtest::CountLineEnds;
  using programtest::SendUntilLogged;
  // Windowed, the visualizer hears Shift+P, but its command does not run
  // (the trigger listener hears every key before the plug-in's listener).
  ASSERT_TRUE(SendUntilLogged(input, log, "key Shift+P", kShiftPHeard, true)) << logText();
  EXPECT_EQ(CountLineEnds(programtest::ReadText(log), kFired), 0u) << logText();

  // Full screen: the same key runs its command. The viewer's answer comes
  // before the message that switches the visualizer's hotkeys, and a key
  // sent now may overtake that message: the key is sent again until it
  // fires.
  ASSERT_TRUE(SendUntilLogged(input, log, "key Alt+Enter", "TestTriggers: fullscreen entered 1", false))
      << logText();
  EXPECT_TRUE(SendUntilLogged(input, log, "key Shift+P", kFired, true)) << logText();

  // Its command posted the player's J first and its own K after it: once
  // K is heard, J has had its turn.
  EXPECT_TRUE(programtest::WaitForText(log, kOwnKeyHeard)) << logText();
  EXPECT_EQ(CountLineEnds(programtest::ReadText(log), kPlayersKeyHeard), 0u) << logText();

  // Back in the window, the command is off again. Here too a key may
  // overtake the switch, so the key is pressed until one press is heard
  // that fired nothing (a trigger hears a key before the plug-in's
  // listener does, so a press that fired has logged it by then).
  ASSERT_TRUE(SendUntilLogged(input, log, "key Escape", "TestTriggers: fullscreen left 1", false)) << logText();
  bool commandOff = false;
  bool heard = true;
  twltest::PollUntil(
      [&] {
        const size_t fired = CountLineEnds(programtest::ReadText(log), kFired);
        heard = SendUntilLogged(input, log, "key Shift+P", kShiftPHeard, false);
        commandOff = heard && CountLineEnds(programtest::ReadText(log), kFired) == fired;
        return !heard || commandOff;
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  ASSERT_TRUE(heard) << logText();
  EXPECT_TRUE(commandOff) << logText();

  EXPECT_EQ(programtest::Stop(pid), 0);
}

}  // namespace
