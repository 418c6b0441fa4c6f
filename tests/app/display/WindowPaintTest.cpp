// Painting: the dirty rectangle, the tiles of a window larger than the
// back buffer, what the screen shows at each display depth, a lost surface
// restored once per run of failures, and a paint without a screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "foundation/bitmaps/ColorTable.h"
#include "foundation/errors/ThreadErrorState.h"
#include "twlwin/presenter.h"

using namespace displaytest;

namespace {

// Paints each tile in a colour of its own and notes the tiles.
class TiledWindow : public CWindow {
 public:
  explicit TiledWindow(CUserInterface& ui) : CWindow(ui.WindowHost()), m_UserInterface(ui) {}
  static DWORD ColorOf(const RECT& tile) { return 0x102030u + static_cast<DWORD>(tile.left / 8 + tile.top * 256); }

  void Make(int x, int y, int width, int height) {
    Create("Tiles", "", kClassName, WS_POPUP | WS_VISIBLE, 0, x, y, width, height, nullptr, nullptr);
  }
  bool BeginTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) override {
    tiles.push_back(tile);
    origins.push_back(POINT{x, y});
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    backBuffer->GetSurfaceDesc(&desc);
    targets.push_back(SIZE{static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)});
    if (failBegin != DD_OK) {
      SetThreadError(THREAD_ERROR_DIRECTDRAW, static_cast<DWORD>(failBegin), "lost");
      return false;
    }
    const RECT area{x, y, x + tile.right - tile.left, y + tile.bottom - tile.top};
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = m_UserInterface.Display().GetDisplayState().ConvertColor(color ? color : ColorOf(tile));
    RECT target = area;
    return SUCCEEDED(backBuffer->Blt(&target, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
  }

  std::vector<RECT> tiles;
  std::vector<POINT> origins;
  std::vector<SIZE> targets;  // the size of the surface each tile was drawn into
  HRESULT failBegin = DD_OK;
  DWORD color = 0;

 private:
  CUserInterface& m_UserInterface;
};

// A colour 0x00BBGGRR as the screen shows it.
DWORD ScreenColor(HWND window, int x, int y) { return TwlTestGetWindowPixel(window, x, y); }

const RECT kNothing{};

class WindowPaint : public DisplayTest {};

}  // namespace

// A 16-bit colour as the screen shows it: each channel's top bits kept and
// repeated below them (5 bits of red and blue, 6 of green).
DWORD ShownAt16Bits(DWORD color) {
  const auto spread = [](DWORD channel, int bits) {
    const DWORD top = channel >> (8 - bits) << (8 - bits);
    return top | top >> bits;
  };
  return spread(color & 0xFF, 5) | spread(color >> 8 & 0xFF, 6) << 8 | spread(color >> 16 & 0xFF, 5) << 16;
}

// Tiles are as wide as the back buffer and as tall as fits 256 KB of the
// display's pixels (rows of 640 pixels), at most as tall as the back buffer.
TEST_F(WindowPaint, AWindowLargerThanTheBackBufferIsPaintedInTilesAtItsOrigin) {
  const struct {
    int depth;
    LONG tileHeight;
  } cases[] = {{32, 102}, {16, 204}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    UseDisplay(1024, 768, c.depth);
    TiledWindow window{ui()};
    window.Make(4, 6, 1000, 700);
    ASSERT_TRUE(window.Paint(nullptr));
    std::vector<RECT> expected;
    for (LONG top = 0; top < 700; top += c.tileHeight) {
      expected.push_back(RECT{0, top, 640, std::min<LONG>(top + c.tileHeight, 700)});
      expected.push_back(RECT{640, top, 1000, std::min<LONG>(top + c.tileHeight, 700)});
    }
    ASSERT_EQ(window.tiles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(EqualRect(&window.tiles[i], &expected[i])) << "tile " << i;
      EXPECT_EQ(window.origins[i].x, 0) << "tile " << i;
      EXPECT_EQ(window.origins[i].y, 0) << "tile " << i;
    }
    HWND handle = window.GetWindowHandle();
    for (const RECT& tile : expected) {
      const DWORD color = TiledWindow::ColorOf(tile);
      const DWORD shown = c.depth == 16 ? ShownAt16Bits(color) : color;
      EXPECT_EQ(ScreenColor(handle, tile.left, tile.top), shown);
      EXPECT_EQ(ScreenColor(handle, tile.right - 1, tile.bottom - 1), shown);
    }
  }
}

