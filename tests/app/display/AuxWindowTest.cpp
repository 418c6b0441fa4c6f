// The aux window on a skin the test draws: its size rules, transparency,
// border hit test and cursors, resizing by the border, its region, the
// colours of its child controls, the "What's this?" menu and running it
// modally beside the manager's modal stack, and the updates of every
// listed window on the main window's tick.
#include "AuxFixture.h"

#include <cstring>
#include <functional>
#include <utility>

#include "CountingNew.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/frames/FramePainting.h"
#include "foundation/errors/ThreadErrorState.h"
#include "support/RecordingLogFront.h"
#include "twlwin/testing_desktop.h"

using namespace displaytest;

namespace {

// Makes a visible popup with its place given in screen edges, so {50, 50, 450, 450} is 400 by 400.
// The caller destroys the handle. Tests use it as the window underneath or as another window to
// take the capture.
HWND MakeBackdrop(const RECT& place) {
  return CreateWindowExA(0, kClassName, "backdrop", WS_POPUP | WS_VISIBLE, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, nullptr);
}

// Runs its script when command 77 arrives during a modal loop.
class ScriptedAux : public CAuxWindow {
 public:
  using CAuxWindow::CAuxWindow;
  // May stay empty; OnCommand checks it before the call.
  std::function<void(ScriptedAux&)> script;
  void OnCommand(UINT code, UINT id, HWND control) override {
    CAuxWindow::OnCommand(code, id, control);
    // The script is the last step, so nothing here runs on after it has ended the loop or
    // destroyed the window.
    if (id == 77 && script) script(*this);
  }
  UINT lastCommand = 0;
};

// Keeps the (code, id) pairs of the commands in the order they arrive, so a test can check both
// how many came and what they carried.
class CommandRecorder : public CAuxWindow {
 public:
  using CAuxWindow::CAuxWindow;
  std::vector<std::pair<UINT, UINT>> commands;
  void OnCommand(UINT code, UINT id, HWND control) override {
    // Recorded before the base class acts, so the entry is there whatever the base does with the
    // command.
    commands.emplace_back(code, id);
    CAuxWindow::OnCommand(code, id, control);
  }
};

// Counts its updates; the nested one runs the manager's UpdateAll once
// from within its own Update, as a modal loop run by an update would.
class UpdateCounter : public CAuxWindow {
 public:
  using CAuxWindow::CAuxWindow;
  int updates = 0;
  // Set by a test to arm one nested pass; Update() clears it when it uses it.
  CAuxWindowManager* nestInto = nullptr;
  void Update() override {
    ++updates;
    // The pointer is cleared before the call. The nested pass reaches this same window again,
    // finds null and just counts; with the pointer still set, the passes would nest without end.
    if (CAuxWindowManager* manager = std::exchange(nestInto, nullptr)) manager->UpdateAll();
  }
};

}  // namespace

// Follows one window from no skin, through the tiled skin, to the skin released again. With the
// skin, a valid width is the two 8-pixel edges plus a multiple of 20; the height may be any from
// the minimum up.
TEST_F(AuxTest, SizesKeepTheTiledCentreInWholeTiles) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Sizes", "Sizes", 100, 100, 116, 60, nullptr, nullptr, true);
  int width = 100, height = 50;
  // The return value tells whether a size was changed; without steps, 100 by 50 passes as it is.
  EXPECT_FALSE(window.AdjustSize(width, height)) << "no steps before the skin is applied";
  EXPECT_EQ(width, 100);
  window.ApplySkin();
  EXPECT_EQ(window.GetHorizontalStep(), 20);
  EXPECT_EQ(window.GetVerticalStep(), 1) << "stretched down";
  EXPECT_EQ(window.GetMargin(0), 8);
  // 100 - 16 leaves 84 for the centre, which goes up to 100, so the width becomes 116. The height
  // has step 1 and stays at 50.
  width = 100, height = 50;
  EXPECT_TRUE(window.AdjustSize(width, height));
  EXPECT_EQ(width, 116) << "84 is no multiple of 20; 100 is, plus the two edges";
  EXPECT_EQ(height, 50);
  // 136 is 16 + 6 * 20, already whole tiles, so nothing changes and the call returns false.
  width = 136;
  EXPECT_FALSE(window.AdjustSize(width, height));

  // A minimum of 3 is too small for a border at both sides, so 10 is kept instead.
  EXPECT_FALSE(window.SetMinSize(3, 3));
  EXPECT_EQ(window.GetMinWidth(), 10) << "twice the border search depth";
  EXPECT_EQ(window.GetMinHeight(), 10);
  // A new minimum also resizes the open window: 116 goes to 150, whose centre of 134 rounds up to
  // 140, giving 156. The height goes from 60 to exactly 70.
  window.SetMinSize(150, 70);
  EXPECT_EQ(window.GetWidth(), 156) << "raised to the minimum, then to whole tiles";
  EXPECT_EQ(window.GetHeight(), 70);

  window.ReleaseSkin(0);
  EXPECT_EQ(window.GetHorizontalStep(), 1);
  EXPECT_EQ(window.GetMargin(0), 0);
}

