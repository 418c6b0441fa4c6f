// `twltool fullscreen` on a desktop (Xvfb with openbox): the full-screen
// window is a real full-screen window over the whole real screen, black,
// and once left it is unmapped and the main window is on top again.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/DesktopPeers.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

using qttest::Desktop;
using qttest::WaitFor;

constexpr char kFullScreenTitle[] = "Velbrook Tunewell fullscreen window";
constexpr char kMainTitle[] = "Velbrook Tunewell";

// The topmost client window the window manager stacks.
std::string TopClient(Desktop& desktop) {
  const std::vector<std::string> clients = desktop.X().ClientStacking();
  return clients.empty() ? std::string() : clients.back();
}

TEST(TwltoolFullScreenDesktop, TheFullScreenWindowCoversTheRealScreenAndGivesTheMainWindowBack) {
  ASSERT_TRUE(qttest::HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  Desktop desktop;
  ASSERT_TRUE(desktop.Start());
  ASSERT_TRUE(desktop.StartWindowManager());
  twltest::ToolRun run{};
  // Real-time holds long enough for a loaded machine to map the windows,
  // each ended once the test has seen what it looks for there.
  const std::string releases = twltest::MakeTempDir("fullscreen");
  const std::string seenFull = releases + "/full", seenBack = releases + "/back";
  std::thread tool([&] {
    run = twltest::RunTool("twltool",
                           "fullscreen enter:800,600,16 'holduntil:10000:" + seenFull +
                               "' leave wait:1000 retry 'holduntil:10000:" + seenBack + "'",
                           "QT_QPA_PLATFORM=xcb ");
  });

  // No early return from here on: the tool's thread is joined at the end.
  std::string fullId;
  EXPECT_TRUE(WaitFor([&] { return !(fullId = desktop.X().VisibleNamed(kFullScreenTitle)).empty(); }))
      << "no full-screen window mapped";
  EXPECT_TRUE(WaitFor([&] { return desktop.X().Geometry(fullId) == "0,0 1024x768"; })) << desktop.X().Geometry(fullId);
  EXPECT_EQ(desktop.X().Named(kFullScreenTitle, qttest::Shown::kOnlyVisible).size(), 1u);
  EXPECT_TRUE(desktop.X().HasAtom(fullId, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"));
  std::string centre;
  EXPECT_TRUE(WaitFor([&] { return (centre = desktop.X().Pixel("root", 512, 384)) == "#000000\n"; })) << centre;
  twltest::WriteFile(seenFull, "");

  // After the leave: unmapped, and the main window is the top window.
  EXPECT_TRUE(WaitFor([&] { return desktop.X().VisibleNamed(kFullScreenTitle).empty(); }));
  const std::string mainId = desktop.X().VisibleNamed(kMainTitle);
  EXPECT_FALSE(mainId.empty());
  EXPECT_TRUE(WaitFor([&] { return !mainId.empty() && TopClient(desktop) == mainId; }))
      << TopClient(desktop) << " main " << mainId;
  twltest::WriteFile(seenBack, "");
  tool.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("enter 800 600 16 ok waited 0\n"), std::string::npos) << run.out;
}

}  // namespace
