// What a presenter hears: every change it must mirror, named by the
// top-level window it shows, and input it gives reaching the windows.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "support/TestWindowClass.h"
#include "twlwin/presenter.h"

namespace {

// The fields are copied out of the event, so a test can look at them after the callback has
// returned.
struct Heard {
  UINT kind;
  HWND window;
  RECT rect;
};

std::mutex heardLock;
std::vector<Heard> heard;

void CALLBACK Listen(const TWLSCREENEVENT* event, void*) {
  std::lock_guard guard(heardLock);
  heard.push_back(Heard{event->kind, event->window, event->rect});
}

// Moving the list out under the lock also empties it, so each call returns only what was heard
// since the last one.
std::vector<Heard> TakeHeard() {
  std::lock_guard guard(heardLock);
  return std::move(heard);
}

WNDCLASSA PlainClass() {
  WNDCLASSA cls{};
  cls.lpfnWndProc = DefWindowProcA;
  cls.lpszClassName = "PresenterTestWindow";
  return cls;
}

// Takes a rectangle whose right and bottom edges are exclusive, so {10, 20, 110, 70} makes a
// window of 100 by 50. A child's rectangle is relative to its parent. Without WS_VISIBLE in the
// style the window starts hidden.
HWND Make(RECT r, HWND parent = nullptr, DWORD style = 0) {
  return CreateWindowExA(0, "PresenterTestWindow", "", (parent ? WS_CHILD : WS_POPUP) | style, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
}

struct World {
  HWND top = nullptr;
  HWND other = nullptr;
  HWND child = nullptr;
};

// One change and the event it must cause. The rectangle is part of the expectation: an empty one
// means that the event must carry an empty one.
struct EventCase {
  const char* name;
  std::function<void(World&)> change;
  UINT kind;
  bool aboutTop;  // else about `other`
  RECT rect;
};

void PrintTo(const EventCase& c, std::ostream* out) { *out << c.name; }

// Shown, moved and resized events carry the window's place on the screen, while pixel events count
// from the top-level window's corner. The moved child goes from {10, 5, 20, 15} to {20, 5, 30,
// 15}, so both its old and its new place are reported: {10, 5, 30, 15}.
const EventCase kEventCases[] = {
    {"Shown", [](World& w) { ShowWindow(w.top, SW_SHOWNA); }, TWL_SCREEN_SHOWN, true, {10, 20, 110, 70}},
    {"Hidden", [](World& w) { ShowWindow(w.other, SW_HIDE); }, TWL_SCREEN_HIDDEN, false, {}},
    {"Moved", [](World& w) { MoveWindow(w.top, 30, 40, 100, 50, FALSE); }, TWL_SCREEN_MOVED, true, {30, 40, 130, 90}},
    {"Resized", [](World& w) { MoveWindow(w.top, 10, 20, 60, 50, FALSE); }, TWL_SCREEN_RESIZED, true, {10, 20, 70, 70}},
    {"Reshaped", [](World& w) { SetWindowRgn(w.top, CreateRectRgn(0, 0, 5, 5), FALSE); }, TWL_SCREEN_RESHAPED, true,
     {}},
    {"Raised", [](World& w) { SetWindowPos(w.top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
     TWL_SCREEN_ZORDER, true, {}},
    {"Destroyed", [](World& w) { DestroyWindow(w.other); }, TWL_SCREEN_DESTROYED, false, {}},
    {"Retitled", [](World& w) { SetWindowTextA(w.top, "New title"); }, TWL_SCREEN_TEXT, true, {}},
    {"DrawnInto",
     [](World& w) {
       // One pixel at 7, 8 must be reported as the rectangle {7, 8, 8, 9}, no larger than what was
       // drawn.
       HDC dc = GetDC(w.top);
       SetPixel(dc, 7, 8, RGB(1, 2, 3));
       ReleaseDC(w.top, dc);
     },
     TWL_SCREEN_PIXELS, true, {7, 8, 8, 9}},
    // A child changes only what its top-level window looks like.
    {"AChildMoved", [](World& w) { MoveWindow(w.child, 20, 5, 10, 10, FALSE); }, TWL_SCREEN_PIXELS, true,
     {10, 5, 30, 15}},
    {"AChildDrawnInto",
     [](World& w) {
       // The child sits at 10, 5 in its parent, so its pixel 1, 1 is the parent's pixel 11, 6.
       HDC dc = GetDC(w.child);
       SetPixel(dc, 1, 1, RGB(1, 2, 3));
       ReleaseDC(w.child, dc);
     },
     TWL_SCREEN_PIXELS, true, {11, 6, 12, 7}},
};

class PresenterEvents : public ::testing::TestWithParam<EventCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windowClass.Registered());
    world.top = Make({10, 20, 110, 70});
    world.other = Make({0, 0, 10, 10}, nullptr, WS_VISIBLE);
    world.child = Make({10, 5, 20, 15}, world.top, WS_VISIBLE);
    // The listener is added last, so making the windows is not among the events heard.
    cookie = TwlAddScreenListener(Listen, nullptr);
    ASSERT_NE(cookie, 0u);
  }
  // Runs before the fixture's members are destroyed, so the listener is gone by the time the
  // window class is taken down.
  void TearDown() override { TwlRemoveScreenListener(cookie); }

  twltest::TestWindowClass windowClass{PlainClass()};
  World world;
  DWORD cookie = 0;
};

TEST_P(PresenterEvents, NameTheTopLevelWindowAndWhatChanged) {
  const EventCase& c = GetParam();
  c.change(world);
  std::vector<Heard> events = TakeHeard();
  HWND about = c.aboutTop ? world.top : world.other;
  bool found = false;
  for (const Heard& e : events) {
    EXPECT_TRUE(e.window == world.top || e.window == world.other) << "only top-level windows are named";
    // A change may cause events of other kinds too, and those are passed over. Each event of the
    // expected kind about the expected window must carry the right rectangle, not just one of
    // them.
    if (e.kind != c.kind || e.window != about) continue;
    found = true;
    EXPECT_TRUE(EqualRect(&e.rect, &c.rect))
        << e.rect.left << "," << e.rect.top << "," << e.rect.right << "," << e.rect.bottom;
  }
  EXPECT_TRUE(found) << events.size() << " events, none of the kind";
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenterEvents, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return info.param.name; });