// The area test and the press handler must agree: a point over a button belongs to the button,
// while a label counts as bare window. The handlers are called directly with window coordinates,
// without messages or real mouse input.
TEST_F(AuxTest, APressOnAButtonDoesNotDragTheWindowOneOnALabelDoes) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Drag", "Drag", 100, 100, 216, 160, nullptr, nullptr, true);
  window.ApplySkin();
  SkinControlStyle style{};
  // The button is drawn from skin parts, so the style has to be filled from the loaded skin before
  // CreateButton gets it.
  ASSERT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  const RECT labelRect{20, 20, 120, 40};
  const RECT buttonRect{20, 60, 120, 90};
  ASSERT_NE(window.CreateLabel(1, "Title", &labelRect, -1), nullptr);
  ASSERT_NE(window.CreateButton(2, "OK", &buttonRect, style, false), nullptr);

  EXPECT_TRUE(window.IsMoveArea(30, 30)) << "a label";
  EXPECT_FALSE(window.IsMoveArea(30, 70)) << "a button";
  EXPECT_TRUE(window.IsMoveArea(150, 120)) << "no control";
  window.OnMouseButtonDown(0, 30, 70);
  EXPECT_FALSE(window.IsMoving());
  // Each press is paired with its release, so the label's press below starts from an idle window.
  window.OnMouseButtonUp(0, 30, 70);
  window.OnMouseButtonDown(0, 30, 30);
  EXPECT_TRUE(window.IsMoving());
  window.OnMouseButtonUp(0, 30, 30);
  EXPECT_FALSE(window.IsMoving());
}

TEST_F(AuxTest, WithoutAFrameEverythingIsOneAndTheWindowRectangular) {
  // The fixture's SetUp loaded a skin; it is released before the window exists, so ApplySkin finds
  // no frame.
  ui().Display().GetDDSkin().Release();
  CAuxWindow window{ui().WindowHost()};
  window.Create("Plain", "Plain", 100, 100, 80, 60, nullptr, nullptr, true);
  window.ApplySkin();
  EXPECT_EQ(window.GetHorizontalStep(), 1);
  // Starts as a non-null dummy, so the null afterwards proves that the call wrote it. True with a
  // null mask means a plain rectangle, not a failure.
  BYTE* mask = reinterpret_cast<BYTE*>(1);
  EXPECT_TRUE(window.CreateWindowMask(mask, 80, 60));
  EXPECT_EQ(mask, nullptr);
  EXPECT_FALSE(window.IsTransparentAt(0, 0)) << "no frame: opaque";
  int x = 5, y = 5;
  // With no frame picture there is nothing to map the point back to, hence false.
  EXPECT_FALSE(window.ConvertCoordToUnstretched(x, y, 80, 60));
}

