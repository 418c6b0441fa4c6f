// The cursor on show: SetCursor and ShowCursor's counter, and WM_SETCURSOR
// for mouse input, whose default handling asks the parent first and then
// sets the class cursor over the client area.
#include <gtest/gtest.h>

#include <twlwin/testing_desktop.h>

#include "platform/user/windows/Recorder.h"
#include "support/FreshProcess.h"

using namespace usertest;

class Cursor : public RecordingCase {};

// The cursor is the process's, which earlier cases set: the arrow shows
// before anything is set only in a fresh process.
TEST_F(Cursor, SetAndShownAsTheTestsSeeIt) {
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR sizing = LoadCursorA(nullptr, IDC_SIZEWE);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(sizing, nullptr);
  EXPECT_EQ(GetCursor(), arrow) << "the arrow before anything is set";
  // SetCursor returns the cursor it replaces, so each call here also checks the one before.
  EXPECT_EQ(SetCursor(sizing), arrow);
  EXPECT_EQ(GetCursor(), sizing);
  EXPECT_EQ(TwlTestGetCursor(), sizing);
  // Null is a valid setting that shows no cursor; it is separate from the ShowCursor counter
  // below.
  EXPECT_EQ(SetCursor(nullptr), sizing);
  EXPECT_EQ(TwlTestGetCursor(), nullptr);

  // ShowCursor returns the counter after the change: from 0 it goes to -1, -2, back to -1 and to
  // 0, so each hide needs its own show.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(TwlTestGetCursorShowCount(), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

namespace {

// Registers a recording class with a class cursor, which is what the default WM_SETCURSOR handling
// sets. The name is noted only if registration succeeded; a failed one returns 0.
ATOM RegisterWithCursor(const char* name, HCURSOR cursor) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder::Proc;
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  const ATOM atom = RegisterClassA(&wc);
  if (atom) RecordingClassNames().insert(name);
  return atom;
}

}  // namespace

TEST_F(Cursor, MouseInputAsksTheWindowUnderItAndItsParent) {
  HCURSOR parentCursor = LoadCursorA(nullptr, IDC_SIZENS);
  HCURSOR childCursor = LoadCursorA(nullptr, IDC_SIZEWE);
  RegisterWithCursor("CursorParent", parentCursor);
  RegisterWithCursor("CursorChild", childCursor);
  HWND parent = MakeWindow("CursorParent", WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND child = MakeWindow("CursorChild", WS_CHILD | WS_VISIBLE, {50, 50, 100, 100}, parent, 3);
  const struct {
    const char* behaviour;
    bool parentTakesIt;
    POINT at;
    HCURSOR shown;
  } cases[] = {
      {"over the child, its class cursor", false, {60, 60}, childCursor},
      {"over the parent only, the parent's", false, {10, 10}, parentCursor},
      {"a parent answering TRUE keeps the child's from being set", true, {60, 60}, nullptr},
  };
  for (const auto& c : cases) {
    // Installed anew for each case because it reads the case through a reference. The parent
    // answers TRUE where the case says so; everything else takes the default handling, which lets
    // a child ask its parent.
    Recorder::Get().On(WM_SETCURSOR, [&](HWND window, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (window == parent && c.parentTakesIt) return TRUE;
      return DefWindowProcA(window, WM_SETCURSOR, wParam, lParam);
    });
    // Starts from no cursor, so one seen afterwards was set by this move. In the last case the
    // null that remains shows that the child's cursor was never set.
    SetCursor(nullptr);
    Pump();
    Recorder::Get().Clear();
    TwlTestMouseMove(c.at.x, c.at.y);
    Pump();
    EXPECT_EQ(GetCursor(), c.shown) << c.behaviour;
    auto asked = Recorder::Get().Of(WM_SETCURSOR);
    ASSERT_FALSE(asked.empty()) << c.behaviour;
    // The child covers the points from (50, 50) on, and the cases use (60, 60) and (10, 10), so x
    // alone tells which window is hit.
    HWND under = c.at.x >= 50 ? child : parent;
    // The window under the mouse hears first even if its parent then decides, so the first event
    // is the child's at (60, 60).
    EXPECT_EQ(asked[0].window, under) << c.behaviour;
    EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(under)) << c.behaviour;
    // The low word of lParam is the hit-test result and the high word the mouse message that
    // caused the question.
    EXPECT_EQ(LOWORD(asked[0].lParam), HTCLIENT) << c.behaviour;
    EXPECT_EQ(HIWORD(asked[0].lParam), WM_MOUSEMOVE) << c.behaviour;
  }

  // The move below ends over the child, where the first case did get WM_SETCURSOR; the capture is
  // what makes the difference.
  SetCapture(parent);
  Recorder::Get().Clear();
  TwlTestMouseMove(60, 60);
  Pump();
  EXPECT_TRUE(Recorder::Get().Of(WM_SETCURSOR).empty()) << "not while the mouse is captured";
  ReleaseCapture();
}