TEST_F(WindowPaint, DirtyRectangleGrowsWithinTheWindowAndIsClearedByItsPaint) {
  TiledWindow window{ui()};
  window.Make(0, 0, 100, 100);
  window.InvalidateRect(nullptr);
  ASSERT_TRUE(window.PaintDirty());
  const RECT first{-5, -5, 10, 10};
  window.InvalidateRect(&first);
  RECT expected{0, 0, 10, 10};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &expected));
  const RECT second{50, 50, 60, 60};
  window.InvalidateRect(&second);
  expected = RECT{0, 0, 60, 60};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &expected));
  const RECT beyond{90, 90, 130, 120};
  window.InvalidateRect(&beyond);
  expected = RECT{0, 0, 100, 100};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &expected)) << "cut at the window's size";

  window.SetSize(40, 30);
  expected = RECT{0, 0, 40, 30};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &expected)) << "a smaller window cuts it";
  window.tiles.clear();
  EXPECT_TRUE(window.PaintDirty());
  ASSERT_EQ(window.tiles.size(), 1u);
  EXPECT_TRUE(EqualRect(&window.tiles[0], &expected));
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &kNothing));
  window.tiles.clear();
  EXPECT_TRUE(window.PaintDirty());
  EXPECT_TRUE(window.tiles.empty()) << "nothing dirty, nothing painted";

  // A part painted leaves a dirty rectangle that reaches beyond it.
  window.InvalidateRect(nullptr);
  const RECT part{0, 0, 10, 10};
  EXPECT_TRUE(window.Paint(&part));
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &expected));
}

TEST_F(WindowPaint, AHiddenWindowPaintsNothingAndIsNoLongerDirty) {
  TiledWindow window{ui()};
  window.Make(0, 0, 100, 100);
  window.Show(false);
  window.InvalidateRect(nullptr);
  EXPECT_TRUE(window.Paint(nullptr));
  EXPECT_TRUE(window.tiles.empty());
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &kNothing));
}

TEST_F(WindowPaint, WindowPaintsWhenWindowsAsksAndWhenPosted) {
  TiledWindow window{ui()};
  window.Make(0, 0, 50, 40);
  window.color = 0x4080C0;
  TwlTestPumpMessages();
  EXPECT_FALSE(window.tiles.empty()) << "WM_PAINT";
  EXPECT_EQ(ScreenColor(window.GetWindowHandle(), 10, 10), 0x4080C0u);
  window.tiles.clear();
  const RECT part{5, 5, 15, 15};
  window.InvalidateRect(&part);
  PostMessageA(window.GetWindowHandle(), CWindow::kWindowPaintDirtyMessage, 0, 0);
  TwlTestPumpMessages();
  ASSERT_EQ(window.tiles.size(), 1u);
  EXPECT_TRUE(EqualRect(&window.tiles[0], &part));
}

TEST_F(WindowPaint, TwoPaintsFailingWithALostSurfaceLogOnceAndRestoreOnce) {
  TiledWindow window{ui()};
  window.Make(0, 0, 100, 100);
  window.failBegin = DDERR_SURFACELOST;
  log.Clear();
  window.InvalidateRect(nullptr);
  EXPECT_FALSE(window.Paint(nullptr));
  EXPECT_EQ(window.tiles.size(), 2u) << "painted again once after the restoration";
  EXPECT_FALSE(window.Paint(nullptr));
  const std::string text = log.Text();
  EXPECT_EQ(Count(text, "Error during paint of window 'Tiles':"), 1) << text;
  EXPECT_EQ(Count(text, " --------Restoring surfaces--------"), 1) << text;
  EXPECT_EQ(window.GetLastPaintError(), DDERR_SURFACELOST);
  EXPECT_FALSE(window.LastPaintSucceeded());
  const RECT whole{0, 0, 100, 100};
  EXPECT_TRUE(EqualRect(&window.GetDirtyRect(), &whole)) << "still dirty for the next try";
  bool paintCategory = false;
  for (const auto& entry : log.Entries())
    if (entry.text.find("Error during paint") != std::string::npos) paintCategory = entry.category == 0x200;
  EXPECT_TRUE(paintCategory);

  // Once a paint succeeds, the next failure is a new run.
  window.failBegin = DD_OK;
  EXPECT_TRUE(window.Paint(nullptr));
  EXPECT_TRUE(window.LastPaintSucceeded());
  window.failBegin = DDERR_SURFACELOST;
  EXPECT_FALSE(window.Paint(nullptr));
  EXPECT_EQ(Count(log.Text(), "Error during paint of window 'Tiles':"), 2);
  EXPECT_EQ(Count(log.Text(), " --------Restoring surfaces--------"), 2);
}