// A point is on the border when it is opaque itself and has a transparent pixel less than 5 away.
// The frame's outer ring is transparent, so the band is x or y from 1 to 4, and the same at the
// far sides.
TEST_F(AuxTest, BorderPointsGiveTheirEdgeAndCursor) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Border", "Border", 100, 100, 200, 150, nullptr, nullptr, true);
  window.ApplySkin();
  EXPECT_TRUE(window.IsTransparentAt(0, 40));
  EXPECT_TRUE(window.IsTransparentAt(199, 149));
  EXPECT_TRUE(window.IsTransparentAt(-1, 40)) << "outside";
  EXPECT_FALSE(window.IsTransparentAt(1, 40));
  // Points in window coordinates of a 200 by 150 window, whose last column is 199 and last row
  // 149. So (197, 147) lies 2 from both far sides and is the bottom right corner, while (60, 148)
  // is near the bottom alone.
  struct Case {
    int x, y;
    bool border;
    int edge, cursor;
  } cases[] = {
      {60, 1, true, CAuxWindow::kTop, CAuxWindow::kSizeNSCursor},
      {60, 148, true, CAuxWindow::kBottom, CAuxWindow::kSizeNSCursor},
      {1, 75, true, CAuxWindow::kLeft, CAuxWindow::kSizeWECursor},
      {197, 75, true, CAuxWindow::kRight, CAuxWindow::kSizeWECursor},
      {2, 2, true, CAuxWindow::kTopLeft, CAuxWindow::kSizeNWSECursor},
      {197, 147, true, CAuxWindow::kBottomRight, CAuxWindow::kSizeNWSECursor},
      {197, 2, true, CAuxWindow::kTopRight, CAuxWindow::kSizeNESWCursor},
      {4, 75, true, CAuxWindow::kLeft, CAuxWindow::kSizeWECursor},  // 4 from the outline: still found
      {5, 75, false, 0, CAuxWindow::kArrowCursor},                   // 5 from every transparent pixel
      {100, 75, false, 0, CAuxWindow::kArrowCursor},
      {0, 75, false, 0, CAuxWindow::kArrowCursor},  // transparent itself
  };
  for (const Case& c : cases) {
    int edge = -1;
    EXPECT_EQ(window.HitTestBorder(c.x, c.y, edge), c.border) << c.x << "," << c.y;
    // The edge is compared for hits alone; the test asks nothing of its value after a miss.
    if (c.border) {
      EXPECT_EQ(edge, c.edge) << c.x << "," << c.y;
    }
    EXPECT_EQ(window.GetCursorAt(c.x, c.y), c.cursor) << c.x << "," << c.y;
  }
  window.UpdateCursor(60, 1);
  // LoadCursorA gives the same shared handle for a system cursor each time, so comparing handles
  // is enough.
  EXPECT_EQ(TwlTestGetCursor(), LoadCursorA(nullptr, IDC_SIZENS));
  window.UpdateCursor(100, 75);
  EXPECT_EQ(TwlTestGetCursor(), LoadCursorA(nullptr, IDC_ARROW));

  // The same point gave a sizing cursor on the resizable window; the last argument of Create is
  // what differs.
  CAuxWindow fixed{ui().WindowHost()};
  fixed.Create("Fixed", "Fixed", 100, 100, 200, 150, nullptr, nullptr, false);
  fixed.ApplySkin();
  EXPECT_EQ(fixed.GetCursorAt(60, 1), CAuxWindow::kArrowCursor) << "not resizable";
}

// Drives a real drag through the message queue, once ended by releasing the button and once by
// another window taking the capture. Both ends must apply the outline; losing the capture does not
// cancel the drag.
TEST_F(AuxTest, ResizingByTheBorderAppliesOnReleaseOrWhenTheCaptureIsLost) {
  HWND other = MakeBackdrop({800, 600, 900, 700});
  for (bool loseCapture : {false, true}) {
    CAuxWindow window{ui().WindowHost()};
    window.Create("Resize", "Resize", 100, 100, 196, 150, nullptr, nullptr, true);
    window.Show(true);
    TwlTestPumpMessages();
    // Screen coordinates: (160, 101) is (60, 1) inside the window, on its top border.
    ASSERT_TRUE(TwlTestMouseButton(VK_LBUTTON, TRUE, 100 + 60, 100 + 1));
    TwlTestPumpMessages();
    ASSERT_TRUE(window.IsSizing());
    EXPECT_EQ(GetCapture(), window.GetWindowHandle());
    TwlTestMouseMove(160, 70);
    // The edge goes to the mouse's own position, not by the distance moved: pressed at 101 and now
    // at 80, the top becomes 80, not 79.
    TwlTestMouseMove(160, 80);
    TwlTestPumpMessages();
    EXPECT_EQ(window.GetSizingRect().top, 80);
    EXPECT_EQ(window.GetRect().top, 100) << "only the outline moves while dragging";
    // SetCapture on another window makes the system tell this one that its capture is gone, with
    // no button release.
    if (loseCapture)
      SetCapture(other);
    else
      TwlTestMouseButton(VK_LBUTTON, FALSE, 160, 80);
    TwlTestPumpMessages();
    EXPECT_FALSE(window.IsSizing());
    EXPECT_EQ(window.GetRect().top, 80);
    // 100 + 150 = 250. The height grows to 170, with no rounding because the vertical step is 1.
    EXPECT_EQ(window.GetRect().bottom, 250) << "the bottom stays";
    // After the second pass the backdrop still holds the capture, which is given back before that
    // window is destroyed.
    ReleaseCapture();
  }
  DestroyWindow(other);
}

