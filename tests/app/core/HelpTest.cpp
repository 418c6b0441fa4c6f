// The help files of a program folder with and without the old help file,
// the compiled help and a program for it (the shell's launches recorded),
// the topic pages, the maker's web pages, and the text the build puts
// beside the program for a desktop that cannot open compiled help.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/ui/HelpFiles.h"
#include "app/ui/UserInterface.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"
#include "twlwin/testing.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_user.h"

namespace {

// Holds its own copies of both strings, so the launches can be compared after the recorder has
// been reset.
struct Launch {
  std::string call;
  std::string target;
};

// Copies the recorder's entries by index and does not clear them, so a test resets the recorder
// first or it would see launches from earlier calls.
std::vector<Launch> Launches() {
  std::vector<Launch> launches;
  for (int index = 0; index < TwlTestShellLaunchCount(); ++index) {
    TWL_SHELL_LAUNCH launch{};
    TwlTestGetShellLaunch(index, &launch);
    launches.push_back({launch.call, launch.target});
  }
  return launches;
}

}  // namespace

TEST(Help, OpensWhatTheFolderHoldsAndFallsBackToTheText) {
  // The file flags are single bits so that a case can combine them: kOld | kCompiled is 3, a
  // folder with both help files.
  enum { kNone = 0, kOld = 1, kCompiled = 2, kPages = 4 };
  struct Case {
    const char* why;
    int files;
    int topic;
    // Queued before the call and used up one per launch: a single SE_ERR_NOASSOC fails the
    // compiled help and lets the text open, a second one fails the text too.
    std::vector<INT_PTR> shellResults;
    // False also when the text was shown instead, since showing the notice does not count as
    // opening help.
    bool opened;
    std::vector<std::string> calls;  // call and file name after the folder
    const char* logged;              // start of the entry; null: nothing
  } cases[] = {
      {"the old help file first", kOld | kCompiled, 0, {}, true, {"WinHelp DURoruv.hlp"}, nullptr},
      {"the compiled help through its program", kCompiled, 0, {}, true, {"ShellExecute DURoruv.chm"}, nullptr},
      {"a topic opens its page", kCompiled, 1, {}, true, {"HtmlHelp DURoruv.chm::/playlistfolders.htm"}, nullptr},
      {"no program for compiled help: the text about it",
       kCompiled,
       0,
       {SE_ERR_NOASSOC},
       false,
       {"ShellExecute DURoruv.chm", "ShellExecute NoHTMLHelp.txt"},
       nullptr},
      {"an incomplete association too", kCompiled, 0, {SE_ERR_ASSOCINCOMPLETE}, false,
       {"ShellExecute DURoruv.chm", "ShellExecute NoHTMLHelp.txt"}, nullptr},
      {"the text missing as well",
       kCompiled,
       0,
       {SE_ERR_NOASSOC, SE_ERR_NOASSOC},
       false,
       {"ShellExecute DURoruv.chm", "ShellExecute NoHTMLHelp.txt"},
       "Error displaying information file about HTML Help."},
      {"no help at all", kNone, 0, {}, false, {"ShellExecute DURoruv.chm"}, "Error displaying help."},
      {"a window's page of the shipped pages", kPages, CHelpPages::kMainWindowTopic, {}, true,
       {"HtmlHelp Help/DURoruv/mainwindow.htm"}, nullptr},
      {"the viewer's page", kPages, CHelpPages::kViewerTopic, {}, true, {"HtmlHelp Help/DURoruv/viewer.htm"},
       nullptr},
      {"a topic whose page is missing is no success", kPages, CHelpPages::kMainWindowTopic + 4, {}, false,
       {"HtmlHelp DURoruv.chm::/options.htm"}, "Error displaying help."},
  };
  for (const Case& c : cases) {
    // A new folder per case keeps files of earlier cases from being found. The slash ends the
    // prefix that is cut from the recorded targets below.
    const std::string folder = twltest::MakeTempDir("help") + "/";
    if (c.files & kOld) twltest::WriteFile(folder + "DURoruv.hlp", "old help");
    if (c.files & kCompiled) twltest::WriteFile(folder + "DURoruv.chm", "compiled help");
    if (c.files & kPages) {
      std::filesystem::create_directories(folder + "Help/DURoruv");
      // There is deliberately no options.htm here, so the case with kMainWindowTopic + 4 finds no
      // page and ends at the compiled help's name.
      for (const char* page : {"index.htm", "mainwindow.htm", "viewer.htm"})
        twltest::WriteFile(folder + "Help/DURoruv/" + page, "page");
    }
    // Written for every case, even the one called missing; there the second queued result makes
    // its launch fail.
    twltest::WriteFile(folder + "NoHTMLHelp.txt", "text");
    TwlTestResetShellLaunches();
    TwlTestRecordShellLaunches(TRUE);
    for (INT_PTR result : c.shellResults) TwlTestPushShellResult(result);
    twltest::RecordingLogFront log;
    EXPECT_EQ(OpenHelpFile(folder.c_str(), nullptr, nullptr, c.topic), c.opened) << c.why;
    std::vector<std::string> calls;
    for (const Launch& launch : Launches())
      calls.push_back(launch.call + " " +
                      (launch.target.rfind(folder, 0) == 0 ? launch.target.substr(folder.size()) : launch.target));
    EXPECT_EQ(calls, c.calls) << c.why;
    if (c.logged) {
      // An assertion rather than an expectation, because the next line reads the first entry.
      ASSERT_EQ(log.Entries().size(), 1u) << c.why;
      EXPECT_EQ(log.Entries()[0].category, 0x100u);
      EXPECT_EQ(log.Text().rfind(c.logged, 0), 0u) << log.Text();
    } else {
      EXPECT_EQ(log.Text(), "") << c.why;
    }
  }
  TwlTestResetShellLaunches();
}

