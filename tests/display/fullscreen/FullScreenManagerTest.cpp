// The full-screen manager in process: the display lock of a deferred leave
// never outlives the manager, stale forwarded input is dropped, a failed
// mode change leaves the program windowed with the display given back, and
// the screen saver stays away while the window shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "display/skinrender/RenderFixture.h"
#include "display/fullscreen/FullScreenLink.h"
#include "display/fullscreen/FullScreenManager.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/errors/ThreadErrorState.h"
#include "support/RecordingLogFront.h"
#include "twlwin/presenter.h"
#include "twlwin/testing_display.h"
#include "twlwin/testing_user.h"

namespace {

// Drives the full-screen manager on a test display and reads back its state, the display lock and
// what reaches its link. The link takes the place of the manager's host: it hands over the
// fixture's display state and records keys and buttons without acting on them, so a forwarded
// click does not start a leave here. Control runs from Enter through RequestLeave to ProcessLeave,
// whose deferred form finishes only when messages are pumped. The display state has to be ready
// before the manager starts and has to outlast it.
class RecordingLink : public CFullScreenLink {
 public:
  void OnKey(UINT virtualKey, LPARAM) override { keys.push_back(virtualKey); }
  void LeaveByButton(int button) override { buttons.push_back(button); }
  CDisplayState* FindDisplayState() override { return display; }
  CDisplayState* display = nullptr;
  std::vector<UINT> keys;
  std::vector<int> buttons;
};

class FullScreenManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop mode that the later tests expect to find again after a leave or a failed change.
    ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, 32));
    TwlTestUseManualClock(TRUE);
    // Sleeping moves the manual clock on, so a wait between two mode changes costs no real time.
    TwlTestThreadSleepAdvancesClock(TRUE);
    IDirectDraw2* draw = rendertest::OpenDirectDraw();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(display.Init(draw), DD_OK);
    // Gives up the fixture's own reference; from here on the tests reach DirectDraw through the
    // display state.
    draw->Release();
    link.display = &display;
    manager.SetLink(&link);
    manager.Init();
  }
  void TearDown() override {
    // The manager goes first because it reaches the display through the link. A test may already
    // have called Exit, so a second call has to be harmless.
    manager.Exit();
    display.Exit();
  }

  // Whether another thread can take the display lock now.
  static bool DisplayLockFreeForOthers() {
    // The attempt needs a thread of its own, since the question is whether the calling thread
    // still keeps others out. Joining before the return makes the plain bool fit to read.
    bool taken = false;
    std::thread other([&taken] {
      CDisplayLock::Enter();
      taken = true;
      CDisplayLock::Leave();
    });
    other.join();
    return taken;
  }

  // Members are destroyed in reverse order: the manager before the link it points to, the link
  // before the display, and the log last.
  twltest::RecordingLogFront log;
  CDisplayState display;
  RecordingLink link;
  CFullScreenManager manager;
};

TEST_F(FullScreenManagerTest, DeferredLeaveHoldIsReleasedWhenTheManagerExitsFirst) {
  ASSERT_TRUE(manager.Enter(800, 600, 16, true));
  manager.RequestLeave();
  // With true the leave is queued instead of run, and one hold on the display lock is taken for
  // it, so the depth goes from 0 to 1.
  manager.ProcessLeave(true);
  EXPECT_EQ(manager.GetDeferredLeaveHolds(), 1);
  EXPECT_EQ(CDisplayLock::GetDepth(), 1);
  // The queued leave never runs: the manager goes first.
  manager.Exit();
  EXPECT_EQ(CDisplayLock::GetDepth(), 0);
  EXPECT_TRUE(DisplayLockFreeForOthers());
  // Exit gave the display and the cursor back too.
  EXPECT_FALSE(manager.IsActiveOrLeaving());
  EXPECT_FALSE(manager.IsDisplayModeChanged());
  EXPECT_TRUE(TwlIsCursorShown());
  EXPECT_FALSE(TwlTestIsExclusiveHeld());
}

TEST_F(FullScreenManagerTest, DeferredLeaveReleasesItsHoldWhenItRuns) {
  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  manager.RequestLeave();
  manager.ProcessLeave(true);
  // Checked before pumping, so that the 0 afterwards means a hold was released and not that none
  // was ever taken.
  ASSERT_EQ(CDisplayLock::GetDepth(), 1);
  TwlTestPumpMessages();
  EXPECT_EQ(CDisplayLock::GetDepth(), 0);
  EXPECT_EQ(manager.GetDeferredLeaveHolds(), 0);
  EXPECT_FALSE(manager.IsActiveOrLeaving());
  EXPECT_TRUE(DisplayLockFreeForOthers());
}

