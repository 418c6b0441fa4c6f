// The slider and the tracking image over the built-in skin's volume bar,
// their tracking reports, their values, hostile bar data and maxima, image
// buttons that put back exactly what lay under them, and where button
// frames are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "display/controls/DDBitmapButtons.h"
#include "display/skincontrols/DDImageControls.h"
#include "display/skinrender/DDBarSkin.h"
#include "display/skinrender/DDMainWindowSkin.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/bars/BarConnector.h"
#include "skins/bars/BarData.h"
#include "skins/bars/BarScript.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "skins/masks/Mask.h"
#include "support/TestPaths.h"

using namespace controltest;

namespace {

constexpr POINT kSliderAt{60, 50};

class ImageControlTest : public ControlTest {
 protected:
  // The reference points into the loaded skin, so it must be fetched again after the skin is
  // released or reloaded.
  CDDBarSkin& VolumeBar() {
    return *ui().Display().GetDDSkin().GetMainWindowSkin(0).GetBar(CMainWindowSkin::kVolumeBar);
  }

  // The volume bar as a slider at kSliderAt of `owner`.
  std::unique_ptr<CDDSlider> MakeVolumeSlider(void* owner, DDControlCallback callback) {
    CDDBarSkin& bar = VolumeBar();
    EXPECT_NE(bar.GetBarData(), nullptr) << "the built-in volume bar has a script";
    const SIZE size = bar.GetPictureSize();
    const RECT rect{kSliderAt.x, kSliderAt.y, kSliderAt.x + size.cx, kSliderAt.y + size.cy};
    // The mask is handed over as bare bytes without a width or height. It is therefore used only
    // when it matches the picture, whose size is also the slider's; a mask of another size would
    // be read with the wrong row length, so the slider then gets none.
    const BYTE* mask = bar.GetMask() && bar.GetMask()->GetWidth() == size.cx && bar.GetMask()->GetHeight() == size.cy
                           ? bar.GetMask()->GetBytes()
                           : nullptr;
    auto slider = std::make_unique<CDDSlider>();
    EXPECT_EQ(slider->Create(1, callback, owner, rect, mask, bar.GetBarData(), bar.GetBitmap(), 0), 1);
    return slider;
  }

  // A plain surface of the display filled with the background colour.
  IDirectDrawSurface2* MakeSurface(DWORD width, DWORD height) {
    IDirectDrawSurface2* surface = nullptr;
    EXPECT_EQ(ui().Display().GetDisplayState().CreateOffscreenSurface(width, height, &surface), DD_OK);
    if (surface) {
      EXPECT_EQ(Fill(surface, RECT{0, 0, LONG(width), LONG(height)}, kBackground), DD_OK);
    }
    // The fixture owns the surface and releases it with its other members, so callers use the
    // returned pointer without releasing it. After a failed creation the entry and the result are
    // null.
    surfaces.emplace_back(surface);
    return surface;
  }

  // The device context is released whether or not the PNG was written, because DirectDraw keeps a
  // surface locked between GetDC and ReleaseDC and later draws to it would fail.
  static bool Save(IDirectDrawSurface2* surface, const std::string& path) {
    HDC dc = nullptr;
    if (FAILED(surface->GetDC(&dc))) return false;
    const bool saved = TwlTestSaveDcPng(dc, path.c_str());
    surface->ReleaseDC(dc);
    return saved;
  }