// Calls the sizing steps directly, without a mouse. The side being dragged takes up the rounding,
// so the opposite side does not shift.
TEST_F(AuxTest, SizingRectangleGrowsToWholeTilesOnTheDraggedSide) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Steps", "Steps", 100, 100, 196, 150, nullptr, nullptr, true);
  window.Show(true);
  TwlTestPumpMessages();
  window.BeginSizing(CAuxWindow::kLeft);
  // The left edge at 130 and the right at 296 make 166; less 16 that is 150, which rounds up to
  // 160, so the width is 176 and the left edge 120.
  window.TrackSizing(130, 300);
  EXPECT_EQ(window.GetSizingRect().right, 296) << "the right side stays";
  EXPECT_EQ(window.GetSizingRect().left, 296 - 176) << "166 wide becomes 176 (8 + 8 + 8 tiles of 20)";
  EXPECT_TRUE(window.CancelSizing());
  // The first call ended the sizing, so a second has nothing to cancel and returns false.
  EXPECT_FALSE(window.CancelSizing());
  EXPECT_EQ(window.GetRect().left, 100) << "cancelled: nothing applied";
}

// Checks the transparency twice: through the window's region, by asking which window lies at a
// screen point, and in the mask itself.
TEST_F(AuxTest, TransparentFramePixelsLetTheWindowBelowThrough) {
  HWND below = MakeBackdrop({50, 50, 450, 450});
  CAuxWindow window{ui().WindowHost()};
  window.Create("Region", "Region", 100, 100, 196, 150, nullptr, nullptr, true);
  window.Show(true);
  TwlTestPumpMessages();
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), below) << "the transparent corner";
  EXPECT_EQ(WindowFromPoint(POINT{100 + 98, 100}), below) << "the transparent top row";
  EXPECT_EQ(WindowFromPoint(POINT{101, 101}), window.GetWindowHandle());
  EXPECT_EQ(WindowFromPoint(POINT{200, 170}), window.GetWindowHandle());

  BYTE* mask = nullptr;
  ASSERT_TRUE(window.CreateWindowMask(mask, 196, 150));
  ASSERT_NE(mask, nullptr);
  // One byte per pixel, row after row, 0 for transparent and 1 for opaque. The index is y * 196 +
  // x, so 196 + 1 is (1, 1) and 149 * 196 + 195 is the last pixel.
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[196 + 1], 1);
  EXPECT_EQ(mask[149 * 196 + 195], 0);
  // The mask is allocated by CreateWindowMask and belongs to the caller.
  delete[] mask;
  DestroyWindow(below);
}

// A hidden window's outline is made when it shows, whichever way it is
// shown; until then the skin's other parts are in place already.
TEST_F(AuxTest, AHiddenWindowGetsItsOutlineWhenItShows) {
  struct Case {
    const char* how;
    std::function<void(HWND)> show;
  };
  const Case cases[] = {
      {"ShowWindow", [](HWND window) { ShowWindow(window, SW_SHOWNOACTIVATE); }},
      {"a placement that shows it",
       [](HWND window) {
         // Moves, resizes and restacks nothing; the flags leave showing the window as the sole
         // effect.
         SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND below = MakeBackdrop({50, 50, 450, 450});
    CAuxWindow window{ui().WindowHost()};
    window.Create("Outline", "Outline", 100, 100, 196, 150, nullptr, nullptr, true);
    window.ApplySkin();
    EXPECT_TRUE(window.IsSkinApplied());
    EXPECT_GT(window.GetHorizontalStep(), 1) << "the frame's measures do not wait";
    EXPECT_TRUE(window.IsRegionPending());
    // GetWindowRgn copies into a region that must exist already, and returns ERROR when the window
    // has none.
    HRGN outline = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window.GetWindowHandle(), outline), ERROR) << "no region while hidden";

    c.show(window.GetWindowHandle());
    TwlTestPumpMessages();
    EXPECT_FALSE(window.IsRegionPending());
    EXPECT_NE(GetWindowRgn(window.GetWindowHandle(), outline), ERROR);
    EXPECT_EQ(WindowFromPoint(POINT{100, 100}), below) << "the transparent corner";
    EXPECT_EQ(WindowFromPoint(POINT{101, 101}), window.GetWindowHandle());

    // Shown, a new skin makes the outline at once.
    window.ReleaseSkin(0);
    window.ApplySkin();
    EXPECT_FALSE(window.IsRegionPending());
    // This is the test's own copy; deleting it leaves the window's region alone.
    DeleteObject(outline);
    window.Destroy();
    DestroyWindow(below);
  }
}

