// Opening files, pages and help: recorded without a desktop (the tests run
// with TWL_HEADLESS), opened through xdg-open on one, where a file type
// with no program answers SE_ERR_NOASSOC.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <twlwin/testing_desktop.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/TestPaths.h"

namespace {

// ShellExecute's answer is a number in the guise of a handle: above 32 means success, and the
// SE_ERR_ codes lie at or below 32.
INT_PTR Open(const char* operation, const std::string& file, const char* directory = nullptr) {
  return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, operation, file.c_str(), nullptr, directory, SW_SHOWNORMAL));
}

// Reads one record by its place among the calls since the last reset, counted from 0. With no such
// record the test fails, but goes on with a zeroed structure.
TWL_SHELL_LAUNCH Launch(int index) {
  TWL_SHELL_LAUNCH launch{};
  EXPECT_TRUE(TwlTestGetShellLaunch(index, &launch));
  return launch;
}

}  // namespace

TEST(ShellLaunch, WithoutADesktopCallsAreRecordedWithTheirAnswers) {
  // Records are kept across calls, so the reset makes the indexes below start at 0.
  TwlTestResetShellLaunches();
  std::string folder = twltest::MakeTempDir("help");
  twltest::WriteFile(folder + "/Help.chm", "chm");
  twltest::WriteFile(folder + "/NoHTMLHelp.txt", "text");
  const struct {
    const char* behaviour;
    const char* operation;
    std::string file;
    const char* directory;
    // Answer to push before the call. It wins over the real outcome: Help.chm exists and opens in
    // an earlier row, yet with SE_ERR_NOASSOC pushed the same call fails.
    INT_PTR pushed;  // 0: none
    bool answersSuccess;
    INT_PTR error;
  } cases[] = {
      {"a web page", "open", "https://example.org/products", nullptr, 0, true, 0},
      {"a file by its full path", "open", folder + "/Help.chm", folder.c_str(), 0, true, 0},
      {"a file in the folder given", nullptr, "NoHTMLHelp.txt", folder.c_str(), 0, true, 0},
      {"a missing file", "open", folder + "/Missing.chm", nullptr, 0, false, SE_ERR_FNF},
      {"an operation other than open", "print", folder + "/Help.chm", nullptr, 0, false, SE_ERR_NOASSOC},
      {"an injected answer", "open", folder + "/Help.chm", nullptr, SE_ERR_NOASSOC, false, SE_ERR_NOASSOC},
      {"an injected incomplete association", "open", folder + "/Help.chm", nullptr, SE_ERR_ASSOCINCOMPLETE, false,
       SE_ERR_ASSOCINCOMPLETE},
  };
  // Moves on with each call, refused ones too, because a failure also leaves a record.
  int index = 0;
  for (const auto& c : cases) {
    if (c.pushed) TwlTestPushShellResult(c.pushed);
    INT_PTR result = Open(c.operation, c.file, c.directory);
    EXPECT_EQ(result > 32, c.answersSuccess) << c.behaviour;
    if (!c.answersSuccess) {
      EXPECT_EQ(result, c.error) << c.behaviour;
    }
    TWL_SHELL_LAUNCH launch = Launch(index++);
    EXPECT_STREQ(launch.call, "ShellExecute") << c.behaviour;
    // The target is the name as the caller gave it: "NoHTMLHelp.txt" is recorded without the
    // folder it was found in.
    EXPECT_EQ(std::string(launch.target), c.file) << c.behaviour;
    EXPECT_EQ(launch.result, result) << c.behaviour;
    EXPECT_FALSE(launch.opened) << c.behaviour;
  }
  EXPECT_EQ(TwlTestShellLaunchCount(), index);
}

