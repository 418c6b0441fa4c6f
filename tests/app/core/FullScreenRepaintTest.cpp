// The program's full-screen link: every paint of the full-screen window
// reaches the viewer's current user as a repaint of that area, and the
// window has the owner the user interface's other windows have.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>
#include <vector>

#include "app/program/Program.h"
#include "app/ui/FullScreenJoin.h"
#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/loading/PlugInRegistry.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/RecordingLogFront.h"
#include "support/StubViewerUser.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"

namespace {

// The player holding the viewer, recording the repaints it is asked for.
class RepaintedPlayer : public twltest::StubViewerUser {
 public:
  RepaintedPlayer() : StubViewerUser("repainted player") {}
  int OnViewerEvent(DWORD event, uintptr_t argument, uintptr_t) override {
    if (event == 50 && argument) repaints.push_back(*reinterpret_cast<const RECT*>(argument));
    return 1;
  }

  std::vector<RECT> repaints;
};

class RepaintOwner : public CHostEnvironment {
 public:
  RepaintOwner() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FullScreenRepaintOwner";
    RegisterClassA(&windowClass);
    m_Owner = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  }
  ~RepaintOwner() override { DestroyWindow(m_Owner); }
  HWND GetOwnerWindow() override { return m_Owner; }
  HWND Get() const { return m_Owner; }

 private:
  HWND m_Owner = nullptr;
};

// A user interface with its display up, made with the environment whose
// window owns its windows: the full-screen window is owned by the
// program's owner window, as in the player.
class FullScreenJoin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(modeSet);
    ui.Display().InitDisplay();
  }

  const bool modeSet = TwlTestSetDisplayMode(1024, 768, 32);
  twltest::RecordingLogFront log;
  RepaintOwner owner;
  CPlugInRegistry plugIns;
  CProgram program{owner, plugIns};
  CUserInterface& ui = program.UserInterface();
};

TEST_F(FullScreenJoin, EveryPaintOfTheWindowAsksTheViewersUserToRepaintIt) {
  CFullScreenManager& manager = ui.GetFullScreenManager();
  CControlWindowSystem& viewer = program.ControlWindows();
  viewer.SetFullScreenManager(&manager);
  viewer.Init(nullptr);
  RepaintedPlayer player;
  viewer.SetUser(CControlWindowSystem::kModePlayers, &player);
  viewer.EnableUser(CControlWindowSystem::kModePlayers);
  viewer.SetMode(CControlWindowSystem::kModePlayers);
  TwlTestPumpMessages();

  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  TwlTestPumpMessages();
  ASSERT_FALSE(player.repaints.empty()) << "the window's first paint";
  player.repaints.clear();
  RECT part{100, 50, 300, 250};
  InvalidateRect(manager.GetWindowHandle(), &part, FALSE);
  TwlTestPumpMessages();
  ASSERT_EQ(player.repaints.size(), 1u);
  EXPECT_TRUE(EqualRect(&player.repaints[0], &part));

  manager.Leave();
  viewer.SetUser(CControlWindowSystem::kModePlayers, nullptr);
  viewer.Exit();
  viewer.SetFullScreenManager(nullptr);
  ui.Display().ExitDisplay();
}

// The user interface as the viewer's host: it counts the minimises and
// restores, and a restore shows the owner window again, whose activation
// reaches the viewer on the way, as in the player.
class MinimizingHost : public CControlWindowHost {
 public:
  void MinimizeAll(bool) override {
    ++minimized;
    away = true;
    ownerShown = false;
  }
  // As the user interface's: the windows count as away until all are
  // back, and the owner window, shown again first, is activated as it
  // shows.
  void RestoreAll() override {
    if (!away) return;
    ++restored;
    if (!std::exchange(ownerShown, true) && viewer) viewer->OnOwnerWindowActivated(true);
    away = false;
  }
  CControlWindowSystem* viewer = nullptr;
  bool away = false;
  bool ownerShown = true;
  int minimized = 0;
  int restored = 0;
};

// Full screen left for another program minimises the player; a restore
// that began elsewhere than at the owner window (the desktop's task list)
// restores once, and the next deactivation leaves full screen again.
TEST_F(FullScreenJoin, ARestoreAfterAFullScreenMinimizeRestoresOnceAndTheNextLeaveWorks) {
  CFullScreenManager& manager = ui.GetFullScreenManager();
  CControlWindowSystem& viewer = program.ControlWindows();
  MinimizingHost host;
  host.viewer = &viewer;
  viewer.SetFullScreenManager(&manager);
  viewer.Init(nullptr);
  viewer.SetHost(&host);

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(manager.Enter(0, 0, 0, true));
    TwlTestPumpMessages();
    viewer.DeactivateFullScreen(false);
    EXPECT_EQ(host.minimized, round) << "deactivated: minimised";
    EXPECT_FALSE(manager.IsActiveOrLeaving()) << "and out of full screen";
    viewer.OnOwnerWindowActivated(true);
    EXPECT_EQ(host.restored, round) << "restored once";
  }

  manager.Leave();
  viewer.SetHost(nullptr);
  viewer.Exit();
  viewer.SetFullScreenManager(nullptr);
  ui.Display().ExitDisplay();
}

TEST_F(FullScreenJoin, TheWindowHasTheOwnerOfTheUserInterfacesWindows) {
  CFullScreenManager& manager = ui.GetFullScreenManager();
  manager.Init();
  const HWND window = manager.GetWindowHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner.Get());
  manager.Exit();
  ui.Display().ExitDisplay();
}

}  // namespace
