// Moving windows by dragging them, snapping to visible edges and the work
// area, and keeping a window's place in the settings key.
#include "DisplayFixture.h"

#include "foundation/appcore/WindowRect.h"

using namespace displaytest;

namespace {

// Checks where windows end up when they are snapped, dragged, centred or loaded from the settings
// key. The snapping tests place plain windows at known spots and pass a proposed top-left corner
// to the static CWindow::SnapToEdges, so no real movement is involved. The dragging tests feed
// simulated mouse input instead and pump the messages after each step, because the window reacts
// only once they are delivered. The expected numbers rest on a screen of 1024 by 768 whose work
// area is cut to a height of 740 before each test.
HWND MakeWindow(const RECT& place) {
  return CreateWindowExA(0, kClassName, "other", WS_POPUP | WS_VISIBLE, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, nullptr);
}

// A window that can be dragged by any point.
class MovableWindow : public CWindow {
 public:
  using CWindow::CWindow;
  bool IsMoveArea(int, int) override { return true; }
};

class WindowMove : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    const RECT work{0, 0, 1024, 740};
    TwlTestSetWorkArea(&work);
  }
  // The moved window itself, out of the way.
  HWND Moved() {
    // Made on first use and then kept for the whole test. Its size of 100 by 100 enters the
    // expected values, since its right and bottom edges snap as well as its left and top ones.
    if (!moved_) moved_ = MakeWindow({700, 500, 800, 600});
    return moved_;
  }
  POINT Snap(int x, int y) {
    SnapToEdgesOf(x, y);
    return POINT{x, y};
  }
  // Changes x and y in place. The final 20 is the distance within which an edge attracts.
  void SnapToEdgesOf(int& x, int& y) { CWindow::SnapToEdges(x, y, Moved(), nullptr, 0, 20); }

  HWND moved_ = nullptr;
};

}  // namespace

// The limit is inclusive: 20 snaps to 0 and 21 stays. At 650 the bottom edge is at 750, 10 past
// the work area's 740, so the top becomes 640; at 619 the bottom is at 719, 21 away, and nothing
// happens.
TEST_F(WindowMove, WorkAreaEdgesAttractWithinTwentyPixels) {
  struct Case {
    int y, expected;
  } cases[] = {{15, 0}, {20, 0}, {21, 21}, {650, 640}, {619, 619}};
  for (const Case& c : cases) {
    const POINT snapped = Snap(500, c.y);
    EXPECT_EQ(snapped.y, c.expected) << c.y;
    EXPECT_EQ(snapped.x, 500) << "no vertical edge near";
  }
}

TEST_F(WindowMove, OnlyVisibleEdgesOfOtherWindowsAttract) {
  Moved();
  HWND left = MakeWindow({100, 100, 300, 300});
  EXPECT_EQ(Snap(310, 150).x, 300) << "flush against the right edge of the window to the left";
  // At 350 the moved window spans 350 to 450, while the other one ends at 300, so they share no
  // height.
  EXPECT_EQ(Snap(310, 350).x, 310) << "the edge does not reach beside the moved window";
  // Covers the edge at x = 300 over its full height of 100 to 300. Its own edges at 250 and 350
  // are too far from 310 to attract.
  HWND cover = MakeWindow({250, 50, 350, 400});
  BringWindowToTop(cover);
  EXPECT_EQ(Snap(310, 150).x, 310) << "the edge lies behind a third window";
  ShowWindow(cover, SW_HIDE);
  EXPECT_EQ(Snap(310, 150).x, 300) << "hidden windows neither attract nor cover";
  DestroyWindow(cover);
  DestroyWindow(left);
}

TEST_F(WindowMove, EqualDistancesGoToTheLeftTarget) {
  Moved();
  HWND left = MakeWindow({100, 100, 300, 300});
  // With x at 310 the moved window's right edge is at 410, 10 short of this one, and its left edge
  // is 10 from the other window's 300.
  HWND right = MakeWindow({420, 100, 600, 300});
  EXPECT_EQ(Snap(310, 150).x, 300) << "10 to the left target, 10 to the right one";
  // The right target is now 5 away, so the left edge lands at 415 - 100 = 315.
  SetWindowPos(right, nullptr, 415, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Snap(310, 150).x, 315) << "5 to the right target is nearer";
  DestroyWindow(right);
  DestroyWindow(left);
}

