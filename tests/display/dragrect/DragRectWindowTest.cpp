// The drag rectangle: the bevelled frame its four strips draw, where the
// strips go when the rectangle moves, that making it again replaces the
// strips, and that the strips never take activation or focus.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/dragrect/DragRectWindow.h"
#include "foundation/runtime/Error.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

namespace {

// Checks the drag rectangle by turning its four strip windows into plain text, which then compares
// with literal expectations. FramePixels reads the handles the frame gives out and samples each
// strip's own pixels, while StripWindowsOfTheProcess searches the process by window class and so
// also finds strips the frame no longer knows. The counts of strips therefore hold only if no
// earlier frame has left any behind. Messages have to be pumped between showing a frame and
// reading its pixels or judging activation.
constexpr COLORREF kLight = RGB(200, 200, 200);
constexpr COLORREF kDark = RGB(60, 60, 60);
constexpr COLORREF kMidLight = RGB(160, 160, 160);
constexpr COLORREF kMidDark = RGB(100, 100, 100);

// A colour outside the four becomes '?', which no expected row contains, so a wrong shade cannot
// pass for '.', the mark of an uncovered pixel.
char Shade(COLORREF colour) {
  switch (colour) {
    case kLight: return 'L';
    case kDark: return 'D';
    case kMidLight: return 'l';
    case kMidDark: return 'd';
  }
  return '?';
}

// The frame as the strips show it, one text per row from the outer
// rectangle's top-left: a shade letter where a strip lies, '.' where none.
std::vector<std::string> FramePixels(const CDragRectWindow& frame) {
  // GetRect gives the inner rectangle and the strips lie 2 pixels outside it, hence the widening
  // in both loops. For {10, 20, 16, 24}, x runs from 8 to 17 and y from 18 to 25, giving 8 rows of
  // 10 letters.
  const RECT& r = frame.GetRect();
  std::vector<std::string> rows;
  for (LONG y = r.top - 2; y < r.bottom + 2; ++y) {
    std::string row;
    for (LONG x = r.left - 2; x < r.right + 2; ++x) {
      char pixel = '.';
      // The strips are tried in enum order without stopping, so where two overlapped the later one
      // would supply the letter.
      for (int s = 0; s < CDragRectWindow::kStripCount; ++s) {
        const HWND strip = frame.GetStripWindow(static_cast<CDragRectWindow::Strip>(s));
        RECT place;
        GetWindowRect(strip, &place);
        POINT at{x, y};
        // PtInRect leaves out the right and bottom edges, so strips that share an edge do not both
        // claim a pixel: x = 10 is outside a strip ending at 10 and inside one starting there. The
        // subtraction turns screen coordinates into the strip's own.
        if (PtInRect(&place, at)) pixel = Shade(TwlTestGetWindowPixel(strip, x - place.left, y - place.top));
      }
      row.push_back(pixel);
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<HWND> StripWindowsOfTheProcess() {
  std::vector<HWND> windows(256);
  // The list is cut to the number of handles returned, so the unused null entries are not asked
  // for a class name.
  windows.resize(static_cast<size_t>(TwlTestListWindows(windows.data(), static_cast<int>(windows.size()))));
  std::vector<HWND> strips;
  for (HWND window : windows) {
    // Zeroed first, so a window whose class name cannot be read compares as an empty string and is
    // not counted.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "DragRectWindow Class") strips.push_back(window);
  }
  return strips;
}

// Gives left, top, right and bottom in screen coordinates; the last two are exclusive, as in any
// RECT.
std::string Describe(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

TEST(DragRectWindow, TheStripsDrawARaisedFrameEvenAroundNothing) {
  struct Row {
    const char* why;
    RECT rect;
    std::vector<std::string> expected;
  };
  // With an empty rectangle at (100, 50) each strip shrinks to 2 x 2 and the four of them fill x
  // 98 to 101 and y 48 to 51. In the second row the 6 x 4 block of dots is the rectangle itself,
  // which no strip covers.
  const Row rows[] = {
      {"a 0 x 0 rectangle still gives a 4 x 4 frame", {100, 50, 100, 50}, {"LlLL", "LLlD", "LddD", "DDDD"}},
      {"light then mid-light at the top and left, mid-dark then dark at the bottom and right",
       {10, 20, 16, 24},
       {"LlLLLLLLLL", "LllllllllD", "Ll......dD", "Ll......dD", "Ll......dD", "LL......dD", "LddddddddD",
        "DDDDDDDDDD"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    CDragRectWindow frame;
    frame.Create(row.rect, nullptr);
    frame.Show();
    TwlTestPumpMessages();
    EXPECT_EQ(FramePixels(frame), row.expected);
  }
}

TEST(DragRectWindow, StripsFollowTheRectangleAndShowOnlyWhenAsked) {
  CDragRectWindow frame;
  frame.Create({10, 20, 16, 24}, nullptr);
  auto strips = [&frame] {
    std::vector<std::string> places;
    for (int s = 0; s < CDragRectWindow::kStripCount; ++s)
      places.push_back(Describe(frame.GetStripWindow(static_cast<CDragRectWindow::Strip>(s))));
    return places;
  };
  // The order is left, top, right, bottom. Each strip takes one corner, going round like a
  // pinwheel: the left one starts at top - 2 but stops at bottom, and the top one starts at left
  // and runs on to right + 2. That way the corners are covered once, without overlap.
  EXPECT_EQ(strips(), (std::vector<std::string>{"8 18 10 24", "10 18 18 20", "16 20 18 26", "8 24 16 26"}));
  EXPECT_FALSE(IsWindowVisible(frame.GetStripWindow(CDragRectWindow::kTopStrip))) << "made hidden";

  // Moving keeps the 6 x 4 size, so the right edge is 100 + 6 and the bottom edge 200 + 4.
  frame.MoveTo(100, 200);
  EXPECT_EQ(frame.GetRect().right, 106);
  EXPECT_EQ(frame.GetRect().bottom, 204);
  EXPECT_EQ(strips(),
            (std::vector<std::string>{"98 198 100 204", "100 198 108 200", "106 200 108 206", "98 204 106 206"}));
  frame.SetRect({0, 0, 1, 1});
  EXPECT_EQ(strips(), (std::vector<std::string>{"-2 -2 0 1", "0 -2 3 0", "1 0 3 3", "-2 1 1 3"}));
  // The top strip would run from 50 to 40 + 2 = 42; its width becomes 0 instead of -8 while its
  // left edge stays at 50. The other three are cut to zero length in the same way.
  frame.SetRect({50, 50, 40, 40});
  EXPECT_EQ(strips(), (std::vector<std::string>{"48 48 50 48", "50 48 50 50", "40 50 42 50", "48 40 48 42"}))
      << "an inverted rectangle gives empty strips";

  frame.Show();
  EXPECT_TRUE(frame.IsShown());
  for (HWND strip : StripWindowsOfTheProcess()) EXPECT_TRUE(IsWindowVisible(strip));
  frame.Hide();
  EXPECT_FALSE(frame.IsShown());
  for (HWND strip : StripWindowsOfTheProcess()) EXPECT_FALSE(IsWindowVisible(strip));
}

TEST(DragRectWindow, CreatingAgainLeavesFourStripsAndDestroyNone) {
  CDragRectWindow frame;
  frame.Create({0, 0, 10, 10}, nullptr);
  const HWND first = frame.GetStripWindow(CDragRectWindow::kLeftStrip);
  // Called without a Destroy in between: a count of 8 would mean the first set was kept, and the
  // dead first handle shows that the old strips went rather than the new ones.
  frame.Create({5, 5, 20, 20}, nullptr);
  EXPECT_EQ(StripWindowsOfTheProcess().size(), 4u);
  EXPECT_FALSE(IsWindow(first));
  frame.Show();
  frame.Destroy();
  EXPECT_FALSE(frame.IsShown());
  EXPECT_EQ(StripWindowsOfTheProcess().size(), 0u);
  EXPECT_EQ(frame.GetStripWindow(CDragRectWindow::kBottomStrip), nullptr);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DragRectWindow, ClickingOrRaisingAStripLeavesActivationAndFocusAlone) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &PlainProc;
  windowClass.lpszClassName = "DragRectTestWindow";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  // Placed at (300, 300), well clear of the frame's 18 to 122 by 18 to 72, so the clicks below
  // cannot land on this window and activate it by themselves.
  const HWND moved = CreateWindowExA(0, "DragRectTestWindow", "moved", WS_POPUP | WS_VISIBLE, 300, 300, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr);
  const HWND edit = CreateWindowExA(0, "DragRectTestWindow", "field", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, moved,
                                    nullptr, nullptr, nullptr);
  SetActiveWindow(moved);
  SetFocus(edit);
  // If activation and focus did not start here, finding them unchanged later would prove nothing.
  ASSERT_EQ(GetActiveWindow(), moved);
  ASSERT_EQ(GetFocus(), edit);

  CDragRectWindow frame;
  frame.Create({20, 20, 120, 70}, nullptr);
  frame.Show();
  TwlTestPumpMessages();
  EXPECT_EQ(GetActiveWindow(), moved) << "showing";

  // One point on the outermost pixel line of each strip, in the order left, top, right, bottom.
  // The right strip covers x 120 and 121, for example, so 121 is its last column.
  const POINT onStrips[] = {{18, 40}, {60, 18}, {121, 40}, {60, 71}};
  for (const POINT& point : onStrips) {
    const std::vector<HWND> strips = StripWindowsOfTheProcess();
    // A click that missed the strips would leave activation alone too, so the hit is proved first.
    EXPECT_NE(std::find(strips.begin(), strips.end(), WindowFromPoint(point)), strips.end()) << "a strip is hit";
    TwlTestClick(point.x, point.y);
    TwlTestPumpMessages();
    EXPECT_EQ(GetActiveWindow(), moved) << point.x << "," << point.y;
    EXPECT_EQ(GetFocus(), edit);
  }

  // Raising a window this way normally activates it, so the strip itself has to prevent that. The
  // zero position and size are ignored because of the two flags.
  SetWindowPos(frame.GetStripWindow(CDragRectWindow::kTopStrip), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetActiveWindow(), moved) << "raised without SWP_NOACTIVATE";
  EXPECT_EQ(GetFocus(), edit);
  // Destroys the child as well. The class cannot be unregistered while a window of it still
  // exists, so this comes first.
  DestroyWindow(moved);
  UnregisterClassA("DragRectTestWindow", nullptr);  // the classes are the process's
}

// The program's windows hand their outlines the owner window of their host.
TEST(DragRectWindow, StripsBelongToTheOwnerTheyAreGivenAndAFailedStripUndoesAll) {
  const HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  {
    // The inner scope ends this frame while its owner is still alive, which keeps it apart from
    // the failing Create below.
    CDragRectWindow frame;
    frame.Create({0, 0, 10, 10}, owner);
    EXPECT_EQ(GetWindow(frame.GetStripWindow(CDragRectWindow::kRightStrip), GW_OWNER), owner);
  }

  DestroyWindow(owner);  // the handle now names no window
  CDragRectWindow frame;
  std::string text;
  try {
    frame.Create({0, 0, 10, 10}, owner);
  } catch (CError* error) {
    // The error arrives as a pointer that the handler must dispose of, so its text is copied out
    // first. If nothing is thrown, text stays empty and the comparison below fails.
    text = error->GetText().c_str();
    DisposeError(error);
  }
  EXPECT_EQ(text, "Error creating window.");
  EXPECT_EQ(StripWindowsOfTheProcess().size(), 0u);
  EXPECT_EQ(frame.GetStripWindow(CDragRectWindow::kLeftStrip), nullptr);
}

}  // namespace
