// `twl` headless with its tooltips: the pointer resting on Play shows the
// button's tooltip in a window of its own, a click or a move away removes
// it, and with tooltips switched off in the settings none appears.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "foundation/appcore/SettingsKey.h"
#include "support/PngPixels.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::ReadText;

// Checks every 20 ms until `done` holds; false after 30 s.
bool WaitUntil(const std::function<bool()>& done) {
  return twltest::PollUntil(done, std::chrono::seconds(30), std::chrono::milliseconds(20));
}

// The program has noted that its first start is over ("FirstStart" 0).
bool FirstStartNoted() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 1, size = sizeof value;
  const bool read = RegQueryValueExA(key, "FirstStart", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                    ERROR_SUCCESS;
  RegCloseKey(key);
  return read && value == 0;
}

// One running player fed through its input pipe.
class TipRun {
 public:
  explicit TipRun(const char* name) {
    m_Folder = twltest::MakeTempDir(name);
    programtest::InstallProgram(m_Folder, programtest::BuiltTwl());
    m_Shots = twltest::MakeTempDir("shots");
    const std::string fifo = m_Folder + "/input";
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    m_Pid = programtest::Start(m_Folder, {}, {"TWL_SNAPSHOT_DIR=" + m_Shots, "TWL_INPUT=" + fifo});
    EXPECT_TRUE(programtest::WaitForText(m_Folder + "/Log.txt", "START INITIALIZATIONS DONE"));
    m_Fd = open(fifo.c_str(), O_WRONLY);
    // The first start's questions (answered at once headless) come after
    // the start's end, each in a box over the main window that takes the
    // pointer's moves meanwhile: the start is over once it noted so.
    EXPECT_TRUE(WaitUntil([] { return FirstStartNoted(); })) << "the first start never ended";
  }
  ~TipRun() {
    if (m_Fd >= 0) close(m_Fd);
  }
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(m_Fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // A snapshot; its number. Each of its files is renamed into place whole,
  // the screen's last: once that is there, so are the others.
  int Snap() {
    Send("snap");
    const std::string screen = Shot("screen", ++m_Snaps, "png");
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(screen); }));
    return m_Snaps;
  }
  std::string Shot(const std::string& name, int number, const char* kind) const {
    return m_Shots + "/" + name + "-" + std::to_string(number) + "." + kind;
  }
  // Snapshots until one shows the tooltip window (or, with `shown` false,
  // shows none), for at most a minute; the last one's number. The tip shows
  // after a rest and goes at the next poll, later on a loaded machine.
  int SnapUntilTip(bool shown) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int number = Snap();
    while (std::chrono::steady_clock::now() < giveUp && std::filesystem::exists(Shot("Tooltip", number, "png")) != shown) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      number = Snap();
    }
    return number;
  }
  // The centre of the main window's control with that id.
  POINT Centre(int snap, int id) const {
    std::istringstream lines(ReadText(Shot("MainWindow", snap, "txt")));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string kind;
      int control = -1, x = 0, y = 0, w = 0, h = 0;
      if (words >> kind >> control >> x >> y >> w >> h && kind == "control" && control == id)
        return POINT{x + w / 2, y + h / 2};
    }
    ADD_FAILURE() << "no control " << id;
    return POINT{};
  }
  // A point of the main window where only the window's own tip (its
  // whole area's) holds: inside it, outside every control.
  POINT Bare(int snap) const {
    std::istringstream lines(ReadText(Shot("MainWindow", snap, "txt")));
    RECT window{};
    std::vector<RECT> controls;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string kind;
      int x = 0, y = 0, w = 0, h = 0, id = 0;
      words >> kind;
      if (kind == "window" && words >> x >> y >> w >> h) window = RECT{x, y, x + w, y + h};
      if (kind == "control" && words >> id >> x >> y >> w >> h) controls.push_back(RECT{x, y, x + w, y + h});
    }
    for (int y = window.top + 4; y < window.bottom - 4; y += 3)
      for (int x = window.left + 4; x < window.right - 4; x += 3) {
        const POINT point{x, y};
        if (std::none_of(controls.begin(), controls.end(), [&](const RECT& r) { return PtInRect(&r, point); }))
          return point;
      }
    ADD_FAILURE() << "no bare point in the main window";
    return POINT{};
  }
  void End() {
    kill(m_Pid, SIGTERM);
    EXPECT_EQ(programtest::Wait(m_Pid), 0);
  }

 private:
  std::string m_Folder;
  std::string m_Shots;
  pid_t m_Pid = -1;
  int m_Fd = -1;
  int m_Snaps = 0;
};


