// Palettes on the simulated 8-bit display: the system palette, realising a
// logical palette into it, and who hears of a change.
#include <windows.h>
#include <gtest/gtest.h>

#include <vector>

#include "twlwin/testing_display.h"

namespace {

// The two lists run in step: changedIn[i] is the window that got a WM_PALETTECHANGED, and
// changedFrom[i] is the window the message named as its cause.
std::vector<HWND> changedFrom;
std::vector<HWND> changedIn;

LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PALETTECHANGED) {
    changedIn.push_back(window);
    changedFrom.push_back(reinterpret_cast<HWND>(wParam));
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow() {
  // The static runs the registration once per process, because registering the same class name a
  // second time would fail. Later calls reuse the stored atom.
  static const ATOM registered = [] {
    WNDCLASSA cls{};
    cls.lpfnWndProc = NotingProc;
    cls.lpszClassName = "PaletteTestWindow";
    return RegisterClassA(&cls);
  }();
  EXPECT_NE(registered, 0);
  return CreateWindowExA(0, "PaletteTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                         nullptr);
}

// A palette laid out as the player lays out its own: the static colours
// by reference at both ends, its own colours in between.
HPALETTE MakePlayerPalette(COLORREF (*colourOf)(int)) {
  // LOGPALETTE already contains one entry, so 255 more make 256.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY& e = log->palPalEntry[i];
    // The ten entries at each end are PC_EXPLICIT: peRed holds the low byte of a system palette
    // index rather than a colour. That leaves 256 - 20 = 236 entries, 10 to 245, for the palette's
    // own colours.
    if (i < 10 || i >= 246) {
      e = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, PC_EXPLICIT};
    } else {
      COLORREF c = colourOf(i);
      // PC_NOCOLLAPSE asks for a system entry of its own even where an equal colour is already
      // there. Without it a colour that matches a static one would share that entry and shift
      // those after it.
      e = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), PC_NOCOLLAPSE};
    }
  }
  return CreatePalette(log);
}

// Every index gives a different colour, so an entry placed one slot off shows up: Ramp(10) is 10,
// 245, 5 and Ramp(11) is 11, 244, 5.
COLORREF Ramp(int i) { return RGB(i, 255 - i, i / 2); }
// Differs from Ramp at every index, since 255 - i never equals i for a whole number, so realising
// it after Ramp must change all 236 entries.
COLORREF OtherRamp(int i) { return RGB(255 - i, i, 7); }

std::vector<PALETTEENTRY> SystemEntries() {
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<PALETTEENTRY> entries(256);
  // Cuts the list to the number of entries the call reports, so a display without a system palette
  // gives an empty list.
  entries.resize(GetSystemPaletteEntries(display, 0, 256, entries.data()));
  DeleteDC(display);
  return entries;
}

class Palettes : public ::testing::Test {
 protected:
  // The system palette and the display mode are the process's: each case
  // starts on a fresh full-size palette, and leaves the display as the
  // process started with it.
  void SetUp() override {
    ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 8));
    // A test may have left the palette at 236 entries, so the size is set each time along with the
    // mode.
    TwlTestSetSystemPaletteSize(256);
    changedFrom.clear();
    changedIn.clear();
  }
  void TearDown() override {
    TwlTestSetSystemPaletteSize(256);
    TwlTestSetDisplayMode(1024, 768, 32);
  }
};

TEST_F(Palettes, OnlyAnEightBitDisplayHasASystemPalette) {
  struct Case {
    int depth;
    UINT entries;
  };
  // The mode is switched inside the loop, after SetUp has chosen its own; TearDown puts the usual
  // one back. Only the depth of 8 has entries, and 4 bits has none either.
  for (const Case& c : {Case{8, 256}, Case{4, 0}, Case{16, 0}, Case{32, 0}}) {
    SCOPED_TRACE(c.depth);
    ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, c.depth));
    EXPECT_EQ(SystemEntries().size(), c.entries);
  }
}

TEST_F(Palettes, SystemPaletteSizeAndStaticColours) {
  std::vector<PALETTEENTRY> entries = SystemEntries();
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(RGB(entries[0].peRed, entries[0].peGreen, entries[0].peBlue), RGB(0, 0, 0));
  EXPECT_EQ(RGB(entries[249].peRed, entries[249].peGreen, entries[249].peBlue), RGB(255, 0, 0));
  EXPECT_EQ(RGB(entries[255].peRed, entries[255].peGreen, entries[255].peBlue), RGB(255, 255, 255));

  TwlTestSetSystemPaletteSize(236);
  HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  // With a null buffer the call only reports the palette's size.
  EXPECT_EQ(GetSystemPaletteEntries(display, 0, 0, nullptr), 236u);
  PALETTEENTRY tail[16];
  // Entries 230 to 235 are the last of 236, so 6 of the 16 asked for are copied. A start at 248
  // lies past the end and gives none.
  EXPECT_EQ(GetSystemPaletteEntries(display, 230, 16, tail), 6u);
  EXPECT_EQ(GetSystemPaletteEntries(display, 248, 8, tail), 0u);
  DeleteDC(display);
  EXPECT_EQ(GetSystemPaletteEntries(reinterpret_cast<HDC>(0x1234), 0, 16, tail), 0u);
  EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Palettes, ForegroundRealisationPlacesOwnColoursInOrder) {
  HWND window = MakeWindow();
  HPALETTE palette = MakePlayerPalette(Ramp);
  ASSERT_NE(palette, nullptr);
  HDC dc = GetWindowDC(window);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  EXPECT_NE(old, nullptr);
  // Makes the next RealizePalette map the palette from scratch, whatever it was mapped to before.
  EXPECT_TRUE(UnrealizeObject(palette));
  // The count covers the palette's own colours; the 20 explicit entries only point at system
  // entries and are not part of it.
  EXPECT_EQ(RealizePalette(dc), 236u);
  std::vector<PALETTEENTRY> entries = SystemEntries();
  // The own colours fill the free system entries in ascending order, so logical index i and system
  // index i name the same colour. The static entries around them stay as they were.
  for (int i = 10; i < 246; ++i)
    EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), Ramp(i)) << i;
  EXPECT_EQ(RGB(entries[249].peRed, entries[249].peGreen, entries[249].peBlue), RGB(255, 0, 0));
  // The old palette goes back in before the DC is released, so the test's palette is selected
  // nowhere when it is deleted.
  EXPECT_EQ(SelectPalette(dc, old, FALSE), palette);
  ReleaseDC(window, dc);
  DestroyWindow(window);
  DeleteObject(palette);
}

