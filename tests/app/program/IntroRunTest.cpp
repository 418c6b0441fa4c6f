// The main window's quick introduction in a headless `twl`: without a
// user nothing asks about it; with skinned boxes shown as on a desktop the
// first start asks once, "No for all windows" answers it for every main
// window, F1 opens the tour whose arrow points at each control, and a
// right click's "What's this?" opens it at that control's page.
#include <windows.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::ReadText;

struct ShownControl {
  int x = 0, y = 0, w = 0, h = 0;
  std::string flags, text;
  POINT Centre() const { return {x + w / 2, y + h / 2}; }
};

// The "control ID X Y W H FLAGS TEXT" line of a window's snapshot text.
bool FindShownControl(const std::string& snapshot, int id, ShownControl& found) {
  std::istringstream lines(snapshot);
  for (std::string line; std::getline(lines, line);) {
    int lineId = 0, used = 0;
    char flags[16] = "";
    if (std::sscanf(line.c_str(), "control %d %d %d %d %d %15s %n", &lineId, &found.x, &found.y, &found.w, &found.h,
                    flags, &used) < 6 ||
        lineId != id)
      continue;
    found.flags = flags;
    found.text = used > 0 ? line.substr(static_cast<size_t>(used)) : "";
    return true;
  }
  return false;
}

bool FindShownText(const std::string& snapshot, const std::string& text, ShownControl& found) {
  for (int id = 0; id < 2000; ++id)
    if (FindShownControl(snapshot, id, found) && found.text == text) return true;
  return false;
}

// The main window's control `id` of a controls snapshot ("ID X Y W H").
bool FindMainControl(const std::string& controls, int id, RECT& place) {
  std::istringstream lines(controls);
  for (std::string line; std::getline(lines, line);) {
    int lineId = 0, x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d", &lineId, &x, &y, &w, &h) != 5 || lineId != id) continue;
    place = RECT{x, y, x + w, y + h};
    return true;
  }
  return false;
}

class IntroReviewer {
 public:
  IntroReviewer(const std::string& fifo, std::string shots) : m_Input(fifo), m_Shots(std::move(shots)) {}
  bool IsOpen() const { return m_Input.IsOpen(); }
  void Send(const std::string& line) { ASSERT_TRUE(m_Input.Send(line)) << line; }
  void Click(POINT at, const char* how = "click") {
    Send(std::string(how) + " " + std::to_string(at.x) + " " + std::to_string(at.y));
  }
  // A snapshot: the text of each window by its snapshot name.
  std::map<std::string, std::string> Snap() {
    Send("snap");
    const std::string suffix = "-" + std::to_string(++m_Snaps);
    const std::string screen = m_Shots + "/screen" + suffix + ".png";
    for (int round = 0; round < 100 && !std::filesystem::exists(screen); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the texts written whole
    std::map<std::string, std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(m_Shots)) {
      const std::string name = entry.path().filename().string();
      const size_t at = name.rfind(suffix + ".txt");
      if (at != std::string::npos && at + suffix.size() + 4 == name.size()) texts[name.substr(0, at)] = ReadText(entry.path());
    }
    return texts;
  }
  // Snapshots until a window's text holds `part` (input may still be on
  // its way); that window's text, "" when none came.
  std::string SnapUntil(const std::string& part, std::map<std::string, std::string>* all = nullptr) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      std::map<std::string, std::string> texts = Snap();
      for (const auto& [name, text] : texts)
        if (name != "controls" && Contains(text, part)) {
          if (all) *all = texts;
          return text;
        }
    }
    return "";
  }

 private:
  programtest::InputPipe m_Input;
  std::string m_Shots;
  int m_Snaps = 0;
};

// The first start's update question, answered at an earlier start.
void PresetUpdateAnswer() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD off = 0;
  RegSetValueExA(key, "UpdateNotification", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
}

// "NAME=VALUE " for each value of the settings key ending in "_ShowIntro".
std::string IntroFlags() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, programtest::kSettingsPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  std::string flags;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD length = sizeof name, type = 0;
    if (RegEnumValueA(key, index, name, &length, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string text(name, length);
    DWORD value = 0, size = sizeof value;
    if (text.size() > 10 && text.ends_with("_ShowIntro") &&
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS)
      flags += text + "=" + std::to_string(value) + " ";
  }
  RegCloseKey(key);
  return flags;
}

struct IntroRun {
  std::string folder, shots, fifo;
  pid_t pid = -1;
};

IntroRun StartIntroRun(const std::string& folder, const std::string& pipe) {
  IntroRun run;
  run.folder = folder;
  run.shots = twltest::MakeTempDir("shots");
  run.fifo = folder + "/" + pipe;
  EXPECT_EQ(mkfifo(run.fifo.c_str(), 0600), 0);
  run.pid = programtest::Start(folder, {}, {"TWL_SNAPSHOT_DIR=" + run.shots, "TWL_INPUT=" + run.fifo, "TWL_SOUND_SINK=null"});
  return run;
}

}  // namespace