TEST_F(WindowPaint, AfterAnInjectedLossTheWindowIsRestoredAndPainted) {
  TiledWindow window{ui()};
  window.Make(0, 0, 100, 100);
  window.color = 0x00FF00;
  ASSERT_TRUE(window.Paint(nullptr));
  window.color = 0xFF0000;
  TwlTestLoseSurfaces();
  log.Clear();
  EXPECT_TRUE(window.Paint(nullptr));
  EXPECT_EQ(ScreenColor(window.GetWindowHandle(), 50, 50), 0xFF0000u);
  const std::string text = log.Text();
  EXPECT_EQ(Count(text, "Error during paint of window 'Tiles':"), 1) << text;
  EXPECT_NE(text.find("Surface"), std::string::npos) << "the lost surface's text: " << text;
  EXPECT_EQ(Count(text, " --------all surfaces restored--------"), 1) << text;
  EXPECT_TRUE(window.LastPaintSucceeded());
  EXPECT_EQ(window.GetLastPaintError(), DD_OK);
}

TEST_F(WindowPaint, WithoutAPrimarySurfaceAPaintFailsWithItsOwnError) {
  TiledWindow window{ui()};
  window.Make(0, 0, 100, 100);
  ui().DestroyPrimarySurface();
  EXPECT_FALSE(window.Paint(nullptr));
  EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
  EXPECT_STREQ(GetThreadErrorState()->text, "No primary surface.");
  EXPECT_EQ(window.GetLastPaintError(), E_FAIL);
  EXPECT_TRUE(window.tiles.empty());
}

TEST_F(WindowPaint, EveryDisplayDepthShowsThePaintedColours) {
  const struct {
    int depth;
    DWORD color;
  } cases[] = {
      {16, 0xFF00FF},  // 5-6-5 shows a channel's top bits again below them
      {24, 0x3868F8},
      {8, 0x3868F8},
  };
  for (const auto& row : cases) {
    const int depth = row.depth;
    const DWORD color = row.color;
    SCOPED_TRACE(depth);
    UseDisplay(800, 600, depth);
    if (depth == 8) {
      // The palette holds the colour; realised, the system palette does too.
      CColorTable colors;
      colors.Setup(5, 6, 5, 16);
      colors.MarkCell(colors.GetCellOffset(color));
      ui().BuildPalette(colors);
      HDC dc = GetDC(nullptr);
      HPALETTE old = SelectPalette(dc, ui().Display().GetDisplayState().GetPalette(), FALSE);
      RealizePalette(dc);
      SelectPalette(dc, old, FALSE);
      ReleaseDC(nullptr, dc);
      ui().Display().GetPrimaryBlitter().BuildPaletteMap(ui().Display().FindDisplayState());
    }
    TiledWindow window{ui()};
    window.Make(30, 40, 200, 100);
    window.color = color;
    ASSERT_TRUE(window.Paint(nullptr));
    EXPECT_EQ(ScreenColor(window.GetWindowHandle(), 199, 99), color);
    if (depth != 8) continue;
    // A skin colour of green 1, the key's colour, shows black.
    window.color = 0x000100;
    ASSERT_TRUE(window.Paint(nullptr));
    EXPECT_EQ(ScreenColor(window.GetWindowHandle(), 0, 0), 0u);
  }
}