TEST_F(AuxTest, ChildListsTakeTheComboColoursByClass) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Colours", "Colours", 100, 100, 196, 150, nullptr, nullptr, true);
  window.Show(true);
  TwlTestPumpMessages();
  HWND parent = window.GetWindowHandle();
  const DWORD style = WS_CHILD | WS_VISIBLE;
  HWND list = CreateWindowExA(0, WC_LISTBOXA, "", style, 10, 10, 50, 50, parent, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, WC_COMBOLBOXA, "", style, 10, 70, 50, 50, parent, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowExA(0, WC_EDITA, "", style, 70, 10, 50, 20, parent, nullptr, nullptr, nullptr);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  TwlTestPumpMessages();
  // The lists asked while painting: their background is the combo colour.
  const COLORREF comboBack = window.GetBackgroundColor(CAuxWindow::kComboColors);
  // The 50 by 50 lists hold at most one row of text at the top, so (48, 48) shows bare background.
  EXPECT_EQ(TwlTestGetWindowPixel(list, 48, 48), comboBack);
  EXPECT_EQ(TwlTestGetWindowPixel(combo, 48, 48), comboBack);

  HDC dc = GetDC(parent);
  // Sends the parent the message a list sends before painting. The brush returned is the
  // background; the text colour is left in the DC, so it must be read before the DC is used for
  // another child.
  auto listColours = [&](HWND child) {
    return reinterpret_cast<HBRUSH>(
        SendMessageA(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
  };
  HBRUSH combos = ui().GetBrush(CAuxWindow::kComboColors);
  ASSERT_NE(combos, nullptr);
  // The brush comes from the interface's own store, so the same handle is expected, not just an
  // equal colour.
  EXPECT_EQ(listColours(list), combos);
  EXPECT_EQ(GetTextColor(dc), window.GetTextColor(CAuxWindow::kComboColors));
  window.SetColorListBoxes(false);
  EXPECT_NE(listColours(list), combos) << "a plain list box only while colour-list-boxes is set";
  EXPECT_EQ(listColours(combo), combos) << "a drop-down list always";
  // Colouring of plain list boxes is still off here, so the brush can come only from the child's
  // own entry.
  window.SetControlColor(list, CAuxWindow::kListColors, 0);
  EXPECT_EQ(listColours(list), ui().GetBrush(CAuxWindow::kListColors)) << "a listed child takes its own colours";

  window.SetControlColor(edit, CAuxWindow::kEditColors, CAuxWindow::kNoFrame);
  EXPECT_EQ(window.GetControlColorIndex(edit), CAuxWindow::kEditColors);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(edit))),
            ui().GetBrush(CAuxWindow::kEditColors));
  window.RemoveControlColor(edit);
  // -1 means the child has no entry of its own.
  EXPECT_EQ(window.GetControlColorIndex(edit), -1);
  ReleaseDC(parent, dc);
}

// Pages size their fields by the font's height: what the printable
// characters measure in the child's font, and 20 with a warning when the
// child has no DC to measure in.
TEST_F(AuxTest, CalcSizeMeasuresTheChildsFontOrGivesTwentyWithAWarning) {
  CAuxWindow window{ui().WindowHost()};
  window.Create("Measured", "Measured", 100, 100, 196, 150, nullptr, nullptr, true);
  HWND parent = window.GetWindowHandle();
  HWND edit = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  for (int height : {-11, -27}) {
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(font, nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    HDC dc = GetDC(edit);
    // WM_SETFONT does not change the DC that GetDC returns, so the font has to be selected before
    // measuring.
    HGDIOBJ previous = SelectObject(dc, font);
    const char printable[] = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    SIZE extent{};
    // The 94 characters run from ! to ~, without the space or the closing null.
    ASSERT_TRUE(GetTextExtentPoint32A(dc, printable, 94, &extent));
    SelectObject(dc, previous);
    ReleaseDC(edit, dc);
    EXPECT_EQ(CAuxWindow::CalcSize(edit), extent.cy) << height;
    SendMessageA(edit, WM_SETFONT, 0, 0);
    DeleteObject(font);
  }

  twltest::RecordingLogFront log;
  // The handle is now dead, so no DC can be had for it, which is the failure the fallback covers.
  DestroyWindow(edit);
  EXPECT_EQ(CAuxWindow::CalcSize(edit), 20);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, static_cast<DWORD>(LOG_CATEGORY_WARNING));
  EXPECT_EQ(entries[0].text, "Warning: Unable to retrieve device context. Controls might have the wrong size.\n");
}

