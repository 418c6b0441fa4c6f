// `twl` playing a tone headless, watched from outside: SIGUSR1 snapshots of
// its main window, the second once its time field shows another time than
// the first's (compared with ImageMagick), then SIGTERM while it plays,
// which must end it cleanly (the test build runs under the sanitizers)
// with the exit steps at the end of the log.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Waits (at most 30 s) until the file exists.
bool WaitForFile(const std::string& path) {
  return twltest::PollUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(30));
}

std::string Output(const std::string& command) {
  std::string output;
  EXPECT_EQ(twltest::RunCommand(command, &output), 0) << command << "\n" << output;
  while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
  return output;
}

// The picture with the given rectangles (left, top, right, bottom) filled.
std::string Masked(const std::string& picture, const std::string& rectangles) {
  const std::string out = picture + ".masked.png";
  Output("convert " + Quote(picture) + " -fill black " + rectangles + " " + Quote(out));
  return out;
}

// The text of the time field (control 120) in a main window's snapshot
// text; "" when it is not there.
std::string TimeFieldText(const std::string& snapshot) {
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, flags, text;
    int id = 0, x = 0, y = 0, w = 0, h = 0;
    if (words >> kind >> id >> x >> y >> w >> h >> flags && kind == "control" && id == 120) {
      std::getline(words >> std::ws, text);
      return text;
    }
  }
  return "";
}

// How many pixels differ, as ImageMagick counts them.
long Differing(const std::string& a, const std::string& b) {
  std::string output;
  twltest::RunCommand("compare -metric AE " + Quote(a) + " " + Quote(b) + " null: 2>&1", &output);
  return std::stol(output);
}

TEST(TwlMainWindow, PlayingAToneShowsTheRunningTimeAndEndsCleanlyOnSigterm) {
  const std::string folder = twltest::MakeTempDir("mainwindow");
  programtest::InstallProgram(folder, programtest::BuiltTwl());
  std::filesystem::copy_file(std::string(TWL_WAV_PLAYER_DIR) + "/TestWavPlayer.dll",
                             folder + "/PlugIns/TestWavPlayer.dll");
  const std::string media = twltest::MakeTempDir("media");
  const std::string tone = media + "/tone.wav";
  Output("sox -n -r 8000 -b 16 -c 1 " + Quote(tone) + " synth 6 sine 440");
  const std::string shots = twltest::MakeTempDir("shots");
  const pid_t pid = programtest::Start(folder, {tone},
                                       {"TWL_SNAPSHOT_DIR=" + shots, "TWL_SOUND_SINK=wav:" + folder + "/sink.wav"});
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", "playing 'file://" + tone + "'"))
      << programtest::ReadText(folder + "/Log.txt") << programtest::ReadText(folder + "/stderr.txt");
  // Snapshots every 100 ms until the time field's text satisfies `done`,
  // for at most 30 s; the last one's number.
  int taken = 0;
  const auto snapUntil = [&](auto done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      kill(pid, SIGUSR1);
      const std::string number = std::to_string(++taken);
      // The screen's picture comes last, once the others are whole.
      if (!WaitForFile(shots + "/screen-" + number + ".png")) {
        ADD_FAILURE() << "snapshot " << number << " never came";
        return taken;
      }
      if (done(TimeFieldText(programtest::ReadText(shots + "/MainWindow-" + number + ".txt"))) ||
          std::chrono::steady_clock::now() >= giveUp)
        return taken;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  };
  // The first once a second has played, the window settled in its play.
  const int shotOne = snapUntil([](const std::string& time) { return !time.empty() && time != "00:00"; });
  const std::string timeOne =
      TimeFieldText(programtest::ReadText(shots + "/MainWindow-" + std::to_string(shotOne) + ".txt"));
  const int shotTwo = snapUntil([&](const std::string& time) { return time != timeOne; });
  ASSERT_TRUE(std::filesystem::exists(shots + "/MainWindow-" + std::to_string(shotTwo) + ".png"));
  kill(pid, SIGTERM);
  EXPECT_EQ(programtest::Wait(pid), 0);

  const std::string errors = programtest::ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
  const std::string log = programtest::ReadText(folder + "/Log.txt");
  const size_t saved = log.rfind("saving last playlist");
  ASSERT_NE(saved, std::string::npos) << log;
  EXPECT_TRUE(Contains(log.substr(saved), "deinitializing DirectDraw...done")) << log;

  const std::string first = shots + "/MainWindow-" + std::to_string(shotOne) + ".png";
  const std::string second = shots + "/MainWindow-" + std::to_string(shotTwo) + ".png";
  const std::string skinSize = Output("identify -format '%wx%h' " +
                                      Quote(twltest::SourceDir() + "/resources/skins/builtin/MainWindowNormal.bmp"));
  EXPECT_EQ(Output("identify -format '%wx%h' " + Quote(first)), skinSize);
  // The time field ran on; besides it only the info field and the
  // progress bar may change.
  const std::string time = "-draw 'rectangle 10,42 73,57'";
  const std::string others = "-draw 'rectangle 10,22 269,37' -draw 'rectangle 80,46 269,53'";
  EXPECT_GT(Differing(Masked(first, others), Masked(second, others)), 0) << "the time field shows the time";
  EXPECT_EQ(Differing(Masked(first, time + " " + others), Masked(second, time + " " + others)), 0);
}

// The mini main window's time field shows the whole time, as the normal
// window's does, in the narrow space its skin gives it.
TEST(TwlMainWindow, TheMiniWindowShowsTheWholeTime) {
  const programtest::ReviewedRun run = programtest::StartReviewed("miniwindow");
  programtest::KillAtExit ending(run.pid);
  programtest::WindowReviewer reviewer(run.fifo, run.shots, "MainWindow");
  auto text = [](const std::string& shot) { return shot; };
  const std::string normal = reviewer.SnapUntil(text, [](const std::string& shot) { return !shot.empty(); });
  std::istringstream words(normal);
  std::string kind;
  int x = 0, y = 0, w = 0, h = 0;
  words >> kind >> x >> y >> w >> h;
  ASSERT_EQ(kind, "window") << normal;
  // The main menu's "Mini" item. On a busy machine the first right click
  // can come while the start still holds the window (its first-start
  // question), so the click is made again until the mini window shows.
  auto mini = [](const std::string& shot) { return Contains(shot, "window ") && Contains(shot, " 160 20 "); };
  std::string shown;
  twltest::PollUntil(
      [&] {
        reviewer.Send("menu 1133");
        reviewer.Click(POINT{x + 50, y + 10}, "rclick");  // on its title strip
        shown = reviewer.SnapUntil(text, mini, std::chrono::seconds(10));
        return mini(shown);
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  ASSERT_TRUE(mini(shown)) << shown;
  const size_t time = shown.find("\ncontrol 120 ");
  ASSERT_NE(time, std::string::npos) << shown;
  const std::string line = shown.substr(time + 1, shown.find('\n', time + 1) - time - 1);
  EXPECT_TRUE(line.size() > 6 && line.compare(line.size() - 6, 6, " 00:00") == 0) << line;
  EXPECT_EQ(programtest::Stop(run.pid), 0);
}

}  // namespace