TEST_F(WindowMove, DraggingMovesTheWindowOnReleaseAndNotWhenTheCaptureGoes) {
  HWND other = MakeWindow({900, 650, 950, 700});
  for (bool loseCapture : {false, true}) {
    MovableWindow window{ui().WindowHost()};
    window.Create("Movable", "Movable", kClassName, WS_POPUP | WS_VISIBLE, 0, 200, 200, 100, 100, nullptr, nullptr);
    ASSERT_TRUE(TwlTestMouseButton(VK_LBUTTON, TRUE, 250, 250));
    TwlTestPumpMessages();
    ASSERT_TRUE(window.IsMoving());
    TwlTestMouseMove(280, 260);
    TwlTestPumpMessages();
    EXPECT_EQ(window.GetRect().left, 200) << "only the outline follows";
    // Handing the capture to another window cancels the drag and the window stays at 200, 200.
    // Releasing the button applies the mouse's way of 30 and 10, giving 230, 210.
    if (loseCapture)
      SetCapture(other);
    else
      TwlTestMouseButton(VK_LBUTTON, FALSE, 280, 260);
    TwlTestPumpMessages();
    EXPECT_FALSE(window.IsMoving());
    RECT place{};
    GetWindowRect(window.GetWindowHandle(), &place);
    EXPECT_EQ(place.left, loseCapture ? 200 : 230);
    EXPECT_EQ(place.top, loseCapture ? 200 : 210);
    // After the cancelled drag the other window still holds the capture.
    ReleaseCapture();
  }
  DestroyWindow(other);
}

TEST_F(WindowMove, SnappingDragStopsAtTheWorkAreaAndEndsWithDestroy) {
  MovableWindow window{ui().WindowHost()};
  window.Create("Movable", "Movable", kClassName, WS_POPUP | WS_VISIBLE, 0, 200, 200, 100, 100, nullptr, nullptr);
  // Has to be set after Create and before the button goes down for this drag to snap.
  window.SetSnapToEdges(true);
  TwlTestMouseButton(VK_LBUTTON, TRUE, 250, 250);
  TwlTestPumpMessages();
  TwlTestMouseMove(250, 65);  // the top would be at 15
  TwlTestPumpMessages();
  TwlTestMouseButton(VK_LBUTTON, FALSE, 250, 65);
  TwlTestPumpMessages();
  EXPECT_EQ(window.GetRect().top, 0);
  window.Destroy();
  EXPECT_FALSE(window.GetSnapToEdges()) << "switched on again after every Destroy";
}

TEST_F(WindowMove, StoredPlacesComeBackOnTheScreen) {
  CWindow window{ui().WindowHost()};
  window.Create("Stored", "Stored", kClassName, WS_POPUP, 0, 10, 20, 200, 150, nullptr, nullptr);
  ASSERT_TRUE(window.StoreWindowRect(nullptr, nullptr));
  RECT place{};
  window.LoadWindowRect(&place, "Stored", 50, 50, nullptr, 0, 0);
  EXPECT_TRUE(place.left == 10 && place.top == 20 && place.right == 210 && place.bottom == 170);

  const RECT far{1020, 50, 1220, 250};
  // The value is saved under the full name, while LoadWindowRect takes only "Far" and adds the
  // suffix itself.
  ASSERT_TRUE(CWindow::SaveWindowRect("Far_WindowRect", far));
  window.LoadWindowRect(&place, "Far", 50, 50, nullptr, 0, 0);
  EXPECT_EQ(place.left, 0) << "beyond the screen width - 10";
  EXPECT_EQ(place.right, 200) << "the width stays";
  EXPECT_EQ(place.top, 50);

  // With nothing stored, the given size is centred on the full screen, not on the work area: 462 +
  // 5 = 467 and 354 + 7 = 361.
  window.LoadWindowRect(&place, "Missing", 100, 60, nullptr, 5, 7);
  EXPECT_EQ(place.left, (1024 - 100) / 2 + 5) << "centred on the screen, then shifted";
  EXPECT_EQ(place.top, (768 - 60) / 2 + 7);
}

TEST_F(WindowMove, LongWindowTextsAreReadWhole) {
  // Long enough that a buffer of 256 characters would cut it.
  const std::string text(300, 'x');
  HWND window = CreateWindowExA(0, kClassName, text.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  EXPECT_EQ(std::string(CWindow::GetWindowText(window).c_str()), text);
  SetWindowTextA(window, "");
  EXPECT_EQ(std::string(CWindow::GetWindowText(window).c_str()), "");
  DestroyWindow(window);
}

TEST_F(WindowMove, CentringUsesTheOtherWindowOrTheScreen) {
  CWindow window{ui().WindowHost()}, other{ui().WindowHost()};
  window.Create("Centred", "Centred", kClassName, WS_POPUP, 0, 0, 0, 100, 60, nullptr, nullptr);
  other.Create("Other", "Other", kClassName, WS_POPUP, 0, 10, 10, 51, 41, nullptr, nullptr);
  window.CenterOnWindow(&other, false);
  // The shift rounds down where a division would round towards zero: -49 >> 1 is -25, so the left
  // edge is at -15, not -14.
  EXPECT_EQ(window.GetRect().left, 10 + ((51 - 100) >> 1));
  EXPECT_EQ(window.GetRect().top, 10 + ((41 - 60) >> 1));
  // The same centring with the flag set keeps the window on the screen, so -15 becomes 0.
  window.CenterOnWindow(&other, true);
  EXPECT_EQ(window.GetRect().left, 0);
  window.CenterOnWindow(nullptr, true);
  EXPECT_EQ(window.GetRect().left, (1024 - 100) / 2);
}