// A paint of the whole window that fits the back buffer is drawn into a
// surface of the window's own size and shown from there; any other paint
// goes through the back buffer. Every way shows what was drawn.
TEST_F(WindowPaint, AWholePaintAtThirtyTwoBitsIsDrawnAtTheWindowsSizeAndEveryPaintShows) {
  constexpr SIZE kBackBuffer{640, 480};
  const struct {
    const char* name;
    int depth;
    RECT place;
    bool whole;         // else the part below
    bool coveredInPart;  // by another window over its bottom right corner
    SIZE drawnInto;
  } cases[] = {
      {"whole", 32, {30, 40, 230, 140}, true, false, {200, 100}},
      {"whole, the size of the back buffer", 32, {0, 0, 640, 480}, true, false, kBackBuffer},
      {"whole, covered in part", 32, {30, 40, 230, 140}, true, true, {200, 100}},
      {"a part", 32, {30, 40, 230, 140}, false, false, kBackBuffer},
      {"whole at 16 bits", 16, {30, 40, 230, 140}, true, false, kBackBuffer},
      {"whole at 24 bits", 24, {30, 40, 230, 140}, true, false, kBackBuffer},
  };
  const RECT part{10, 10, 150, 90};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseDisplay(800, 600, c.depth);
    TiledWindow window{ui()};
    window.Make(c.place.left, c.place.top, c.place.right - c.place.left, c.place.bottom - c.place.top);
    TiledWindow over{ui()};
    if (c.coveredInPart) {
      over.Make(c.place.right - 20, c.place.bottom - 20, 60, 60);
      over.color = 0x0000FF;
      ASSERT_TRUE(over.Paint(nullptr));
    }
    HWND handle = window.GetWindowHandle();
    // Twice, each in a colour of its own: the second paint reuses what the
    // first one made.
    for (const DWORD color : {0xFF00FFu, 0x00FF00u}) {
      window.targets.clear();
      window.color = color;
      ASSERT_TRUE(window.Paint(c.whole ? nullptr : &part));
      ASSERT_EQ(window.targets.size(), 1u);
      EXPECT_EQ(window.targets[0].cx, c.drawnInto.cx);
      EXPECT_EQ(window.targets[0].cy, c.drawnInto.cy);
      const RECT shown = c.whole ? RECT{0, 0, window.GetWidth(), window.GetHeight()} : part;
      EXPECT_EQ(ScreenColor(handle, shown.left, shown.top), color);
      EXPECT_EQ(ScreenColor(handle, shown.right - 21, shown.bottom - 21), color);
      if (!c.whole) {
        EXPECT_NE(ScreenColor(handle, part.right, part.bottom), color) << "nothing beyond the part";
      }
    }
    if (c.coveredInPart) {
      const RECT corner{c.place.right - 1, c.place.bottom - 1, c.place.right, c.place.bottom};
      DWORD word = 0;
      ASSERT_TRUE(TwlReadScreenPixels(&corner, &word, 4));
      EXPECT_EQ(word, 0x00FF0000u) << "the cover stays on top";
    }
  }
}

// A change of the window's size or of the display's depth between paints
// is followed: each paint is drawn at what the window and display are now.
TEST_F(WindowPaint, AWholePaintFollowsTheWindowsSizeAndTheDisplaysDepth) {
  TiledWindow window{ui()};
  window.Make(30, 40, 200, 100);
  HWND handle = window.GetWindowHandle();
  const struct {
    const char* step;
    int depth;
    SIZE size;
    SIZE drawnInto;
  } steps[] = {
      {"first", 32, {200, 100}, {200, 100}},
      {"smaller", 32, {120, 60}, {120, 60}},
      {"at 16 bits", 16, {120, 60}, {640, 480}},
      {"at 32 bits again", 32, {120, 60}, {120, 60}},
  };
  DWORD color = 0xFF00FF;
  int depth = 32;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    if (step.depth != depth) {
      depth = step.depth;
      ASSERT_TRUE(TwlTestSetDisplayMode(1024, 768, depth));
      TwlTestPumpMessages();
    }
    window.SetSize(step.size.cx, step.size.cy);
    color ^= 0x00FF00;
    window.color = color;
    window.targets.clear();
    ASSERT_TRUE(window.Paint(nullptr));
    ASSERT_FALSE(window.targets.empty());
    EXPECT_EQ(window.targets.back().cx, step.drawnInto.cx);
    EXPECT_EQ(window.targets.back().cy, step.drawnInto.cy);
    EXPECT_EQ(ScreenColor(handle, step.size.cx - 1, step.size.cy - 1), color);
  }
}