std::string At(POINT point) { return std::to_string(point.x) + " " + std::to_string(point.y); }

TEST(TwlTooltips, RestingOnPlayShowsItsTooltipUntilAClickOrAMoveAway) {
  TipRun run("tooltips");
  const POINT play = run.Centre(run.Snap(), 0);
  run.Send("move " + At(play));
  int shown = run.SnapUntilTip(true);
  ASSERT_TRUE(std::filesystem::exists(run.Shot("Tooltip", shown, "png")));
  const std::string text = ReadText(run.Shot("Tooltip", shown, "txt"));
  EXPECT_NE(text.find("tip Play - starts playing the current media file\n"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("window ", 0), 0u) << text;
  // The built-in skin's Colors.ini: "TooltipBorder" ec7c24 around
  // "TooltipBackground" 3a4254.
  const std::string picture = run.Shot("Tooltip", shown, "png");
  EXPECT_EQ(twltest::PixelText(picture, 0, 0), "#EC7C24");
  EXPECT_EQ(twltest::PixelText(picture, 1, 1), "#3A4254");

  run.Send("move " + At(POINT{play.x + 200, play.y + 200}));
  // Outside the window only the next poll (every 100 ms) sees it gone.
  int away = run.SnapUntilTip(false);
  EXPECT_FALSE(std::filesystem::exists(run.Shot("Tooltip", away, "png"))) << "a move away removes it";

  run.Send("move " + At(play));
  shown = run.SnapUntilTip(true);
  ASSERT_TRUE(std::filesystem::exists(run.Shot("Tooltip", shown, "png")));
  run.Send("click " + At(POINT{play.x, play.y}));
  away = run.Snap();
  EXPECT_FALSE(std::filesystem::exists(run.Shot("Tooltip", away, "png"))) << "a click removes it";
  run.End();
}

// A tip goes when its window makes way: the pointer leaving the window
// (the window's own tip covers all of it, but nothing outside), another
// window opening over it (Alt+O), a menu opening from the keyboard.
TEST(TwlTooltips, ATipGoesWhenThePointerLeavesItsWindowOrTheWindowMakesWay) {
  TipRun run("tipsgo");
  const POINT bare = run.Bare(run.Snap());
  const struct {
    const char* what;
    std::string line;
  } ways[] = {
      {"the pointer left the window", "move 1010 760"},
      {"a menu opened", "key context"},
      {"another window opened over it", "key alt+o"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    run.Send("move " + At(POINT{bare.x + 1, bare.y}));
    run.Send("move " + At(bare));
    const int shown = run.SnapUntilTip(true);
    ASSERT_TRUE(std::filesystem::exists(run.Shot("Tooltip", shown, "png")));
    EXPECT_NE(ReadText(run.Shot("Tooltip", shown, "txt")).find("tip Right click here for a full menu.\n"),
              std::string::npos);
    run.Send(way.line);
    const int gone = run.SnapUntilTip(false);
    EXPECT_FALSE(std::filesystem::exists(run.Shot("Tooltip", gone, "png")));
  }
  run.End();
}

TEST(TwlTooltips, SwitchedOffInTheSettingsNoneAppears) {
  HKEY key = nullptr;
  ASSERT_TRUE(OpenSettingsKey(KEY_SET_VALUE, &key));
  const DWORD off = 0;
  RegSetValueExA(key, "TooltipsEnabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
  TipRun run("notooltips");
  const POINT play = run.Centre(run.Snap(), 0);
  run.Send("move " + At(play));
  // The snapshot after the move answers once the move reached the window.
  // A tip would show after half a second's rest, seen by a poll every
  // 100 ms: a second later it would be there.
  run.Snap();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_FALSE(std::filesystem::exists(run.Shot("Tooltip", run.Snap(), "png")));
  run.End();
}

}  // namespace