TEST(Help, TheBuildPutsTheCompiledHelpNoticeBesideTheProgram) {
  const std::string text = twltest::ReadFile(twltest::ProgramPath("NoHTMLHelp.txt"));
  EXPECT_NE(text.find(".chm"), std::string::npos);
}

// Each topic of the player's help, and the burner's help, opens a page the
// build put into the program folder; the pages' links to each other lead
// to pages that are there.
TEST(Help, TheBuildShipsAPageForEveryTopicAndTheLinksBetweenThemHold) {
  // The parent path comes without a final slash, which is added because file names are appended
  // directly.
  const std::string folder = std::filesystem::path(twltest::ProgramPath("NoHTMLHelp.txt")).parent_path().string() + "/";
  std::set<std::string> opened;
  TwlTestResetShellLaunches();
  TwlTestRecordShellLaunches(TRUE);
  for (int topic = CHelpPages::kPlaylistFoldersTopic; topic < CHelpPages::kHelpTopicCount; ++topic) {
    twltest::RecordingLogFront log;
    EXPECT_TRUE(OpenHelpFile(folder.c_str(), nullptr, nullptr, topic)) << topic << " " << log.Text();
  }
  // The player's topics do not cover this help, so it is opened directly; its recorded target
  // joins the set checked below.
  EXPECT_NE(HtmlHelpA(nullptr, (folder + "Kilnar.chm").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
  for (const Launch& launch : Launches()) opened.insert(launch.target);
  // The set drops duplicates, so two topics sharing a page make the count fall short.
  EXPECT_EQ(opened.size(), static_cast<size_t>(CHelpPages::kHelpTopicCount)) << "a page of its own per topic";
  for (const std::string& page : opened) {
    // A topic that fell back to a "DURoruv.chm::/" target stops here, before anything tries to
    // read it as a file.
    ASSERT_EQ(page.rfind(folder + "Help/", 0), 0u) << page;
    const std::string text = twltest::ReadFile(page);
    EXPECT_NE(text.find("<h1>"), std::string::npos) << page;
    EXPECT_GT(text.size(), 1500u) << page << " says too little";
    // Keeps the final slash, as links are resolved against the folder of the page that holds them.
    const std::string here = page.substr(0, page.find_last_of('/') + 1);
    for (size_t at = text.find("href=\""); at != std::string::npos; at = text.find("href=\"", at + 1)) {
      // Skips the six characters of href=" and reads up to the closing quote. With a match at 100,
      // viewer.htm#top starts at 106, its quote is at 120, and the length is 120 - 106 = 14.
      std::string link = text.substr(at + 6, text.find('"', at + 6) - at - 6);
      link = link.substr(0, link.find('#'));
      // A link such as #top is empty once its fragment is cut; it stays on the same page and needs
      // no file.
      if (link.empty()) continue;
      EXPECT_TRUE(std::filesystem::is_regular_file(here + link)) << page << " links to " << link;
    }
  }
  TwlTestResetShellLaunches();
}

TEST(WebPages, TenPagesOnTheMakersSite) {
  const char* const paths[] = {
      "/internet/friend/0014.htm",       "/internet/advertising/0014.htm",  "/internet/newsletter/0014.htm",
      "/internet/homepage/0014.htm",     "/internet/products/0014.htm",     "/internet/download/0014/skins",
      "/internet/download/0014/plugins", "/internet/download/0014/add-ons", "/internet/support/0014.htm",
      "/internet/update/0014.htm",
  };
  const std::string host = "http://www.velbrook.example";
  // The order of the paths is part of the check, and the list needs at least kWebPageCount entries
  // because the loop indexes it up to that count.
  for (int index = 0; index < CUserInterface::kWebPageCount; ++index)
    EXPECT_EQ(std::string(CHelpPages::GetWebPageUrl(index).c_str()), host + paths[index]) << index;
  EXPECT_EQ(std::string(CHelpPages::GetWebPageUrl(-1).c_str()), "");
  // The paths run from 0 to 9, so 10 is the first index past the end; like -1, it has to give an
  // empty address.
  EXPECT_EQ(std::string(CHelpPages::GetWebPageUrl(10).c_str()), "");
}
