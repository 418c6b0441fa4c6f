// `twl` headless with the help pages the build ships: F1 in each window
// ("Normal help", the default answer of the question) and the main menu's
// "Help!" open the page of that window, which the help's record on stderr
// names, an HTML file of the program folder; a different page per window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFolder.h"
#include "WindowReviewer.h"
#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

using programtest::Contains;
using programtest::ReadText;

namespace fs = std::filesystem;

namespace {

constexpr const char* kHelpLine = "[shell] HtmlHelp ";

// The built program's help beside the sandbox's twl.
void InstallHelp(const std::string& folder) {
  const std::string built = fs::path(programtest::BuiltTwl()).parent_path().string() + "/Help";
  fs::copy(built, folder + "/Help", fs::copy_options::recursive);
}

// The pages the help was opened at, in order, as stderr notes them.
std::vector<std::string> OpenedPages(const std::string& folder) {
  std::vector<std::string> pages;
  std::istringstream lines(ReadText(folder + "/stderr.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kHelpLine, 0) != 0) continue;
    const size_t target = line.find(' ', std::string(kHelpLine).size());
    pages.push_back(target == std::string::npos ? "" : line.substr(target + 1));
  }
  return pages;
}

// Sends the line until the help opens once more (keys reach no window
// before the start brought the main window forward); the page, or "".
std::string HelpAfter(programtest::WindowReviewer& reviewer, const std::string& folder, const std::string& line) {
  const size_t before = OpenedPages(folder).size();
  std::string page;
  twltest::PollUntil(
      [&] {
        reviewer.Send(line);
        std::vector<std::string> pages;
        if (!twltest::PollUntil([&] { return (pages = OpenedPages(folder)).size() > before; }, std::chrono::seconds(3),
                                std::chrono::milliseconds(100)))
          return false;
        // Whatever the input still held is handled before the next step.
        reviewer.Snap();
        page = OpenedPages(folder).size() == before + 1 ? pages.back() : "more than one help opened";
        return true;
      },
      twltest::kPatience, std::chrono::milliseconds(0));
  return page;
}

void ExpectShippedPage(const std::string& folder, const std::string& page, const std::string& name) {
  EXPECT_EQ(page, folder + "/Help/DURoruv/" + name);
  EXPECT_TRUE(fs::is_regular_file(page)) << page;
}

}  // namespace

TEST(TwlHelp, F1AndTheMenuOpenThePageOfTheirWindow) {
  const std::string folder = programtest::NewProgramFolder("help");
  InstallHelp(folder);
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::StartUntilDone(
      folder, 0, {}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  programtest::WindowReviewer reviewer(fifo, shots, "MainWindow");
  ASSERT_TRUE(reviewer.IsOpen());

  ExpectShippedPage(folder, HelpAfter(reviewer, folder, "key f1"), "mainwindow.htm");
  reviewer.Send("menu 1021");
  ExpectShippedPage(folder, HelpAfter(reviewer, folder, "key Context"), "mainwindow.htm");

  const struct {
    const char* key;
    const char* window;  // its snapshot name
    const char* page;
  } windows[] = {
      {"alt+p", "PlayListEditor", "playlistmanager.htm"},
      {"alt+f", "FileBrowser", "filebrowser.htm"},
      {"alt+o", "OptionsWindow", "options.htm"},
      {"alt+s", "SkinBrowser", "skinbrowser.htm"},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.window);
    reviewer.Send(std::string("key ") + window.key);
    reviewer.SnapUntil([&](const std::string&) { return reviewer.TextOf(window.window); },
                       [](const std::string& text) { return !text.empty(); });
    ExpectShippedPage(folder, HelpAfter(reviewer, folder, "key f1"), window.page);
  }
  std::vector<std::string> pages = OpenedPages(folder);
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(std::unique(pages.begin(), pages.end()) - pages.begin(), 5) << "a page of its own for each window";
  EXPECT_EQ(programtest::Stop(pid), 0);
}

// The viewer window, made by the tests' provider for the tests'
// visualizer while a tone plays: F1 there opens the viewer's page.
TEST(TwlHelp, F1InTheViewerOpensTheViewersPage) {
  const std::string folder = programtest::NewProgramFolder("viewerhelp");
  InstallHelp(folder);
  programtest::InstallWavPlayer(folder);
  fs::copy_file(std::string(TWL_TEST_VIEWER_DIR) + "/TestViewer.dll", folder + "/PlugIns/TestViewer.dll");
  fs::copy_file(std::string(TWL_TEST_STREAMS_DIR) + "/TestStreams.dll", folder + "/PlugIns/TestStreams.dll");
  const std::string tone = folder + "/tone.wav";
  programtest::WriteTone(tone, std::chrono::seconds(60));
  const std::string shots = twltest::MakeTempDir("shots");
  const std::string fifo = folder + "/input";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = programtest::StartUntilDone(
      folder, 0, {tone}, {"TWL_SNAPSHOT_DIR=" + shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  programtest::WindowReviewer reviewer(fifo, shots, "TestViewer");
  ASSERT_TRUE(reviewer.IsOpen());
  const std::string viewer = reviewer.SnapUntil([](const std::string& text) { return text; },
                                                [](const std::string& text) { return !text.empty(); });
  std::istringstream words(viewer);
  std::string kind;
  int x = 0, y = 0;
  words >> kind >> x >> y;
  ASSERT_EQ(kind, "window") << viewer;
  // A click into the picture makes the viewer the active window.
  reviewer.Click(POINT{x + 8, y + 8});
  ExpectShippedPage(folder, HelpAfter(reviewer, folder, "key f1"), "viewer.htm");
  EXPECT_EQ(programtest::Stop(pid), 0);
}
