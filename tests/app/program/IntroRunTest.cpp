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

#include "FreshRegistryCase.h"
#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

using programtest::Contains;
using programtest::FindShownControl;
using programtest::FindShownText;
using programtest::ReadText;
using programtest::ShownControl;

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
    // The screen's picture comes last, once the other files are whole.
    twltest::PollUntil([&] { return std::filesystem::exists(screen); }, std::chrono::seconds(10));
    std::map<std::string, std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(m_Shots)) {
      const std::string name = entry.path().filename().string();
      const size_t at = name.rfind(suffix + ".txt");
      if (at != std::string::npos && at + suffix.size() + 4 == name.size()) texts[name.substr(0, at)] = ReadText(entry.path());
    }
    return texts;
  }
  // Snapshots every 50 ms until one satisfies `done` (input may still be
  // on its way), for at most `patience`; the last one.
  template <class Done>
  std::map<std::string, std::string> SnapUntilHolds(Done done, std::chrono::milliseconds patience = kPatience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    std::map<std::string, std::string> texts = Snap();
    while (!done(texts) && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      texts = Snap();
    }
    return texts;
  }
  // Snapshots until a window's text holds `part`; that window's text, ""
  // when none came within `patience`.
  std::string SnapUntil(const std::string& part, std::map<std::string, std::string>* all = nullptr,
                        std::chrono::milliseconds patience = kPatience) {
    std::string found;
    const std::map<std::string, std::string> texts = SnapUntilHolds(
        [&](const std::map<std::string, std::string>& shown) {
          for (const auto& [name, text] : shown)
            if (name != "controls" && Contains(text, part)) {
              found = text;
              return true;
            }
          return false;
        },
        patience);
    if (all && !found.empty()) *all = texts;
    return found;
  }
  // Three snapshots 100 ms apart, a window that should not come given that
  // long to show: none may hold `part`.
  void ExpectNoneHolds(const std::string& part) {
    for (int round = 0; round < 3; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (const auto& [name, text] : Snap()) EXPECT_FALSE(Contains(text, part)) << name;
    }
  }

  // How long a wait for a window lasts before the test gives up.
  static constexpr std::chrono::milliseconds kPatience{20000};
  // How long a key's window may take before the key is typed again.
  static constexpr std::chrono::milliseconds kKeyPatience{5000};
  // The same for a key that only shows a window (Alt+F), which typed once
  // more changes nothing: the first one, typed while the start still
  // brings the main window forward, is often lost.
  static constexpr std::chrono::milliseconds kShowKeyPatience{1000};

 private:
  programtest::InputPipe m_Input;
  std::string m_Shots;
  int m_Snaps = 0;
};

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

// The intro flags once `flag` shows among them (the click that sets it may
// still be on its way); the last flags read after 10 s.
std::string WaitForIntroFlag(const std::string& flag) {
  std::string flags;
  twltest::PollUntil([&] { return Contains(flags = IntroFlags(), flag); }, std::chrono::seconds(10),
                     std::chrono::milliseconds(20));
  return flags;
}

