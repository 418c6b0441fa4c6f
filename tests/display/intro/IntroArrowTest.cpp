// The quick introduction's arrow: shaped by its mask, its tip on the point
// asked, directly above the explained window, never activated, and
// blinking one second shown and one hidden on the layer's clock.
#include <gtest/gtest.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include "display/intro/IntroArrow.h"
#include "foundation/runtime/Error.h"

namespace {

// Drives a real arrow window through creation, placement, blinking and release, with the layer's
// clock moved by hand so that no step waits for real time. The helper makes plain windows of one
// shared class; from them the test builds a stack with one window above the explained one, so that
// the arrow has to be slotted between the two. Each clock step is followed by a message pump,
// because the blink shows only once its messages are handled.
HWND MakeArrowTestWindow(const char* title, DWORD style, RECT r, HWND owner = nullptr) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "ArrowTestWindow";
    RegisterClassA(&windowClass);
    registered = true;
  }
  return CreateWindowExA(0, "ArrowTestWindow", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                         nullptr, nullptr, nullptr);
}

}  // namespace

TEST(IntroArrow, PointsAtTheTipAboveItsTargetAndBlinksWithoutTakingTheFocus) {
  TwlTestUseManualClock(TRUE);
  HWND owner = MakeArrowTestWindow("owner", WS_POPUP, {0, 0, 0, 0});
  HWND target = MakeArrowTestWindow("explained", WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}, owner);
  HWND above = MakeArrowTestWindow("above", WS_POPUP, {600, 100, 700, 200});
  SetActiveWindow(target);
  // Raises the upper window without activating it, so the explained window keeps the activation
  // that the later focus checks compare against.
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  TwlTestPumpMessages();
  ASSERT_EQ(GetWindow(target, GW_HWNDPREV), above);

  CIntroArrow arrow;
  arrow.Create(GetModuleHandleA(nullptr), owner);
  ASSERT_EQ(arrow.GetWidth(), 29);
  ASSERT_EQ(arrow.GetHeight(), 29);
  HWND window = arrow.GetWindowHandle();
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);

  arrow.ShowAt(300, 150, target);
  TwlTestPumpMessages();
  RECT placed{};
  GetWindowRect(window, &placed);
  // The right edge is exclusive: a 29 pixel wide window ending at 300 starts at 271, and its last
  // column, 28, is screen column 299.
  EXPECT_EQ(placed.right, 300) << "the tip is the top-right corner";
  EXPECT_EQ(placed.top, 150);
  EXPECT_EQ(placed.right - placed.left, 29);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), target) << "directly above the explained window";
  EXPECT_EQ(GetWindow(window, GW_HWNDPREV), above) << "below the window that stood above it";
  EXPECT_EQ(GetActiveWindow(), target) << "the arrow never takes the focus";
  // GetWindowRgn copies into a region that must already exist, and the copy stays the test's to
  // delete.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(window, shape), ERROR);
  EXPECT_TRUE(PtInRegion(shape, 28, 0)) << "the tip is inside the shape";
  EXPECT_FALSE(PtInRegion(shape, 0, 0)) << "the top-left corner is not";
  DeleteObject(shape);

  // One second shown, one hidden, and shown again in its place.
  const bool expected[] = {false, true, false};
  for (bool visible : expected) {
    TwlTestAdvanceClock(1000);
    TwlTestPumpMessages();
    EXPECT_EQ(IsWindowVisible(window) != FALSE, visible);
    EXPECT_EQ(GetActiveWindow(), target);
  }
  TwlTestAdvanceClock(1000);
  TwlTestPumpMessages();
  EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), target);

  arrow.Hide();
  // Three seconds outlast a whole blink of two, so a timer still running would have shown the
  // window again.
  TwlTestAdvanceClock(3000);
  TwlTestPumpMessages();
  EXPECT_FALSE(IsWindowVisible(window)) << "hidden stays hidden: the blinking stopped";
  arrow.Release();
  EXPECT_FALSE(IsWindow(window));
}