TEST_F(FullScreenManagerTest, InputPostedBeforeTheActivityWasClearedIsDropped) {
  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  manager.PostActivityOn(0);
  TwlTestPumpMessages();
  ASSERT_TRUE(manager.IsActivityOn());
  // Posted with the old number, then the activity is cleared and switched
  // on again before the window takes its messages.
  manager.ForwardInput(nullptr, WM_KEYDOWN, 'A', 0);
  manager.ForwardInput(nullptr, WM_RBUTTONDOWN, 0, 0);
  manager.ClearActivity();
  manager.PostActivityOn(0);
  // 'B' is sent after the clear and carries the new number, so it alone arrives; 'A' and the right
  // button still carry the old one. The mouse move is current too, but records nothing.
  manager.ForwardInput(nullptr, WM_SYSKEYDOWN, 'B', 0);
  manager.ForwardInput(nullptr, WM_MOUSEMOVE, 0, 0);
  TwlTestPumpMessages();
  EXPECT_EQ(link.keys, std::vector<UINT>{'B'});
  EXPECT_TRUE(link.buttons.empty());
  manager.PostActivityOff();
  // The switch-off is queued ahead of this key, so the activity is already off when 'C' is handled
  // and the list stays at 'B'.
  manager.ForwardInput(nullptr, WM_KEYUP, 'C', 0);
  TwlTestPumpMessages();
  EXPECT_FALSE(manager.IsActivityOn());
  EXPECT_EQ(link.keys, std::vector<UINT>{'B'});
}

TEST_F(FullScreenManagerTest, FailedModeChangeLeavesTheProgramWindowed) {
  const int cursorBefore = TwlIsCursorShown();
  EXPECT_FALSE(manager.Enter(123, 45, 16, true));
  // DirectDraw's own result code is passed on through the thread's error state, as Enter itself
  // returns just false.
  EXPECT_EQ(GetThreadErrorState()->code, static_cast<DWORD>(DDERR_INVALIDMODE));
  EXPECT_FALSE(manager.IsActiveOrLeaving());
  EXPECT_FALSE(IsWindowVisible(manager.GetWindowHandle()));
  EXPECT_EQ(TwlIsCursorShown(), cursorBefore);
  EXPECT_FALSE(manager.IsHookInstalled());
  EXPECT_FALSE(TwlTestIsExclusiveHeld());
}

TEST_F(FullScreenManagerTest, FailedOtherModeDuringAPendingLeaveGivesTheDisplayBack) {
  ASSERT_TRUE(manager.Enter(800, 600, 16, true));
  manager.RequestLeave();
  // While the leave is pending the display is still at 800 x 600 in exclusive mode. The new Enter
  // takes over that debt, so when it fails it must finish the leave.
  EXPECT_FALSE(manager.Enter(123, 45, 16, true));
  // Not left at 800 x 600 in exclusive mode with nobody owing it back.
  EXPECT_FALSE(manager.IsDisplayModeChanged());
  EXPECT_FALSE(TwlTestIsExclusiveHeld());
  DDSURFACEDESC mode{};
  // DirectDraw requires the structure's size to be filled in before the call. The mode is read
  // from DirectDraw so the check does not rest on the manager's own account.
  mode.dwSize = sizeof mode;
  ASSERT_EQ(display.GetDirectDraw()->GetDisplayMode(&mode), DD_OK);
  EXPECT_EQ(mode.dwWidth, 1024u);
  EXPECT_EQ(mode.dwHeight, 768u);
  EXPECT_TRUE(TwlIsCursorShown());
  EXPECT_FALSE(manager.IsHookInstalled());
}

TEST_F(FullScreenManagerTest, ScreenSaverIsRefusedOnlyWhileTheWindowShows) {
  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  // Windows offers the screen saver request to the foreground window, so the manager's window can
  // refuse it only from there.
  ASSERT_EQ(GetForegroundWindow(), manager.GetWindowHandle());
  EXPECT_FALSE(TwlTestStartScreenSaver());
  EXPECT_TRUE(manager.Leave());
  EXPECT_FALSE(IsWindowVisible(manager.GetWindowHandle()));
  EXPECT_TRUE(TwlTestStartScreenSaver());
}

TEST_F(FullScreenManagerTest, WindowFollowsTheScreenOfEachMode) {
  ASSERT_TRUE(manager.Enter(0, 0, 0, true));
  RECT rect{};
  GetWindowRect(manager.GetWindowHandle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 1024);
  EXPECT_EQ(rect.bottom - rect.top, 768);
  // Entered again without a leave in between: the window that is already showing has to shrink
  // from 1024 x 768 to 640 x 480.
  ASSERT_TRUE(manager.Enter(640, 480, 8, true));
  GetWindowRect(manager.GetWindowHandle(), &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);
  EXPECT_EQ(GetWindowLongA(manager.GetWindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
}

}  // namespace