TEST_F(Palettes, ChangesAreToldOnceWithTheWindowThatCausedThem) {
  HWND first = MakeWindow();
  HWND second = MakeWindow();
  HPALETTE ramp = MakePlayerPalette(Ramp);
  HDC dc = GetWindowDC(first);
  SelectPalette(dc, ramp, FALSE);
  RealizePalette(dc);
  // One message for each of the two windows, the one that realised the palette included.
  EXPECT_EQ(changedIn.size(), 2u);
  for (HWND cause : changedFrom) EXPECT_EQ(cause, first);
  // Realising the same colours again changes nothing, so nobody hears.
  changedIn.clear();
  changedFrom.clear();
  RealizePalette(dc);
  EXPECT_TRUE(changedIn.empty());
  // In the background a palette takes no entries of its own.
  HPALETTE other = MakePlayerPalette(OtherRamp);
  // TRUE forces the palette into the background although its window is the one that realised
  // before. Selecting the same palette again with FALSE lets it take its 236 entries.
  SelectPalette(dc, other, TRUE);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_TRUE(changedIn.empty());
  SelectPalette(dc, other, FALSE);
  EXPECT_EQ(RealizePalette(dc), 236u);
  // The lists have been empty since they were cleared above, so these two are one message per
  // window for this change alone.
  EXPECT_EQ(changedIn.size(), 2u);
  ReleaseDC(first, dc);
  DestroyWindow(first);
  DestroyWindow(second);
  DeleteObject(ramp);
  DeleteObject(other);
}

TEST_F(Palettes, EqualColoursShareEntriesUnlessTheyAskForTheirOwn) {
  LOGPALETTE log{};
  log.palVersion = 0x300;
  log.palNumEntries = 1;
  log.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};  // the static red
  HPALETTE shared = CreatePalette(&log);
  // The same structure serves for both palettes; only the flag differs, so any difference in the
  // results comes from the flag.
  log.palPalEntry[0].peFlags = PC_NOCOLLAPSE;
  HPALETTE own = CreatePalette(&log);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectPalette(dc, shared, FALSE);
  // The static red is already in the system palette, so the shared palette uses that entry and
  // changes nothing.
  EXPECT_EQ(RealizePalette(dc), 0u);
  SelectPalette(dc, own, FALSE);
  EXPECT_EQ(RealizePalette(dc), 1u);
  // Entry 10 is the first one after the low static colours, and so the first that a palette can
  // take for itself.
  EXPECT_EQ(SystemEntries()[10].peRed, 255);
  DeleteDC(dc);
  DeleteObject(shared);
  DeleteObject(own);
}

TEST_F(Palettes, BadArgumentsAreRefused) {
  LOGPALETTE log{};
  // Each call spoils one field: first the version, then, with the version put right, the entry
  // count.
  log.palVersion = 0x200;
  log.palNumEntries = 1;
  EXPECT_EQ(CreatePalette(&log), nullptr);
  log.palVersion = 0x300;
  log.palNumEntries = 0;
  EXPECT_EQ(CreatePalette(&log), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(0x1234), FALSE), nullptr);
  // A live handle of the wrong kind must be refused just like one that does not exist.
  EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(BLACK_BRUSH)), FALSE), nullptr);
  // Failure has a value of its own, because 0 is the ordinary answer when no entry had to change.
  EXPECT_EQ(RealizePalette(reinterpret_cast<HDC>(0x1234)), GDI_ERROR);
  EXPECT_FALSE(UnrealizeObject(reinterpret_cast<HGDIOBJ>(0x1234)));
  EXPECT_FALSE(UnrealizeObject(dc));
  DeleteDC(dc);
}

TEST_F(Palettes, OtherDisplaysRealiseNothing) {
  ASSERT_TRUE(TwlTestSetDisplayMode(640, 480, 32));
  HPALETTE palette = MakePlayerPalette(Ramp);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectPalette(dc, palette, FALSE);
  // Selecting and realising still work at 32 bits. The result is 0, not GDI_ERROR, because there
  // is no system palette to change.
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
  DeleteDC(dc);
  DeleteObject(palette);
}

}  // namespace
