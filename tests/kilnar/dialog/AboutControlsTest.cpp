// The dialog controls of the burner's library: the turned text painter,
// the hover help pop-up and the link control.
#include <gtest/gtest.h>
#include <twlwin/testing_desktop.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include "kilnar/app/dialogcontrols/HoverHelpWnd.h"
#include "kilnar/app/dialogcontrols/HyperLinkCtrl.h"
#include "kilnar/app/dialogcontrols/RotatedTextPainter.h"
#include "kilnar/app/dialog/AboutDlg.h"

namespace {

// A memory device context with the default GUI font.
struct TextCanvas {
  // The order of these two members matters: members are initialised in the order they are
  // declared, and the bitmap is made from dc.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 8);
  TextCanvas() {
    SelectObject(dc, bitmap);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  // The context goes first, because a bitmap cannot be deleted while it is still selected into
  // one.
  ~TextCanvas() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

// Reads the rendered picture row by row into one list, so pixel (x, y) lands at y * width + x. It
// takes right and bottom as width and height, which holds only while the source rectangle begins
// at 0, 0. The list carries no size, so the caller has to compare sizes separately.
std::vector<COLORREF> Picture(RotatedTextPainter& painter) {
  std::vector<COLORREF> pixels;
  const RECT& source = painter.GetSourceRect();
  for (int y = 0; y < source.bottom; ++y)
    for (int x = 0; x < source.right; ++x) pixels.push_back(GetPixel(painter.GetPictureDc(), x, y));
  return pixels;
}

TEST(RotatedTextPainterTest, BothTurnsGiveTheSamePixels) {
  TextCanvas canvas;
  RotatedTextPainter flat(canvas.dc, "Kilnar\nCD", 0, 0);
  ASSERT_TRUE(flat.Render(0));
  const RECT upright = flat.GetSourceRect();
  // Also stops an empty picture, since 0 > 0 is false; the pixel comparisons below would pass on
  // nothing.
  ASSERT_GT(upright.right, upright.bottom / 2);
  for (int angle : {90, 180, 270}) {
    RotatedTextPainter copied(canvas.dc, "Kilnar\nCD", 0, 0);
    RotatedTextPainter looped(canvas.dc, "Kilnar\nCD", 0, 0);
    ASSERT_TRUE(copied.Render(angle, RotatedTextPainter::Turn::kParallelogram)) << angle;
    ASSERT_TRUE(looped.Render(angle, RotatedTextPainter::Turn::kPixels)) << angle;
    const RECT turned = copied.GetSourceRect();
    if (angle == 180) {
      // A half turn keeps the width, while a quarter turn swaps the sides: a flat picture of 60 by
      // 26 becomes 26 by 60.
      EXPECT_EQ(turned.right, upright.right);
    } else {
      EXPECT_EQ(turned.right, upright.bottom) << angle;
      EXPECT_EQ(turned.bottom, upright.right) << angle;
    }
    // The two ways of turning are compared with each other here, so a mistake common to both would
    // pass; the column check after the loop catches a wrong direction at 90 degrees.
    const std::vector<COLORREF> pixels = Picture(copied);
    EXPECT_EQ(pixels, Picture(looped)) << angle;
    // Some pixels are text, not all background.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), copied.background), static_cast<long>(pixels.size()));
  }
  // A quarter turn's first column is the flat picture's last row.
  RotatedTextPainter turned(canvas.dc, "Kilnar\nCD", 0, 0);
  // With a flat height of 26, flat pixel (5, 25) must arrive at (0, 5). A turn the other way would
  // have the right size and still fail here. The flat painter has to keep its picture until then,
  // as both contexts are read side by side.
  ASSERT_TRUE(turned.Render(90));
  for (int x = 0; x < upright.right; ++x)
    EXPECT_EQ(GetPixel(turned.GetPictureDc(), 0, x), GetPixel(flat.GetPictureDc(), x, upright.bottom - 1)) << x;
  // An angle that is no quarter turn is refused by the return value.
  EXPECT_FALSE(turned.Render(45));
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The parent has no border, so the control's place on the screen is the sum of both positions: it
// covers 150, 160 to 270, 180. Destroying the parent destroys the control with it.
struct ParentWindow {
  HWND window = nullptr;
  HWND control = nullptr;
  ParentWindow() {
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = ParentProc;
    parentClass.lpszClassName = "ControlsParent";
    // The result is not looked at: from the second ParentWindow on, the class is already
    // registered and the call fails harmlessly.
    RegisterClassA(&parentClass);
    window = CreateWindowExA(0, "ControlsParent", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    control = CreateWindowExA(0, WC_STATICA, "https://example.org/", WS_CHILD | WS_VISIBLE, 50, 60, 120, 20, window,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
  }
  ~ParentWindow() { DestroyWindow(window); }
};

TEST(HoverHelpWndTest, PlacedBelowOrAboveTheTarget) {
  ParentWindow parent;
  CWnd target;
  // The handle is only lent to this object; ParentWindow destroys the window, hence the Detach at
  // the end.
  target.Attach(parent.control);
  RECT targetRect{};
  GetWindowRect(parent.control, &targetRect);
  // Placement 1 puts the help's top at the target's bottom edge (180), placement 2 its bottom at
  // the target's top edge (160). The left edges agree in both.
  for (int placement : {1, 2}) {
    HoverHelpWnd help;
    ASSERT_TRUE(help.Create(&target, "Help text", RECT{0, 0, 90, 30}, placement));
    help.Show();
    RECT shown{};
    GetWindowRect(help.m_hWnd, &shown);
    EXPECT_TRUE(IsWindowVisible(help.m_hWnd));
    EXPECT_EQ(shown.left, targetRect.left) << placement;
    EXPECT_EQ(shown.right - shown.left, 90);
    if (placement == 1) EXPECT_EQ(shown.top, targetRect.bottom);
    else EXPECT_EQ(shown.bottom, targetRect.top);
    help.DestroyWindow();
  }
  target.Detach();
}

// The watch timer shows the help while the pointer rests on the target
// with the focus in its dialog, and hides it when the pointer leaves.
TEST(HoverHelpWndTest, TimerFollowsThePointer) {
  ParentWindow parent;
  CWnd target;
  target.Attach(parent.control);
  HoverHelpWnd help;
  ASSERT_TRUE(help.Create(&target, "Help text", RECT{0, 0, 90, 30}, 1));
  HWND sibling = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, parent.window, nullptr,
                                 nullptr, nullptr);
  // The focus goes to a sibling, not to the target itself: focus anywhere in the same parent has
  // to be enough.
  SetFocus(sibling);
  RECT targetRect{};
  GetWindowRect(parent.control, &targetRect);
  TwlTestMouseMove(targetRect.left + 5, targetRect.top + 5);
  // Sending the timer message directly runs one watch step at once, without waiting for the clock.
  SendMessageA(help.m_hWnd, WM_TIMER, HoverHelpWnd::kWatchTimer, 0);
  EXPECT_TRUE(IsWindowVisible(help.m_hWnd));
  // This point lies outside the control and also outside the parent, which begins at 100, 100.
  TwlTestMouseMove(5, 5);
  SendMessageA(help.m_hWnd, WM_TIMER, HoverHelpWnd::kWatchTimer, 0);
  EXPECT_FALSE(IsWindowVisible(help.m_hWnd));
  help.DestroyWindow();
  target.Detach();
}

TEST(HyperLinkCtrlTest, LinkOpensItsTextOnALeftClickOnly) {
  struct Case {
    const char* why;
    bool link;
    UINT message;
    int launches;
  };
  const Case cases[] = {
      {"a left click on a link", true, WM_LBUTTONDOWN, 1},
      {"a right click on a link", true, WM_RBUTTONDOWN, 0},
      {"a left click on plain text", false, WM_LBUTTONDOWN, 0},
  };
  for (const Case& c : cases) {
    ParentWindow parent;
    HyperLinkCtrl link;
    ASSERT_TRUE(link.SubclassWindow(parent.control));
    link.m_text = "https://example.org/";
    link.m_link = c.link;
    TwlTestRecordShellLaunches(TRUE);
    // The record outlives a single case, so it is emptied before each click and the count belongs
    // to that click alone.
    TwlTestResetShellLaunches();
    // The right click carries MK_LBUTTON too, so only the message tells the buttons apart; code
    // that went by the key flags would launch here and fail the second case.
    SendMessageA(parent.control, c.message, MK_LBUTTON, MAKELPARAM(3, 3));
    ASSERT_EQ(TwlTestShellLaunchCount(), c.launches) << c.why;
    if (c.launches) {
      TWL_SHELL_LAUNCH launch{};
      ASSERT_TRUE(TwlTestGetShellLaunch(0, &launch));
      EXPECT_STREQ(launch.call, "ShellExecute");
      EXPECT_STREQ(launch.verb, "open");
      EXPECT_STREQ(launch.target, "https://example.org/");
    }
  }
}

// The control paints its turned text through the painter.
TEST(HyperLinkCtrlTest, PaintsItsTurnedText) {
  ParentWindow parent;
  HyperLinkCtrl link;
  ASSERT_TRUE(link.SubclassWindow(parent.control));
  link.m_text = "Kilnar";
  link.m_angle = 90;
  link.m_backgroundColour = RGB(255, 255, 255);
  link.m_textColour = RGB(0, 0, 0);
  InvalidateRect(parent.control, nullptr, TRUE);
  // Paints at once, without a message loop, so the pixels can be read straight afterwards.
  UpdateWindow(parent.control);
  HDC dc = GetDC(parent.control);
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) dark += GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
  ReleaseDC(parent.control, dc);
  EXPECT_GT(dark, 0);
}

// A link left to the plain static text (system painting) is coloured
// through its parent's colour question handed back to it, under a window
// of the library and under a dialog alike.
TEST(HyperLinkCtrlTest, SystemPaintingTakesTheLinksColoursThroughTheParent) {
  // The two colours must differ from each other and from the button face, because the count below
  // sorts pixels by exact value; blended edge pixels fall into none of the three.
  constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
  constexpr COLORREF kBackground = RGB(255, 255, 0);
  for (const bool underDialog : {false, true}) {
    SCOPED_TRACE(underDialog ? "under a dialog" : "under a window of the library");
    CWnd window;
    CAboutDlg dialog;
    if (underDialog) ASSERT_TRUE(dialog.Create(CAboutDlg::IDD));
    else ASSERT_TRUE(window.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, nullptr, 0));
    HWND parent = underDialog ? dialog.m_hWnd : window.m_hWnd;
    // CAboutDlg::Create is given no visible style here, and a child of a hidden parent would not
    // be painted.
    ShowWindow(parent, SW_SHOW);
    HWND control = CreateWindowExA(0, WC_STATICA, "https://example.org/", WS_CHILD | WS_VISIBLE, 5, 5, 150, 20, parent,
                                   reinterpret_cast<HMENU>(77), nullptr, nullptr);
    HyperLinkCtrl link;
    ASSERT_TRUE(link.SubclassWindow(control));
    // The switch and colours are set before the repaint is forced, as that one painting is what
    // gets measured.
    link.m_systemPainting = true;
    link.m_textColour = kLinkBlue;
    link.m_backgroundColour = kBackground;
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    HDC dc = GetDC(control);
    int blue = 0, background = 0, face = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 150; ++x) {
        const COLORREF pixel = GetPixel(dc, x, y);
        if (pixel == kLinkBlue) ++blue;
        else if (pixel == kBackground) ++background;
        else if (pixel == GetSysColor(COLOR_BTNFACE)) ++face;
      }
    }
    ReleaseDC(control, dc);
    EXPECT_GT(blue, 20);
    // More than 1500 of the 3000 pixels must be background, so colouring only the cells behind the
    // letters could fall short.
    EXPECT_GT(background, 150 * 20 / 2);
    EXPECT_EQ(face, 0) << "the parent's own colours drawn";
    // The control goes while its link object and its parent are both still alive.
    DestroyWindow(control);
    if (!underDialog) window.DestroyWindow();
  }
}

}  // namespace