TEST_F(AuxTest, WhatsThisMenuOffersThePageAndReportsTheChoice) {
  TwlTestResetMenus();
  CommandRecorder window{ui().WindowHost()};
  window.Create("Help", "Help", 100, 100, 196, 150, nullptr, nullptr, true);
  // The choice is queued before the menu opens. The base plus 3 is 1027, the id that shows up both
  // in the menu text and in the command.
  TwlTestPushMenuChoice(CAuxWindow::kHelpCommandBase + 3);
  ASSERT_TRUE(window.ShowHelpMenu(3, 150, 150));
  // The choice reaches OnCommand as a message, so it is recorded after pumping.
  TwlTestPumpMessages();
  ASSERT_EQ(TwlTestMenuTrackCount(), 1);
  TWL_MENU_TRACK track{};
  char text[256] = {};
  ASSERT_TRUE(TwlTestGetMenuTrack(0, &track, text, sizeof text));
  EXPECT_EQ(std::string(text), "1027 What's this?\n");
  EXPECT_EQ(track.flags & TPM_RIGHTBUTTON, static_cast<UINT>(TPM_RIGHTBUTTON));
  ASSERT_EQ(window.commands.size(), 1u);
  // A command from a menu carries code 0.
  EXPECT_EQ(window.commands[0], std::make_pair(0u, 1027u));
  EXPECT_EQ(window.GetHelpMenu(), nullptr) << "a menu command ends the menu";

  TwlTestFailMenuCreation(0);
  EXPECT_FALSE(window.ShowHelpMenu(4, 150, 150));
  EXPECT_NE(log.Text().find("Error creating menu."), std::string::npos);
  TwlTestResetMenus();
}

// Each case runs a real modal loop and ends it from inside. The first result given wins, even if
// the window is destroyed afterwards; destroyed without a result, the loop returns -1.
TEST_F(AuxTest, EndModalKeepsTheFirstResultAndDestroyEndsTheLoop) {
  CWindow main{ui().WindowHost()};
  main.Create("Main", "Main", kClassName, WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr);
  // Registered as a main window so that the modal state disables it. The pointer is to a local, so
  // it is taken out again at the end of the test.
  ui().MainWindows().SetMainWindow(0, &main);
  struct Case {
    const char* name;
    std::function<void(ScriptedAux&)> script;
    int expected;
  } cases[] = {
      {"twice", [](ScriptedAux& w) { w.EndModal(1); w.EndModal(2); }, 1},
      {"destroyed", [](ScriptedAux& w) { w.Destroy(); }, -1},
      {"ended then destroyed", [](ScriptedAux& w) { w.EndModal(5); w.Destroy(); }, 5},
  };
  for (Case& c : cases) {
    ScriptedAux window{ui().WindowHost()};
    window.Create("Modal", "Modal", 100, 100, 196, 150, nullptr, nullptr, false);
    bool mainDisabled = false;
    int modalCount = 0;
    // Looks at the state while the loop is running, before the case's script ends it; after
    // DoModal returns it would be too late.
    window.script = [&](ScriptedAux& w) {
      mainDisabled = !IsWindowEnabled(main.GetWindowHandle());
      modalCount = ui().ModalWindows().GetAuxWindowManager().GetModalCount();
      c.script(w);
    };
    // Posted, not sent, so it waits in the queue until DoModal's loop fetches it. The low word 77
    // is the id and the high word 0 the code.
    PostMessageA(window.GetWindowHandle(), WM_COMMAND, 77, 0);
    EXPECT_EQ(window.DoModal(), c.expected) << c.name;
    EXPECT_TRUE(mainDisabled) << c.name;
    EXPECT_EQ(modalCount, 1) << c.name;
    EXPECT_EQ(ui().ModalWindows().GetAuxWindowManager().GetModalCount(), 0) << c.name;
    EXPECT_TRUE(IsWindowEnabled(main.GetWindowHandle())) << c.name;
  }
  ui().MainWindows().SetMainWindow(0, nullptr);
}