  struct Releaser {
    void operator()(IDirectDrawSurface2* surface) const {
      if (surface) surface->Release();
    }
  };
  std::vector<std::unique_ptr<IDirectDrawSurface2, Releaser>> surfaces;
};

// Single quotes keep the shell from splitting or expanding a path. The text must not contain a
// single quote, which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// Draws the same full slider twice, once whole and once through a clip over its right half, and
// has a script compare the two pictures. The fill begins left of the clip, so it can only show
// inside if it spreads through pixels that the clipped draw must not write.
TEST_F(ImageControlTest, AClippedSliderWritesOnlyInsideTheClipButItsFillPassesThroughTheRest) {
  auto slider = MakeVolumeSlider(nullptr, nullptr);
  // The maximum gives the longest fill, the one sure to reach into the right half.
  slider->SetValue(slider->GetMaximum());
  const RECT& rect = slider->GetRect();
  const POINT fill = VolumeBar().GetBarData()->GetFillPoint();
  const LONG half = (rect.left + rect.right) / 2;
  ASSERT_LT(rect.left + fill.x, half) << "the fill starts in the left half, outside the clip";
  // The clip runs 5 pixels past the slider's right edge, so a clip larger than the control on one
  // side is covered too.
  const RECT clip{half, rect.top, rect.right + 5, rect.bottom};

  IDirectDrawSurface2* full = MakeSurface(200, 120);
  IDirectDrawSurface2* clipped = MakeSurface(200, 120);
  ASSERT_EQ(slider->Draw(full, 0, 0, nullptr), 1);
  ASSERT_EQ(slider->Draw(clipped, 0, 0, &clip), 1);
  const std::string dir = twltest::MakeTempDir("slider");
  ASSERT_TRUE(Save(full, dir + "/full.png"));
  ASSERT_TRUE(Save(clipped, dir + "/clipped.png"));
  std::string result;
  // The script takes the clip as left, top, right, bottom in one argument, followed by the
  // background colour with red first.
  const std::string clipText = std::to_string(clip.left) + "," + std::to_string(clip.top) + "," +
                               std::to_string(clip.right) + "," + std::to_string(clip.bottom);
  ASSERT_EQ(twltest::RunCommand(
                "python3 " + Quote(twltest::SourceDir() + "/tests/app/display/slider_clip_check.py") + " " +
                    Quote(dir + "/full.png") + " " + Quote(dir + "/clipped.png") + " " + clipText + " 403020",
                &result),
            0);
  // rfind with position 0 is a prefix test: no pixel outside the clip was written, and none inside
  // differs from the unclipped drawing.
  EXPECT_EQ(result.rfind("outside-written 0 inside-differ 0 inside-filled ", 0), 0u) << result;
  // Without this check the comparison would also pass if neither picture had a fill inside the
  // clip.
  EXPECT_EQ(result.find("inside-filled 0\n"), std::string::npos) << "the fill reached the clip: " << result;
}

// A slider drawn after its position moved shows the new position's fill,
// whole and clipped, as a slider drawn only at that position does: what it
// drew before (a longer fill above all) leaves nothing behind.
TEST_F(ImageControlTest, ASliderDrawnAfterItsPositionMovedShowsTheNewFill) {
  // This one slider lives through all the values and carries over whatever it keeps between draws,
  // while `fresh` is made anew for each value and has no past.
  auto moved = MakeVolumeSlider(nullptr, nullptr);
  const int maximum = moved->GetMaximum();
  // With a maximum of at least 3, a third of it is at least 1, so the short fill differs from both
  // the empty and the full bar.
  ASSERT_GT(maximum, 2);
  const RECT& rect = moved->GetRect();
  // Starts one row below the slider's top and at its middle, so the clip cuts through the bar in
  // both directions.
  const RECT clip{(rect.left + rect.right) / 2, rect.top + 1, rect.right + 5, rect.bottom};
  const auto pixels = [](IDirectDrawSurface2* surface) {
    std::vector<COLORREF> all;
    HDC dc = nullptr;
    if (FAILED(surface->GetDC(&dc))) return all;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) all.push_back(GetPixel(dc, x, y));
    surface->ReleaseDC(dc);
    return all;
  };
  // The order matters: a full bar comes before a short one and again before an empty one, so a
  // leftover of the longer fill would show. The half value then follows the empty bar.
  for (const int value : {maximum, maximum / 3, maximum, 0, maximum / 2}) {
    moved->SetValue(value);
    auto fresh = MakeVolumeSlider(nullptr, nullptr);
    fresh->SetValue(value);
    // The cast gives both entries the same type; a bare nullptr beside &clip would leave the
    // list's type undeducible.
    for (const RECT* area : {static_cast<const RECT*>(nullptr), &clip}) {
      // Both targets are new on each pass, so a difference can only come from the sliders and not
      // from pixels of an earlier draw.
      IDirectDrawSurface2* after = MakeSurface(200, 120);
      IDirectDrawSurface2* alone = MakeSurface(200, 120);
      ASSERT_EQ(moved->Draw(after, 0, 0, area), 1);
      ASSERT_EQ(fresh->Draw(alone, 0, 0, area), 1);
      EXPECT_EQ(pixels(after), pixels(alone)) << "position " << value << (area ? ", clipped" : "");
    }
  }
}