TEST(TwlIntro, AskedOnceWhereSeenAndF1OpensTheTourWithItsArrowOnEachControl) {
  PresetUpdateAnswer();
  const std::string folder = programtest::NewProgramFolder("intro");

  // Nobody can see a box: nothing is asked, nothing written.
  const pid_t unseen = programtest::Start(folder, {}, {"TWL_SOUND_SINK=null"});
  ASSERT_TRUE(programtest::WaitForText(folder + "/Log.txt", programtest::kDone)) << ReadText(folder + "/stderr.txt");
  EXPECT_EQ(programtest::Stop(unseen), 0);
  EXPECT_EQ(IntroFlags(), "");
  EXPECT_FALSE(Contains(ReadText(folder + "/stderr.txt"), "Quick introduction?"));

  // Boxes shown from the start on: the main window's question waits.
  IntroRun run = StartIntroRun(folder, "input");
  IntroReviewer reviewer(run.fifo, run.shots);
  ASSERT_TRUE(reviewer.IsOpen());
  reviewer.Send("boxes show");
  const std::string question = reviewer.SnapUntil("Quick introduction?");
  ShownControl noForAll;
  ASSERT_TRUE(FindShownText(question, "No for all windows", noForAll)) << question;
  reviewer.Click(noForAll.Centre());
  std::string flags;
  for (int attempt = 0; attempt < 50 && !Contains(flags, "MainWindow_ShowIntro=0"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    flags = IntroFlags();
  }
  EXPECT_TRUE(Contains(flags, "MainWindow_ShowIntro=0 ")) << flags;
  EXPECT_TRUE(Contains(flags, "PlayListEditor_ShowIntro=0 ")) << flags;
  EXPECT_EQ(flags.find("=1"), std::string::npos) << flags;

  // F1 asks which help (keys reach no window until the main window is in
  // front, so it is pressed until the box shows).
  std::string help;
  for (int attempt = 0; attempt < 10 && help.empty(); ++attempt) {
    reviewer.Send("key f1");
    help = reviewer.SnapUntil("Help Type?");
  }
  ShownControl quick;
  ASSERT_TRUE(FindShownText(help, "Quick Introduction", quick)) << help;
  reviewer.Click(quick.Centre());

  std::map<std::string, std::string> shown;
  const std::string tour = reviewer.SnapUntil("Main Window - Introduction", &shown);
  ASSERT_EQ(shown.count("Main_WindowIntroWindow"), 1u) << tour;
  ShownControl back, next, close, label;
  ASSERT_TRUE(FindShownControl(tour, 100, back) && FindShownControl(tour, 101, next) &&
              FindShownControl(tour, 102, close) && FindShownControl(tour, 10, label))
      << tour;
  EXPECT_NE(back.flags.find('d'), std::string::npos) << "Back is disabled on the first page";
  EXPECT_EQ(label.text.rfind("Main Window:", 0), 0u) << label.text;
  for (const auto& [name, text] : shown) EXPECT_FALSE(Contains(name, "Arrow")) << "the first page has no arrow";

  // Continue: the Menu button's page, the arrow's tip on the button.
  reviewer.Click(next.Centre());
  const std::string menuPage = reviewer.SnapUntil("Menu Button:", &shown);
  ASSERT_FALSE(menuPage.empty());
  std::string arrow;
  for (const auto& [name, text] : shown)
    if (Contains(name, "Arrow")) arrow = text;
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(arrow.c_str(), "window %d %d %d %d", &x, &y, &w, &h), 4) << arrow;
  EXPECT_EQ(w, 29);
  EXPECT_EQ(h, 29);
  RECT menuButton{};
  ASSERT_TRUE(FindMainControl(shown["controls"], 13, menuButton)) << shown["controls"];
  // The window's top-right corner, in the button's rectangle grown by one.
  const int tipX = x + w, tipY = y;
  EXPECT_TRUE(tipX >= menuButton.left - 1 && tipX < menuButton.right + 1 && tipY >= menuButton.top - 1 &&
              tipY < menuButton.bottom + 1)
      << "tip " << tipX << "," << tipY << " button " << menuButton.left << "," << menuButton.top << "-"
      << menuButton.right << "," << menuButton.bottom;

  // Close ends the tour and its arrow.
  reviewer.Click(close.Centre());
  for (int attempt = 0; attempt < 20 && shown.count("Main_WindowIntroWindow"); ++attempt) shown = reviewer.Snap();
  EXPECT_EQ(shown.count("Main_WindowIntroWindow"), 0u);
  for (const auto& [name, text] : shown) EXPECT_FALSE(Contains(name, "Arrow")) << name;

  // A right click on Play answered with its "What's this?" (1142): the
  // tour at the Play button's page.
  RECT play{};
  ASSERT_TRUE(FindMainControl(shown["controls"], 0, play));
  reviewer.Send("menu 1142");
  reviewer.Click({(play.left + play.right) / 2, (play.top + play.bottom) / 2}, "rclick");
  const std::string playPage = reviewer.SnapUntil("Main Window - Introduction");
  ASSERT_TRUE(FindShownControl(playPage, 10, label)) << playPage;
  EXPECT_EQ(label.text.rfind("Play Button:", 0), 0u) << label.text;
  EXPECT_EQ(programtest::Stop(run.pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;

  // The next start with boxes shown asks no more.
  IntroRun again = StartIntroRun(folder, "input-again");
  IntroReviewer later(again.fifo, again.shots);
  ASSERT_TRUE(later.IsOpen());
  later.Send("boxes show");
  for (int attempt = 0; attempt < 40 && !later.Snap().count("controls"); ++attempt) {
  }
  for (int round = 0; round < 3; ++round)
    for (const auto& [name, text] : later.Snap()) EXPECT_FALSE(Contains(text, "Quick introduction?")) << name;
  EXPECT_EQ(programtest::Stop(again.pid), 0);
}