// Opening a modal window disables what was usable before it; closing it gives back just the layer
// directly below. The rest stays disabled until the last modal window has gone.
TEST_F(AuxTest, ModalWindowsStackAndEnableTheOneBelowWhenClosed) {
  CWindow main{ui().WindowHost()};
  main.Create("Main", "Main", kClassName, WS_POPUP, 0, 0, 0, 50, 50, nullptr, nullptr);
  ui().MainWindows().SetMainWindow(0, &main);
  CAuxWindow plain{ui().WindowHost()}, first{ui().WindowHost()}, second{ui().WindowHost()};
  plain.Create("Plain", "Plain", 100, 100, 196, 150, nullptr, nullptr, false);
  first.Create("First", "First", 150, 150, 196, 150, nullptr, nullptr, false);
  second.Create("Second", "Second", 200, 200, 196, 150, nullptr, nullptr, false);
  plain.Show(true);
  // OpenModal returns at once without a loop, so the test can stack two windows and check between
  // the steps.
  first.OpenModal();
  EXPECT_FALSE(IsWindowEnabled(plain.GetWindowHandle()));
  EXPECT_FALSE(IsWindowEnabled(main.GetWindowHandle()));
  EXPECT_TRUE(IsWindowEnabled(first.GetWindowHandle()));
  second.OpenModal();
  EXPECT_FALSE(IsWindowEnabled(first.GetWindowHandle()));
  EXPECT_EQ(ui().ModalWindows().GetAuxWindowManager().GetModalCount(), 2);
  second.Show(false);  // hiding ends its modal state
  EXPECT_TRUE(IsWindowEnabled(first.GetWindowHandle()));
  EXPECT_FALSE(IsWindowEnabled(plain.GetWindowHandle()));
  EXPECT_FALSE(IsWindowEnabled(main.GetWindowHandle()));
  first.Destroy();
  EXPECT_TRUE(IsWindowEnabled(plain.GetWindowHandle()));
  EXPECT_TRUE(IsWindowEnabled(main.GetWindowHandle()));
  // Destroying the window already took it off the stack, so there is nothing left to end.
  EXPECT_FALSE(ui().EndModal(&first)) << "no longer modal";
  // The plain window is still open, and it is of this class.
  EXPECT_EQ(ui().ModalWindows().GetAuxWindowManager().IsOpen(CAuxWindow::ClassRecord), true);
  ui().MainWindows().SetMainWindow(0, nullptr);
}

// A window never shown has no skin applied, and a change of skin must not give it one early.
TEST_F(AuxTest, SkinChangesReachOnlyWindowsThatHadTheSkin) {
  CAuxWindow applied{ui().WindowHost()}, hidden{ui().WindowHost()};
  applied.Create("Applied", "Applied", 100, 100, 196, 150, nullptr, nullptr, false);
  hidden.Create("Hidden", "Hidden", 100, 100, 196, 150, nullptr, nullptr, false);
  applied.Show(true);
  TwlTestPumpMessages();
  ASSERT_TRUE(applied.IsSkinApplied());
  CAuxWindowManager& manager = ui().ModalWindows().GetAuxWindowManager();
  manager.ReleaseSkins();
  EXPECT_FALSE(applied.IsSkinApplied());
  ui().Display().GetDDSkin().Release();
  // Builds the stretching variant of the frame, so the step of 1 below tells the new skin from the
  // old one's 20.
  UseSkin(false);
  manager.ApplySkins();
  EXPECT_TRUE(applied.IsSkinApplied());
  EXPECT_EQ(applied.GetHorizontalStep(), 1) << "the new skin stretches";
  EXPECT_FALSE(hidden.IsSkinApplied());
}