// Follows a drag by the codes the slider reports: 20 for the press, 22 for a move that is
// followed, and 21, which must not come when the button is released too far away.
TEST_F(ImageControlTest, ASliderDragIsFollowedWithinFiftyPixelsAndAReleaseOutsideEndsItSilently) {
  ControlWindow window{ui()};
  window.Make(400, 300);
  auto slider = MakeVolumeSlider(&window, &CWindow::ControlCallback);
  window.GetControls().Add(slider.get());
  // A point of the bar itself.
  const RECT& rect = slider->GetRect();
  // A negative x means no point found yet. Both loops test it, so the search stops at the first
  // point the slider accepts; the corner of its rectangle may not be part of the bar.
  POINT onBar{-1, -1};
  for (LONG y = rect.top; y < rect.bottom && onBar.x < 0; ++y)
    for (LONG x = rect.left; x < rect.right && onBar.x < 0; ++x)
      if (slider->HitTestInput(x, y)) onBar = POINT{x, y};
  ASSERT_GE(onBar.x, 0);

  MoveTo(onBar.x, onBar.y);
  Press(onBar.x, onBar.y);
  // 30 pixels below the bar is within the fifty and gives the single 22. The next move, to 120
  // below, is beyond them and reports nothing.
  MoveTo(onBar.x, rect.bottom + 30);
  MoveTo(onBar.x, rect.bottom + 120);
  ReleaseAt(onBar.x, rect.bottom + 120);
  EXPECT_EQ(window.events, (std::vector<int>{20, 22})) << "pressed, followed once, then too far; no 21 outside";
  EXPECT_FALSE(slider->IsTracking());

  // The release went elsewhere: a later move is no drag.
  window.events.clear();
  Press(onBar.x, onBar.y);
  // These are screen coordinates. The window covers x 100 to 500 and y 80 to 380, so this release
  // lands outside it.
  TwlTestMouseButton(VK_LBUTTON, FALSE, 1000, 700);
  TwlTestPumpMessages();
  MoveTo(onBar.x, onBar.y);
  EXPECT_EQ(window.events, (std::vector<int>{20}));
  // The list holds a plain pointer and the unique_ptr owns the slider, which is destroyed before
  // the window. Taking it out with false leaves the deletion to the unique_ptr.
  window.GetControls().RemoveAll(false);
}

// The control spans x 10 to 110, 100 columns, so with a maximum of 500 each column is worth 5.
// Column 108 is 98 in and gives 490. Column 109 would give 495 by the same rule but must give 500,
// or the maximum could not be reached with the pointer.
TEST_F(ImageControlTest, TrackingImageValuesRunFromZeroAtTheLeftEdgeToTheMaximumAtTheLastColumn) {
  const struct {
    const char* why;
    int maximum;
    int x;
    int expected;
  } cases[] = {
      {"the left edge", 500, 10, 0},
      {"the last column gives exactly the maximum", 500, 109, 500},
      {"the column before it is proportional", 500, 108, 490},
      {"the middle", 500, 60, 250},
      {"left of the control", 500, 0, 0},
      {"right of the control", 500, 150, 500},
      {"a maximum of 0", 0, 60, 0},
      {"a negative maximum", -4, 109, 0},
  };
  for (const auto& row : cases) {
    CDDTrackingImage image;
    ASSERT_EQ(image.Create(1, nullptr, nullptr, RECT{10, 10, 110, 20}, nullptr, nullptr, row.maximum, 0), 1);
    EXPECT_EQ(image.ValueAt(row.x, 15), row.expected) << row.why;
  }
}

// The drawn width follows the control, not the picture: 50 of 100 over a control 60 wide is 30
// columns. The picture's own width is the upper limit, so 1000 of 10 stops at 40. A maximum of 0
// must not lead to a division.
TEST_F(ImageControlTest, TrackingImageDrawsNothingWithoutAMaximumAndNeverMoreThanItsPicture) {
  IDirectDrawSurface2* picture = MakeSurface(40, 10);
  ASSERT_EQ(Fill(picture, RECT{0, 0, 40, 10}, 0xFFFFFF), DD_OK);
  const struct {
    const char* why;
    int maximum;
    int value;
    int whiteColumns;
  } cases[] = {
      {"a value of 0 draws nothing", 100, 0, 0},
      {"half the value, half the control", 100, 50, 30},
      {"a maximum of 0 draws nothing", 0, 7, 0},
      {"a value beyond the maximum draws the picture, no more", 10, 1000, 40},
  };
  for (const auto& row : cases) {
    // Wider than both the picture and the control, so columns drawn past either would be counted.
    IDirectDrawSurface2* target = MakeSurface(80, 20);
    CDDTrackingImage image;
    ASSERT_EQ(image.Create(1, nullptr, nullptr, RECT{0, 0, 60, 10}, nullptr, picture, row.maximum, row.value), 1);
    // Drawing nothing is still a success, so the result is 1 in the empty cases too.
    EXPECT_EQ(image.Draw(target, 0, 0, nullptr), 1) << row.why;
    int white = 0;
    for (int x = 0; x < 80; ++x) {
      HDC dc = nullptr;
      ASSERT_EQ(target->GetDC(&dc), DD_OK);
      // Row 5 lies inside the 10-pixel-high picture, and the background is not white, so the count
      // is the number of picture columns drawn.
      white += GetPixel(dc, x, 5) == RGB(255, 255, 255);
      target->ReleaseDC(dc);
    }
    EXPECT_EQ(white, row.whiteColumns) << row.why;
  }
}