// F1 until the help question shows (keys reach no window until the start
// brought the main window forward), then its "Quick Introduction".
void ChooseQuickIntroduction(IntroReviewer& reviewer) {
  std::string help;
  twltest::PollUntil(
      [&] {
        reviewer.Send("key f1");
        help = reviewer.SnapUntil("Help Type?", nullptr, IntroReviewer::kKeyPatience);
        return !help.empty();
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  ShownControl quick;
  ASSERT_TRUE(FindShownText(help, "Quick Introduction", quick)) << help;
  reviewer.Click(quick.Centre());
}

// The tour's controls: its buttons and the page's text.
struct TourControls {
  ShownControl back, next, close, label;
};

bool ReadTour(const std::string& tour, TourControls& found) {
  return FindShownControl(tour, 100, found.back) && FindShownControl(tour, 101, found.next) &&
         FindShownControl(tour, 102, found.close) && FindShownControl(tour, 10, found.label);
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

class TwlIntro : public programtest::FreshRegistryCase {};

TEST_F(TwlIntro, AskedOnceWhereSeenAndF1OpensTheTourWithItsArrowOnEachControl) {
  programtest::PresetNoUpdateQuestion();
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
  const std::string flags = WaitForIntroFlag("MainWindow_ShowIntro=0");
  EXPECT_TRUE(Contains(flags, "MainWindow_ShowIntro=0 ")) << flags;
  EXPECT_TRUE(Contains(flags, "PlayListEditor_ShowIntro=0 ")) << flags;
  EXPECT_EQ(flags.find("=1"), std::string::npos) << flags;

  // F1 asks which help.
  ChooseQuickIntroduction(reviewer);
  if (HasFatalFailure()) return;

  std::map<std::string, std::string> shown;
  const std::string tour = reviewer.SnapUntil("Main Window - Introduction", &shown);
  ASSERT_EQ(shown.count("Main_WindowIntroWindow"), 1u) << tour;
  TourControls controls;
  ASSERT_TRUE(ReadTour(tour, controls)) << tour;
  auto& [back, next, close, label] = controls;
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
  shown = reviewer.SnapUntilHolds([](const auto& texts) { return !texts.count("Main_WindowIntroWindow"); });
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
  later.SnapUntilHolds([](const auto& texts) { return texts.count("controls") > 0; });
  later.ExpectNoneHolds("Quick introduction?");
  EXPECT_EQ(programtest::Stop(again.pid), 0);
}

// The file browser (Alt+F) asks about its introduction the first time it
// shows, and only then; F1 in it offers the quick introduction, whose tour
// opens at the browser's first page.
TEST_F(TwlIntro, TheFileBrowserAsksOnceAndF1OpensItsTourAtTheFirstPage) {
  programtest::PresetNoUpdateQuestion();
  programtest::PresetSetting("MainWindow_ShowIntro", 0);
  const std::string folder = programtest::NewProgramFolder("browserintro");
  IntroRun run = StartIntroRun(folder, "input");
  IntroReviewer reviewer(run.fifo, run.shots);
  ASSERT_TRUE(reviewer.IsOpen());
  reviewer.Send("boxes show");

  // Alt+F until the browser shows (keys reach no window until the main
  // window is in front): its question stands over it.
  std::map<std::string, std::string> shown;
  std::string question;
  twltest::PollUntil(
      [&] {
        reviewer.Send("key alt+f");
        question = reviewer.SnapUntil("Quick introduction?", &shown, IntroReviewer::kShowKeyPatience);
        return !question.empty();
      },
      IntroReviewer::kPatience, std::chrono::milliseconds(0));
  ASSERT_EQ(shown.count("FileBrowser"), 1u) << question;
  ShownControl no;
  ASSERT_TRUE(FindShownText(question, "No", no)) << question;
  reviewer.Click(no.Centre());
  const std::string flags = WaitForIntroFlag("FileBrowser_ShowIntro=0");
  EXPECT_TRUE(Contains(flags, "FileBrowser_ShowIntro=0 ")) << flags;

  // F1 in the browser: "Quick Introduction" opens the tour.
  ChooseQuickIntroduction(reviewer);
  if (HasFatalFailure()) return;
  const std::string tour = reviewer.SnapUntil("File Browser - Introduction", &shown);
  ASSERT_EQ(shown.count("File_BrowserIntroWindow"), 1u) << tour;
  TourControls controls;
  ASSERT_TRUE(ReadTour(tour, controls)) << tour;
  auto& [back, next, close, label] = controls;
  EXPECT_EQ(label.text.rfind("The File Browser:\\nEnables you to browse media files", 0), 0u) << label.text;
  EXPECT_NE(back.flags.find('d'), std::string::npos) << "Back is disabled on the first page";
  EXPECT_EQ(next.flags.find('d'), std::string::npos) << "Continue is enabled";
  reviewer.Click(next.Centre());
  const std::string treePage = reviewer.SnapUntil("Folder Tree:");
  ASSERT_TRUE(FindShownControl(treePage, 10, label)) << treePage;
  EXPECT_EQ(label.text.rfind("Folder Tree:", 0), 0u) << label.text;

  // The tour closed and the browser shown again: nothing more is asked.
  reviewer.Click(close.Centre());
  ShownControl closeBrowser;
  std::string browser;
  shown = reviewer.SnapUntilHolds([](const auto& texts) {
    return !texts.count("File_BrowserIntroWindow") && texts.count("FileBrowser") && !texts.at("FileBrowser").empty();
  });
  browser = shown["FileBrowser"];
  ASSERT_TRUE(FindShownText(browser, "Close", closeBrowser)) << browser;
  reviewer.Click(closeBrowser.Centre());
  shown = reviewer.SnapUntilHolds([](const auto& texts) { return !texts.count("FileBrowser"); });
  ASSERT_EQ(shown.count("FileBrowser"), 0u);
  twltest::PollUntil(
      [&] {
        reviewer.Send("key alt+f");
        shown = reviewer.SnapUntilHolds([](const auto& texts) { return texts.count("FileBrowser") > 0; },
                                        IntroReviewer::kShowKeyPatience);
        return shown.count("FileBrowser") > 0;
      },
      IntroReviewer::kPatience, std::chrono::milliseconds(0));
  ASSERT_EQ(shown.count("FileBrowser"), 1u);
  reviewer.ExpectNoneHolds("Quick introduction?");
  EXPECT_EQ(programtest::Stop(run.pid), 0);
  const std::string errors = ReadText(folder + "/stderr.txt");
  EXPECT_FALSE(Contains(errors, "Sanitizer")) << errors;
}
