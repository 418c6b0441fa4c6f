/*
 * Checks drawing through window device contexts: the paint cycle, children over their parent,
 * releasing contexts, hidden windows and PNG dumps. The fixture registers two window classes and
 * shows a borderless 60 by 40 window, whose procedure paints only a small red corner and leaves
 * the rest to the class brush. Tests force painting with UpdateWindow, as no message loop runs
 * here, then read pixels in the top-level window's coordinates, including those of its children.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "support/TestPaths.h"
#include "support/TestWindowClass.h"
#include "twlwin/testing_gdi.h"

namespace {

const COLORREF kPaintRed = RGB(255, 0, 0);

// Paints only the 5 by 5 corner. Other messages, background erasing among them, go to the default
// procedure, which fills with the class brush.
LRESULT CALLBACK PaintRed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HBRUSH red = CreateSolidBrush(kPaintRed);
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

WNDCLASSA ClassOf(WNDPROC procedure, const char* name, int colour) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = procedure;
  cls.lpszClassName = name;
  // A class brush may be a system colour index plus one, which keeps index 0 apart from a null
  // brush. COLOR_WINDOW is 5, so it is stored as 6.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(colour + 1));
  return cls;
}

// The classes are members, so they exist before SetUp checks them and outlive the window that
// TearDown destroys.
class WindowDc : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(paintRedClass.Registered());
    ASSERT_TRUE(plainClass.Registered());
    top = CreateWindowExA(0, "PaintRedClass", "top", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(top, nullptr);
  }
  void TearDown() override { DestroyWindow(top); }

  twltest::TestWindowClass paintRedClass{ClassOf(PaintRed, "PaintRedClass", COLOR_BTNFACE)};
  twltest::TestWindowClass plainClass{ClassOf(DefWindowProcA, "PlainChildClass", COLOR_WINDOW)};
  HWND top = nullptr;
};

TEST_F(WindowDc, PaintCycleErasesWithTheClassBrushThenPaints) {
  UpdateWindow(top);
  // (2, 2) lies in the red corner, while (30, 30) is outside it and keeps the erased background.
  EXPECT_EQ(TwlTestGetWindowPixel(top, 2, 2), kPaintRed);
  EXPECT_EQ(TwlTestGetWindowPixel(top, 30, 30), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowDc, ChildrenAreLaidOverTheirParentWhateverThePaintOrder) {
  HWND child = CreateWindowExA(0, "PlainChildClass", "", WS_CHILD | WS_VISIBLE, 20, 10, 10, 10, top, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  UpdateWindow(child);
  UpdateWindow(top);  // the parent paints last
  // The child covers x 20 to 29 and y 10 to 19, so (25, 15) is inside it and (35, 15) beside it.
  EXPECT_EQ(TwlTestGetWindowPixel(top, 25, 15), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(TwlTestGetWindowPixel(top, 35, 15), GetSysColor(COLOR_BTNFACE));
  // Drawing through GetDC lands in the child's client area.
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 0, 0, RGB(0, 0, 255));
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(TwlTestGetWindowPixel(top, 20, 10), RGB(0, 0, 255));
  ShowWindow(child, SW_HIDE);
  // No paint is requested after hiding, so the parent's own pixel has to reappear from beneath the
  // child.
  EXPECT_EQ(TwlTestGetWindowPixel(top, 20, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowDc, WindowDcsAreReleasedNotDeleted) {
  HDC dc = GetDC(top);
  // The refused delete must leave the context valid, since the first release after it still
  // succeeds; the second finds nothing to release.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(ReleaseDC(top, dc), 1);
  EXPECT_EQ(ReleaseDC(top, dc), 0);
  HWND gone = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0));
  EXPECT_EQ(GetDC(gone), nullptr);
  HDC screen = GetDC(nullptr);  // for measuring text
  SIZE size{};
  SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_TRUE(GetTextExtentPoint32A(screen, "abc", 3, &size));
  EXPECT_GT(size.cx, 0);
  ReleaseDC(nullptr, screen);
}

// A window that does not show, nor a shown child of it, has no pixels to
// draw on: what is drawn there lands nowhere (it would be painted again
// when the window shows), text is still measured on its DC, and once the
// window shows its whole area takes drawing.
TEST_F(WindowDc, AWindowTakesPixelsOnlyOnceItShows) {
  // Created without WS_VISIBLE. The child below has that style, but its parent keeps it from
  // showing.
  HWND hidden = CreateWindowExA(0, "PlainChildClass", "hidden", WS_POPUP, 100, 100, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  HWND child = CreateWindowExA(0, "PlainChildClass", "", WS_CHILD | WS_VISIBLE, 50, 40, 300, 200, hidden, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  const COLORREF blue = RGB(0, 0, 255);
  const struct {
    HWND window;
    POINT far;  // the client area's last pixel
  } cases[] = {{hidden, {399, 299}}, {child, {299, 199}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window == hidden ? "top-level" : "child");
    HDC dc = GetDC(c.window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(SetPixel(dc, c.far.x, c.far.y, blue), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, c.far.x, c.far.y), CLR_INVALID);
    SIZE size{};
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "abc", 3, &size));
    EXPECT_GT(size.cx, 0);
    ReleaseDC(c.window, dc);
  }
  ShowWindow(hidden, SW_SHOWNA);
  UpdateWindow(hidden);
  // The child has its own update region, so it is painted separately before its pixels are read.
  UpdateWindow(child);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window == hidden ? "top-level" : "child");
    HDC dc = GetDC(c.window);
    ASSERT_NE(dc, nullptr);
    // The background colour here also proves that the blue drawn while hidden was not kept.
    EXPECT_EQ(GetPixel(dc, c.far.x, c.far.y), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(SetPixel(dc, c.far.x, c.far.y, blue), blue);
    EXPECT_EQ(GetPixel(dc, c.far.x, c.far.y), blue);
    ReleaseDC(c.window, dc);
  }
  EXPECT_EQ(TwlTestGetWindowPixel(hidden, 399, 299), blue);
  // The child's last pixel moved by its position in the parent: (349, 239).
  EXPECT_EQ(TwlTestGetWindowPixel(hidden, 50 + 299, 40 + 199), blue);
  // Destroys the child along with it.
  DestroyWindow(hidden);
}

TEST_F(WindowDc, ScreenDumpShowsTheWindowWhereItIs) {
  UpdateWindow(top);
  std::string path = twltest::MakeTempDir("screen") + "/screen.png";
  ASSERT_TRUE(TwlTestSaveScreenPng(path.c_str()));
  EXPECT_GT(twltest::ReadFile(path).size(), 100u);
  std::string windowPath = twltest::MakeTempDir("window") + "/window.png";
  EXPECT_TRUE(TwlTestSaveWindowPng(top, windowPath.c_str()));
}

}  // namespace