// Builds bars by hand whose points lie far off the control, draws them at several values with and
// without a clip, and then looks for changed pixels around the control.
TEST_F(ImageControlTest, BarDataPointingOutsideTheControlNeverWritesOutsideIt) {
  // Way points and fill points far outside the bar, as a damaged compiled
  // skin may give them.
  const struct {
    const char* why;
    POINT from;
    POINT to;
    POINT fill;
  } cases[] = {
      {"an edge crossing the whole area", {-500, -400}, {900, 700}, {3, 3}},
      {"a fill point left of the bar", {0, 0}, {10, 10}, {-40, 5}},
      {"a fill point far below", {0, 0}, {10, 10}, {5, 100000}},
      {"a one-point edge outside", {60, 60}, {60, 60}, {2, 2}},
  };
  for (const auto& row : cases) {
    CBarScript script;
    script.SetFillPoint(row.fill);
    script.AddPoint(row.from);
    script.AddPoint(row.to);
    // Two way points need one connector between them, here a straight line.
    script.AddConnector(std::make_unique<CBarLineConnector>());
    script.InitConnectors();
    CBarData data;
    // The data is made for 20 x 10 pixels, the size of the slider's rectangle below. The slider
    // gets a pointer to it, so the data is declared first and outlives it.
    data.Init(script, nullptr, 20, 10, 16);
    CDDSlider slider;
    ASSERT_EQ(slider.Create(1, nullptr, nullptr, RECT{10, 10, 30, 20}, nullptr, &data, VolumeBar().GetBitmap(), 0), 1);
    IDirectDrawSurface2* target = MakeSurface(40, 30);
    // The clip cuts off the control's first 5 columns but reaches past its other three sides, so
    // there the clip cannot hide a stray write.
    const RECT clip{15, 0, 40, 30};
    // The values include a negative one and a large one. All ten draws go to the same target, so
    // one check at the end covers them together.
    for (int value : {-3, 0, 7, 15, 99}) {
      slider.SetValue(value);
      EXPECT_EQ(slider.Draw(target, 0, 0, nullptr), 1) << row.why;
      EXPECT_EQ(slider.Draw(target, 0, 0, &clip), 1) << row.why;
    }
    HDC dc = nullptr;
    ASSERT_EQ(target->GetDC(&dc), DD_OK);
    const COLORREF background = RGB(0x40, 0x30, 0x20);
    int outside = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if ((x < 10 || x >= 30 || y < 10 || y >= 20) && GetPixel(dc, x, y) != background) ++outside;
    target->ReleaseDC(dc);
    EXPECT_EQ(outside, 0) << row.why;
  }
}

