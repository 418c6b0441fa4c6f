// `twl a.wav b.wav` headless with the fixture visualizer, which logs each
// notice the viewer passes on to it: while the files play, a new volume,
// the program losing and regaining activation (another program taking the
// focus, then the player's taskbar button) and the next file each reach
// the visualizer the viewer shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

TEST(TwlVisualizerNotices, TheShownVisualizerHearsOfTheEntryTheVolumeAndTheActivation) {
  const std::string folder = twltest::MakeTempDir("visualizernotices");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  programtest::InstallWavPlayer(folder);
  fs::copy_file(std::string(TWL_TEST_STREAMS_DIR) + "/TestStreams.dll", folder + "/PlugIns/TestStreams.dll");
  const std::string first = folder + "/a.wav";
  const std::string second = folder + "/b.wav";
  programtest::WriteTone(first, std::chrono::seconds(5));
  programtest::WriteTone(second, std::chrono::seconds(30));
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::Start(folder, {first, second}, {"TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  const std::string log = programtest::LogName(folder, 0);
  programtest::InputPipe input(fifo);
  ASSERT_TRUE(input.IsOpen());
  ASSERT_TRUE(programtest::WaitForText(log, "playing 'file://" + first + "'"))
      << programtest::ReadText(log) << programtest::ReadText(folder + "/stderr.txt");

  struct Step {
    const char* why;
    const char* line;
    const char* notice;  // as the fixture logs it
    bool resend;         // the first key may come before the player has the focus
  };
  const Step steps[] = {
      {"a lower volume", "key PageDown", "TestVisualizer: notify 2 0", true},
      {"another program took the focus", "deactivate", "TestVisualizer: notify 4 0", false},
      {"the taskbar button brought the player back", "activate", "TestVisualizer: notify 4 1", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    EXPECT_TRUE(programtest::SendUntilLogged(input, log, step.line, step.notice, step.resend))
        << programtest::ReadText(log) << programtest::ReadText(folder + "/stderr.txt");
  }
  // Keys now reach the hidden owner window, not the main window: the first
  // file ends on its own, perhaps already during the steps above on a busy
  // machine, so the new entry's notice is looked for between the two files'
  // starts rather than after the last step.
  const std::string playingFirst = "playing 'file://" + first + "'";
  const std::string playingSecond = "playing 'file://" + second + "'";
  ASSERT_TRUE(programtest::WaitForText(log, playingSecond)) << "the next file plays\n" << programtest::ReadText(log);
  const std::string text = programtest::ReadText(log);
  const size_t from = text.find(playingFirst);
  const size_t to = text.find(playingSecond);
  EXPECT_GT(programtest::CountLineEnds(text.substr(from, to - from), "TestVisualizer: notify 1 0"), 0u)
      << "the visualizer hears of the next entry\n"
      << text;
  EXPECT_EQ(programtest::Stop(pid), 0);
}

}  // namespace