TEST(ShellLaunch, HelpCallsOpenExistingHelpFilesOnly) {
  TwlTestResetShellLaunches();
  std::string folder = twltest::MakeTempDir("help");
  twltest::WriteFile(folder + "/Guide.hlp", "hlp");
  twltest::WriteFile(folder + "/Guide.chm", "chm");
  EXPECT_TRUE(WinHelpA(nullptr, (folder + "/Guide.hlp").c_str(), HELP_FINDER, 0));
  EXPECT_FALSE(WinHelpA(nullptr, (folder + "/Other.hlp").c_str(), HELP_FINDER, 0));
  // Read directly after the failing call, before another call can set a new error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Quitting names no file, so null is accepted; the call still takes a record, the third.
  EXPECT_TRUE(WinHelpA(nullptr, nullptr, HELP_QUIT, 0));

  // The part before "::" is the help file, which has to exist, and the part after it is the page
  // inside.
  std::string topic = folder + "/Guide.chm::/playlistfolders.htm";
  // HtmlHelp answers with a window: the desktop's on success, null on failure.
  EXPECT_EQ(HtmlHelpA(GetDesktopWindow(), topic.c_str(), HH_DISPLAY_TOPIC, 0), GetDesktopWindow());
  EXPECT_EQ(HtmlHelpA(nullptr, (folder + "/None.chm").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
  // Pushed answers serve the help calls as well: this topic opened above and now fails.
  TwlTestPushShellResult(SE_ERR_NOASSOC);
  EXPECT_EQ(HtmlHelpA(nullptr, topic.c_str(), HH_DISPLAY_TOPIC, 0), nullptr) << "no viewer";

  // Three WinHelp records, 0 to 2, then three of HtmlHelp, 3 to 5. It stops the test on a wrong
  // count, since the indexes below would then point at other calls.
  ASSERT_EQ(TwlTestShellLaunchCount(), 6);
  TWL_SHELL_LAUNCH finder = Launch(0);
  EXPECT_STREQ(finder.call, "WinHelp");
  // For WinHelp the verb is the command's number as decimal text.
  EXPECT_EQ(std::string(finder.verb), std::to_string(HELP_FINDER));
  // Help calls record 1 or 0, not a code to be compared with 32.
  EXPECT_EQ(finder.result, 1);
  TWL_SHELL_LAUNCH html = Launch(3);
  EXPECT_STREQ(html.call, "HtmlHelp");
  EXPECT_EQ(std::string(html.target), topic);
  EXPECT_EQ(html.result, 1);
  EXPECT_EQ(Launch(5).result, 0);
}

// A compiled help file that is not there opens from its unpacked pages in
// "Help/NAME" beside it: the topic's page, or index.htm; nothing outside
// that folder, and a real file first.
TEST(ShellLaunch, AHelpFileShippedAsPagesOpensTheTopicsPage) {
  // Guide has pages but no Guide.chm, while Real has both, which tells the fallback from the
  // preference for a real file.
  const std::string folder = twltest::MakeTempDir("program");
  const std::string pages = folder + "/Help/Guide";
  std::filesystem::create_directories(pages + "/sub");
  for (const char* page : {"index.htm", "main.htm", "sub/deep.htm"}) twltest::WriteFile(pages + "/" + page, "page");
  // This page exists, and "/../../secret.htm" taken from Help/Guide leads exactly to it, so the
  // refusals come from the folder's limit and not from a missing file.
  twltest::WriteFile(folder + "/secret.htm", "outside");
  twltest::WriteFile(folder + "/Real.chm", "chm");
  std::filesystem::create_directories(folder + "/Help/Real");
  twltest::WriteFile(folder + "/Help/Real/index.htm", "page");
  // In the topic, a slash after "::" is optional, and the part from ">" on names a window and is
  // dropped before the page is looked up.
  const struct {
    const char* why;
    std::string file;
    std::string opened;  // the recorded target; empty: refused
  } cases[] = {
      {"a topic's page", folder + "/Guide.chm::/main.htm", pages + "/main.htm"},
      {"a topic with a window", folder + "/Guide.chm::/main.htm>second", pages + "/main.htm"},
      {"a page in a subfolder", folder + "/Guide.chm::sub/deep.htm", pages + "/sub/deep.htm"},
      {"no topic: the index", folder + "/Guide.chm", pages + "/index.htm"},
      {"the name without regard to case", folder + "/GUIDE.CHM::/main.htm", pages + "/main.htm"},
      {"a missing page", folder + "/Guide.chm::/none.htm", ""},
      {"a page out of the folder", folder + "/Guide.chm::/../../secret.htm", ""},
      {"an absolute page", folder + "/Guide.chm::" + folder + "/secret.htm", ""},
      {"a help file without pages", folder + "/Other.chm::/main.htm", ""},
      {"not a compiled help file", folder + "/Guide.txt", ""},
      {"a real file first", folder + "/Real.chm", folder + "/Real.chm"},
  };
  for (const auto& c : cases) {
    // Reset in each round, so the call under test is always record 0.
    TwlTestResetShellLaunches();
    const HWND answer = HtmlHelpA(nullptr, c.file.c_str(), HH_DISPLAY_TOPIC, 0);
    EXPECT_EQ(answer, c.opened.empty() ? nullptr : GetDesktopWindow()) << c.why;
    ASSERT_EQ(TwlTestShellLaunchCount(), 1) << c.why;
    const TWL_SHELL_LAUNCH launch = Launch(0);
    // An opened call records the page it resolved to, a refused one the text it was asked for.
    EXPECT_EQ(std::string(launch.target), c.opened.empty() ? c.file : c.opened) << c.why;
    EXPECT_EQ(launch.result, c.opened.empty() ? 0 : 1) << c.why;
  }
  // A relative name is found in the current folder, as the burner asks.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  TwlTestResetShellLaunches();
  EXPECT_EQ(HtmlHelpA(nullptr, "Guide.chm", HH_DISPLAY_TOPIC, 0), GetDesktopWindow());
  // The current folder is reported with its links resolved, so the expected path is resolved too,
  // in case the temporary folder lies behind a link.
  EXPECT_EQ(std::string(Launch(0).target), std::filesystem::canonical(pages).string() + "/index.htm");
}

namespace {

// A desktop whose xdg-open and xdg-mime are scripts that write down what
// they were asked; files ending in .chm have no program.
struct FakeDesktop {
  // The scripts have to be in place and executable before PATH points to them. The last step
  // clears the records, so a test on this desktop counts from 0.
  FakeDesktop() {
    bin = twltest::MakeTempDir("bin");
    log = bin + "/opened";
    // Appends one line for each request, which is what Opened counts. Only the first argument is
    // written, so a path with a blank shows whether it arrived as a single argument.
    twltest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    // Answers by the second and third arguments, the question and its subject. A .chm file does
    // get a type, but asking for that type's default program matches no case and prints nothing,
    // which means no program.
    twltest::WriteFile(bin + "/xdg-mime",
                       "#!/bin/sh\n"
                       "case \"$2:$3\" in\n"
                       "  filetype:*.chm) echo application/vnd.ms-htmlhelp ;;\n"
                       "  filetype:*) echo text/plain ;;\n"
                       "  default:text/plain) echo editor.desktop ;;\n"
                       "esac\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    chmod((bin + "/xdg-mime").c_str(), 0755);
    // The scripts' folder comes first, so they hide any real tools of the same name, while the
    // system folders stay within reach.
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    setenv("DISPLAY", ":97", 1);
    // With this variable set, calls would only be recorded, even though a display is named.
    unsetenv("TWL_HEADLESS");
    TwlTestResetShellLaunches();
  }
  // What xdg-open was asked, once `lines` requests have arrived.
  std::string Opened(size_t lines) {
    // The program started may write later than the call returns, so the log is polled for up to
    // ten seconds. At the deadline the text so far is returned, and the caller's comparison fails
    // showing it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      // The log does not exist until the first request has been written.
      if (access(log.c_str(), R_OK) == 0) text = twltest::ReadFile(log);
      // Each line ends with its newline, so a line still being written is not counted.
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
  std::string bin, log;
};

}  // namespace

TEST(ShellLaunch, OnADesktopOpensThroughXdgOpenWhenATypeHasAProgram) {
  FakeDesktop desktop;
  std::string folder = twltest::MakeTempDir("docs");
  twltest::WriteFile(folder + "/read me.txt", "text");
  twltest::WriteFile(folder + "/Help.chm", "chm");
  EXPECT_GT(Open("open", folder + "/read me.txt"), 32);
  // Refused before xdg-open is started: it takes record 1 but leaves no line in the log, hence
  // four calls and three lines below.
  EXPECT_EQ(Open("open", folder + "/Help.chm"), SE_ERR_NOASSOC) << "no program for the type";
  EXPECT_GT(Open(nullptr, "https://example.org/a b"), 32);
  EXPECT_TRUE(WinHelpA(nullptr, (folder + "/read me.txt").c_str(), HELP_CONTENTS, 0));
  EXPECT_EQ(desktop.Opened(3),
            folder + "/read me.txt\nhttps://example.org/a b\n" + folder + "/read me.txt\n");
  EXPECT_TRUE(Launch(0).opened);
  EXPECT_FALSE(Launch(1).opened);

  TwlTestRecordShellLaunches(TRUE);
  EXPECT_GT(Open("open", folder + "/read me.txt"), 32);
  // Four calls came before, so this one is record 4.
  EXPECT_FALSE(Launch(4).opened) << "a test may ask for recording on a desktop too";
}

TEST(ShellLaunch, OnADesktopWithoutXdgOpenNothingIsAssociated) {
  FakeDesktop desktop;
  unlink((desktop.bin + "/xdg-open").c_str());
  // Without the system folders in PATH, a real xdg-open installed there cannot take the place of
  // the deleted script.
  setenv("PATH", desktop.bin.c_str(), 1);
  EXPECT_EQ(Open("open", "https://example.org/"), SE_ERR_NOASSOC);
}