TEST(Presenter, ARemovedListenerHearsNothingMoreAndMayRemoveItselfWhileCalled) {
  twltest::TestWindowClass windowClass(PlainClass());
  ASSERT_TRUE(windowClass.Registered());
  struct Self {
    DWORD cookie = 0;
    int calls = 0;
  } self;
  // A lambda without captures converts to the plain callback type, so its state has to travel
  // through the context pointer.
  auto once = [](const TWLSCREENEVENT*, void* context) {
    auto* s = static_cast<Self*>(context);
    ++s->calls;
    EXPECT_TRUE(TwlRemoveScreenListener(s->cookie));
  };
  // The cookie must be stored before a window changes, because the callback hands it back to
  // remove itself.
  self.cookie = TwlAddScreenListener(once, &self);
  HWND window = Make({0, 0, 10, 10});
  ShowWindow(window, SW_SHOWNA);
  // However many events the window causes, the first one removes the listener, so the count stays
  // at one.
  EXPECT_EQ(self.calls, 1);
  EXPECT_FALSE(TwlRemoveScreenListener(self.cookie));
  // Cookie 0 means that no listener was added.
  EXPECT_EQ(TwlAddScreenListener(nullptr, nullptr), 0u);
}

TEST(Presenter, InputAtAScreenPointReachesTheWindowThere) {
  WNDCLASSA cls{};
  // The window procedure is a lambda turned into a plain function pointer and cannot capture, so
  // the counter is static. It is set to 0 so that a repeated run in the same process starts
  // afresh.
  static int clicks;
  clicks = 0;
  cls.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The window's corner is at 100, 100 and it has no frame, so the screen point 105, 106 arrives
    // as 5, 6.
    if (m == WM_LBUTTONUP && LOWORD(lp) == 5 && HIWORD(lp) == 6) ++clicks;
    return DefWindowProcA(w, m, wp, lp);
  };
  cls.lpszClassName = "PresenterInputWindow";
  twltest::TestWindowClass windowClass(cls);
  ASSERT_TRUE(windowClass.Registered());
  HWND window = CreateWindowExA(0, "PresenterInputWindow", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  EXPECT_TRUE(TwlInputMouseButton(VK_LBUTTON, TRUE, 105, 106));
  EXPECT_TRUE(TwlInputMouseButton(VK_LBUTTON, FALSE, 105, 106));
  EXPECT_FALSE(TwlInputMouseButton(VK_LBUTTON, TRUE, 5, 5)) << "no window there";
  EXPECT_FALSE(TwlInputMouseButton(7, TRUE, 105, 106)) << "not a button";
  // The window procedure sees the input only when this loop dispatches it, so the count is checked
  // afterwards.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
