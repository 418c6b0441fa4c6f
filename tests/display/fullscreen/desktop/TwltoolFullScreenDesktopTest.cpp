// `twltool fullscreen` on a desktop (Xvfb with openbox): the full-screen
// window is a real full-screen window over the whole real screen, black,
// and once left it is unmapped and the main window is on top again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/DesktopPeers.h"
#include "support/ToolRun.h"

namespace {

using qttest::Desktop;
using qttest::WaitFor;

constexpr char kFullScreenTitle[] = "Velbrook Tunewell fullscreen window";
constexpr char kMainTitle[] = "Velbrook Tunewell";

std::string TrimmedLine(std::string text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

std::string VisibleWindow(Desktop& desktop, const std::string& title) {
  std::string id;
  desktop.Try("xdotool search --onlyvisible --name '^" + title + "$' | head -1", &id);
  return TrimmedLine(id);
}

std::string GeometryOf(Desktop& desktop, const std::string& id) {
  std::string info;
  desktop.Try("xwininfo -id " + id, &info);
  auto field = [&](const char* name) {
    auto at = info.find(name);
    return at == std::string::npos ? std::string("?") : std::to_string(std::atoi(info.c_str() + at + std::strlen(name)));
  };
  return field("Absolute upper-left X:") + "," + field("Absolute upper-left Y:") + " " + field("Width:") + "x" +
         field("Height:");
}

// The topmost client window the window manager stacks, in decimal.
std::string TopClient(Desktop& desktop) {
  std::string list;
  desktop.Try("xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tail -1 | while read w; do printf '%d' $w; done",
              &list);
  return list;
}

TEST(TwltoolFullScreenDesktop, TheFullScreenWindowCoversTheRealScreenAndGivesTheMainWindowBack) {
  ASSERT_TRUE(qttest::HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  Desktop desktop;
  ASSERT_TRUE(desktop.Start());
  ASSERT_TRUE(desktop.StartWindowManager());
  twltest::ToolRun run{};
  // Real-time holds long enough for a loaded machine to map the windows.
  std::thread tool([&] {
    run = twltest::RunTool("twltool", "fullscreen enter:800,600,16 hold:10000 leave wait:1000 retry hold:10000",
                           "QT_QPA_PLATFORM=xcb ");
  });

  // No early return from here on: the tool's thread is joined at the end.
  std::string fullId;
  EXPECT_TRUE(WaitFor([&] { return !(fullId = VisibleWindow(desktop, kFullScreenTitle)).empty(); }))
      << "no full-screen window mapped";
  EXPECT_TRUE(WaitFor([&] { return GeometryOf(desktop, fullId) == "0,0 1024x768"; })) << GeometryOf(desktop, fullId);
  std::string visible;
  desktop.Try("xdotool search --onlyvisible --name '^" + std::string(kFullScreenTitle) + "$' | wc -l", &visible);
  EXPECT_EQ(visible, "1\n");
  std::string states;
  desktop.Try("xprop -id " + fullId + " _NET_WM_STATE", &states);
  EXPECT_NE(states.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << states;
  std::string centre;
  EXPECT_TRUE(WaitFor([&] {
    return desktop.Try("import -window root -crop 1x1+512+384 -depth 8 txt:- | grep -o '#[0-9A-F]\\{6\\}'", &centre) &&
           centre == "#000000\n";
  })) << centre;

  // After the leave: unmapped, and the main window is the top window.
  EXPECT_TRUE(WaitFor([&] { return VisibleWindow(desktop, kFullScreenTitle).empty(); }));
  const std::string mainId = VisibleWindow(desktop, kMainTitle);
  EXPECT_FALSE(mainId.empty());
  EXPECT_TRUE(WaitFor([&] { return !mainId.empty() && TopClient(desktop) == mainId; }))
      << TopClient(desktop) << " main " << mainId;
  tool.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("enter 800 600 16 ok waited 0\n"), std::string::npos) << run.out;
}

}  // namespace