TEST_F(ImageControlTest, AnImageButtonBackToNormalRestoresExactlyThePixelsUnderIt) {
  IDirectDrawSurface2* target = MakeSurface(120, 60);
  // A pattern the button's picture will cover.
  for (LONG x = 0; x < 120; x += 4) ASSERT_EQ(Fill(target, RECT{x, 0, x + 2, 60}, 0x10A0F0u + DWORD(x)), DD_OK);
  IDirectDrawSurface2* hover = MakeSurface(30, 20);
  ASSERT_EQ(Fill(hover, RECT{0, 0, 30, 20}, 0x0000FF), DD_OK);
  // The same picture serves all three entries, so the unhovered look can only come from restoring
  // what was under the button.
  IDirectDrawSurface2* const pictures[3] = {hover, hover, hover};
  CDDBitmapButton button;
  const RECT rect{20, 10, 50, 30};
  ASSERT_EQ(button.Create(1, nullptr, nullptr, rect, nullptr, pictures, 1), 1);

  const std::string dir = twltest::MakeTempDir("imagebutton");
  ASSERT_TRUE(Save(target, dir + "/before.png"));
  IDirectDrawSurface2* const targets[1] = {target};
  // One paint takes these three calls in this order. A background saved after the picture was
  // drawn would contain the picture, and the later restore would put that back instead of the
  // pattern.
  const auto paint = [&] {
    EXPECT_EQ(button.ResetState(targets), 1);
    EXPECT_EQ(button.SaveBackgroundIfNeeded(targets), 1);
    EXPECT_EQ(button.UpdateState(targets), 1);
  };
  // (25, 15) lies inside the button's rectangle, which makes it hovered; (100, 50) further down
  // lies outside and takes it back to normal.
  button.OnMouseMove(25, 15);
  paint();
  EXPECT_EQ(button.GetPainter().GetPaintedState(), 1);
  ASSERT_TRUE(Save(target, dir + "/hovered.png"));
  button.OnMouseMove(100, 50);
  paint();
  ASSERT_TRUE(Save(target, dir + "/after.png"));

  std::string differing;
  // compare writes the number of differing pixels to its error stream, hence the redirection, and
  // null: discards the difference image. Its exit status is not checked because it is also nonzero
  // when the pictures merely differ.
  twltest::RunCommand(
      "compare -metric AE " + Quote(dir + "/before.png") + " " + Quote(dir + "/after.png") + " null: 2>&1", &differing);
  EXPECT_EQ(differing, "0");
  twltest::RunCommand(
      "compare -metric AE " + Quote(dir + "/before.png") + " " + Quote(dir + "/hovered.png") + " null: 2>&1",
      &differing);
  // Shows that the picture really was drawn, since a button that never painted would pass the
  // restore check above. The count is exact only because no pattern colour equals the hover
  // colour.
  EXPECT_EQ(differing, "600") << "the hover picture covered the button's 30 x 20 pixels";
}

TEST_F(ImageControlTest, FramesAndFocusFramesLieWhereTheButtonStatesPutThem) {
  // 'L' light, 'S' shadow, '.' untouched, over a 10 x 8 button at (2, 1);
  // the focus frame is drawn in the light colour alone.
  const RECT button{2, 1, 12, 9};
  // Both focus frames are 6 x 4 pixels. The normal one starts at column 2 and row 2; the pressed
  // one starts at 3 and 3, the same frame moved one pixel right and down. In the raised frame the
  // top right and bottom left corners, where light and shadow meet, belong to the shadow.
  const struct {
    const char* why;
    int state;  // -1: the plain frame
    std::vector<std::string> rows;
  } cases[] = {
      {"a raised frame: light top and left, shadow right and bottom",
       -1,
       {"LLLLLLLLLS", "L........S", "L........S", "L........S", "L........S", "L........S", "L........S",
        "SSSSSSSSSS"}},
      {"the focus frame of a normal button: two pixels in",
       0,
       {"..........", "..........", "..LLLLLL..", "..L....L..", "..L....L..", "..LLLLLL..", "..........",
        ".........."}},
      {"the focus frame of a pressed button: three in at the top left, one at the bottom right",
       2,
       {"..........", "..........", "..........", "...LLLLLL.", "...L....L.", "...L....L.", "...LLLLLL.",
        ".........."}},
      {"no focus frame on a disabled button",
       3,
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        ".........."}},
  };
  const DWORD light = Pixel(0xFFFFFF);
  const DWORD shadow = Pixel(0x0000FF);
  for (const auto& row : cases) {
    IDirectDrawSurface2* target = MakeSurface(20, 12);
    if (row.state < 0) {
      ASSERT_EQ(DrawRectFrame(target, 0, 0, button, light, shadow), 1);
    } else {
      // The call succeeds for the disabled state as well, where it draws nothing.
      ASSERT_EQ(DrawFocusRect(target, 0, 0, button, row.state, light), 1);
    }
    HDC dc = nullptr;
    ASSERT_EQ(target->GetDC(&dc), DD_OK);
    std::vector<std::string> seen;
    for (int y = 0; y < 8; ++y) {
      std::string line;
      for (int x = 0; x < 10; ++x) {
        // Reads relative to the button's corner, so column 0 of a row in the table is x 2 on the
        // surface.
        const COLORREF pixel = GetPixel(dc, button.left + x, button.top + y);
        // The shadow value 0x0000FF has red in its low byte and so reads back as pure red; black
        // would not be told from an untouched pixel's '.'.
        line += pixel == RGB(255, 255, 255) ? 'L' : pixel == RGB(255, 0, 0) ? 'S' : '.';
      }
      seen.push_back(line);
    }
    target->ReleaseDC(dc);
    EXPECT_EQ(seen, row.rows) << row.why;
  }
}