TEST_F(AuxTest, FramePaintingRefusesBadClipsLostPartsAndPartsOfAnotherMode) {
  IDirectDrawSurface2* back = ui().GetBackBuffer();
  ASSERT_NE(back, nullptr);
  // A right edge of 101 is one pixel past the 100 wide frame and is an error; a clip of no width
  // is valid and paints nothing; the full frame is the largest clip allowed.
  const RECT beyond{0, 0, 101, 50}, empty{10, 10, 10, 40}, inside{0, 0, 100, 50};
  EXPECT_EQ(PaintAuxFrame(ui().WindowHost(), back, 0, 0, 100, 50, "x", &beyond), E_INVALIDARG);
  EXPECT_EQ(PaintAuxFrame(ui().WindowHost(), back, 0, 0, 100, 50, "x", &empty), DD_OK);
  EXPECT_EQ(PaintAuxFrame(ui().WindowHost(), back, 0, 0, 100, 50, "x", &inside), DD_OK);
  std::vector<BYTE> mask(100 * 50);
  EXPECT_FALSE(PaintAuxFrameMask(ui().WindowHost(), mask.data(), 100, 0, 0, 100, 50, &beyond));
  // The mask painter returns just true or false, so the reason is left in the thread's error
  // state.
  EXPECT_EQ(GetThreadErrorState()->type, 7u);

  // The mode changes under the skin, which is not rebuilt yet.
  ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, 16));
  // No pixel format is asked for, so the surface takes the new mode's 16 bits while the skin's
  // parts still have 32.
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = 100;
  desc.dwHeight = 50;
  LPDIRECTDRAWSURFACE made = nullptr;
  ASSERT_EQ(ui().Display().GetDisplayState().GetDirectDraw()->CreateSurface(&desc, &made, nullptr), DD_OK);
  IDirectDrawSurface2* small = nullptr;
  made->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&small));
  // QueryInterface took its own reference, so the first interface can go at once; the surface
  // lives on until the other is released.
  made->Release();
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(PaintAuxFrame(ui().WindowHost(), small, 0, 0, 100, 50, "x", &inside), DDERR_WRONGMODE)
      << "32-bit parts on a 16-bit surface";
  small->Release();
  ui().Display().GetDDSkin().Release();
  EXPECT_EQ(PaintAuxFrame(ui().WindowHost(), back, 0, 0, 100, 50, "x", &inside), DDERR_SURFACELOST);
  // A null clip is accepted as an argument; the call fails here because the skin's parts are gone.
  EXPECT_FALSE(PaintAuxFrameMask(ui().WindowHost(), mask.data(), 100, 0, 0, 100, 50, nullptr));
}

TEST_F(AuxTest, UpdateAllReachesEveryListedWindowAndAllocatesNothingOnceWarm) {
  UpdateCounter first{ui().WindowHost()}, second{ui().WindowHost()};
  first.Create("First", "First", 100, 100, 196, 150, nullptr, nullptr, false);
  second.Create("Second", "Second", 100, 100, 196, 150, nullptr, nullptr, false);
  CAuxWindowManager& manager = ui().ModalWindows().GetAuxWindowManager();
  // The first pass may allocate, so it runs before the counter exists.
  manager.UpdateAll();
  {
    NewCounter counter;
    for (int tick = 0; tick < 3; ++tick) manager.UpdateAll();
    EXPECT_EQ(counter.Allocations(), 0) << "a tick with nothing to do allocates nothing";
  }
  // One warm-up pass and three counted ones.
  EXPECT_EQ(first.updates, 4);
  EXPECT_EQ(second.updates, 4);

  first.nestInto = &manager;
  manager.UpdateAll();
  // 4 from before, one from the outer pass and one from the nested pass.
  EXPECT_EQ(first.updates, 6) << "the outer pass and the nested one";
  EXPECT_EQ(second.updates, 6) << "the nested pass left the outer one's list whole";
}

// Any list kept from an earlier tick must follow Add and Remove, or a new window would be missed
// and a removed one still called.
TEST_F(AuxTest, UpdateAllFollowsWindowsListedAndUnlistedBetweenTicks) {
  UpdateCounter first{ui().WindowHost()}, second{ui().WindowHost()};
  first.Create("First", "First", 100, 100, 196, 150, nullptr, nullptr, false);
  CAuxWindowManager& manager = ui().ModalWindows().GetAuxWindowManager();
  manager.UpdateAll();
  manager.UpdateAll();
  second.Create("Second", "Second", 100, 100, 196, 150, nullptr, nullptr, false);
  manager.UpdateAll();
  EXPECT_EQ(second.updates, 1) << "a window listed after a tick is updated by the next";
  ASSERT_TRUE(manager.Remove(&first));
  manager.UpdateAll();
  // Two ticks alone and one together with the second window; the tick after Remove adds nothing.
  // The window itself still exists, it is just not listed.
  EXPECT_EQ(first.updates, 3) << "an unlisted window gets no more updates";
  EXPECT_EQ(second.updates, 2);
  manager.Add(&first);
  manager.UpdateAll();
  EXPECT_EQ(first.updates, 4) << "listed again, it is updated again";
}
