/*
 * Paints into the fixture's small white bitmap with GDI calls and reads the pixels back, one at a
 * time or by counting a colour. Fills, frames and lines come first, then block copies with raster
 * operations, clipping, overlap, monochrome conversion and scaling. The fixture builds a fresh
 * white bitmap for each test, so the exact counts hold only for what that test drew. Most copy
 * tests add a second memory DC as the source, and its bitmap is selected out before being deleted.
 */
#include <cstring>

#include "GdiFixture.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

using Drawing = MemoryDcTest;

TEST_F(Drawing, FillRectCoversLeftTopButNotRightBottom) {
  HBRUSH red = CreateSolidBrush(kRed);
  // Right and bottom are exclusive, so the fill covers x 2 to 5 and y 3 to 7: 4 columns by 5 rows,
  // 20 pixels.
  RECT r{2, 3, 6, 8};
  ASSERT_TRUE(FillRect(dc, &r, red));
  EXPECT_EQ(Count(kRed), 4 * 5);
  EXPECT_EQ(At(2, 3), kRed);
  EXPECT_EQ(At(5, 7), kRed);
  EXPECT_EQ(At(6, 7), kWhite);
  EXPECT_EQ(At(5, 8), kWhite);
  DeleteObject(red);
}

TEST_F(Drawing, DrawingOutsideTheBitmapIsClipped) {
  HBRUSH red = CreateSolidBrush(kRed);
  // Only rows 0 and 1 of this rectangle fall on the bitmap, across all 40 columns, so 80 pixels
  // turn red.
  RECT huge{-1000000, -5, 1000000, 2};
  ASSERT_TRUE(FillRect(dc, &huge, red));
  EXPECT_EQ(Count(kRed), kWidth * 2);
  // The ends are 4,000,000,000 apart, more than a signed 32-bit integer can hold, so a length
  // worked out in that type would overflow.
  MoveToEx(dc, -2000000000, 10, nullptr);
  LineTo(dc, 2000000000, 10);  // refused or clipped, never a wild write
  EXPECT_EQ(SetPixel(dc, kWidth, 0, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, -1, 0), CLR_INVALID);
  DeleteObject(red);
}

TEST_F(Drawing, SystemColourBrushValuesPaint) {
  RECT r{0, 0, 1, 1};
  // FillRect also takes a system colour index plus one, cast to HBRUSH. The added one keeps index
  // 0 apart from a null handle, and there is no brush to delete afterwards.
  ASSERT_TRUE(FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1))));
  EXPECT_EQ(At(0, 0), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(Drawing, FrameRectDrawsOnlyTheBorder) {
  HBRUSH blue = CreateSolidBrush(kBlue);
  // The frame spans x 1 to 5 and y 1 to 4. Its top and bottom rows give 5 pixels each and the two
  // rows between give 2 each, 14 in all.
  RECT r{1, 1, 6, 5};
  ASSERT_TRUE(FrameRect(dc, &r, blue));
  EXPECT_EQ(Count(kBlue), 2 * 5 + 2 * 2);
  EXPECT_EQ(At(2, 2), kWhite);
  EXPECT_EQ(At(5, 4), kBlue);
  DeleteObject(blue);
}

TEST_F(Drawing, LineToLeavesOutTheEndPoint) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 2, 2, nullptr);
  // Draws x 2 to 9, eight pixels; x = 10 stays white until the next line starts there.
  LineTo(dc, 10, 2);
  EXPECT_EQ(Count(kRed), 8);
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(10, 2), kWhite);
  // The position moved to the end, so the next line starts there.
  LineTo(dc, 10, 6);
  EXPECT_EQ(At(10, 2), kRed);
  EXPECT_EQ(At(10, 6), kWhite);
  // The pen has to leave the DC before it is deleted, since the DC lives on until TearDown.
  SelectObject(dc, old);
  DeleteObject(pen);
}

TEST_F(Drawing, NotXorPenDrawnTwiceRestoresThePixels) {
  HBRUSH red = CreateSolidBrush(kRed);
  // Left half red, right half white, so that the line at y = 5 crosses both colours.
  RECT half{0, 0, kWidth / 2, kHeight};
  FillRect(dc, &half, red);
  // This mode writes NOT (pen XOR pixel). With the DC's default black pen that inverts the pixel:
  // red (255, 0, 0) becomes (0, 255, 255) on the first pass and red again on the second.
  SetROP2(dc, R2_NOTXORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, kWidth, 5);
    if (pass == 0) {
      EXPECT_NE(At(3, 5), kRed);
    }
  }
  EXPECT_EQ(At(3, 5), kRed);
  EXPECT_EQ(At(kWidth - 3, 5), kWhite);
  DeleteObject(red);
}

// One raster operation with the two pixels it combines and the destination pixel it must leave;
// the name only labels a failure.
struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF source;
  COLORREF dest;
  COLORREF expected;
};

TEST_F(Drawing, BitBltRasterOperations) {
  // The operations work bit by bit on each channel. For red, SRCAND gives 0xF0 & 0x3C = 0x30 and
  // SRCINVERT gives 0xFF ^ 0x0F = 0xF0. DSTINVERT ignores the source, while BLACKNESS and
  // WHITENESS ignore both inputs.
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, RGB(0x12, 0x34, 0x56), RGB(0xFF, 0x00, 0xFF), RGB(0x12, 0x34, 0x56)},
      {"SRCAND", SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x00), RGB(0x30, 0x0C, 0x00)},
      {"SRCPAINT", SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x01), RGB(0xFC, 0x3F, 0x01)},
      {"SRCINVERT", SRCINVERT, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0x0F, 0x55), RGB(0xF0, 0x00, 0x55)},
      {"NOTSRCCOPY", NOTSRCCOPY, RGB(0xFF, 0x0F, 0x00), RGB(1, 2, 3), RGB(0x00, 0xF0, 0xFF)},
      {"DSTINVERT", DSTINVERT, RGB(9, 9, 9), RGB(0x0F, 0xF0, 0x00), RGB(0xF0, 0x0F, 0xFF)},
      {"BLACKNESS", BLACKNESS, RGB(9, 9, 9), RGB(7, 7, 7), RGB(0, 0, 0)},
      {"WHITENESS", WHITENESS, RGB(9, 9, 9), RGB(7, 7, 7), RGB(255, 255, 255)},
  };
  HDC source = CreateCompatibleDC(dc);
  HBITMAP sourceBitmap = MakeDib(4, 4, nullptr);
  HGDIOBJ old = SelectObject(source, sourceBitmap);
  for (const RopCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPixel(source, 1, 1, c.source);
    // The destination pixel is set again for each case, because the copy before has overwritten
    // it.
    SetPixel(dc, 5, 5, c.dest);
    ASSERT_TRUE(BitBlt(dc, 5, 5, 1, 1, source, 1, 1, c.rop));
    EXPECT_EQ(At(5, 5), c.expected);
  }
  SelectObject(source, old);
  DeleteObject(sourceBitmap);
  DeleteDC(source);
}

TEST_F(Drawing, BitBltClipsToBothBitmaps) {
  HDC source = CreateCompatibleDC(dc);
  HBITMAP sourceBitmap = MakeDib(4, 4, nullptr);
  HGDIOBJ old = SelectObject(source, sourceBitmap);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 4, 4};
  FillRect(source, &all, red);
  // 10 x 10 asked from a 4 x 4 source starting at (2, 2): only 2 x 2 exist.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 10, 10, source, 2, 2, SRCCOPY));
  EXPECT_EQ(Count(kRed), 4);
  // Into the far corner of the destination and beyond it.
  ASSERT_TRUE(BitBlt(dc, kWidth - 1, kHeight - 1, 4, 4, source, 0, 0, SRCCOPY));
  // Just one pixel fits in the corner, and it lies outside the 2 x 2 block at the origin, so the
  // count goes from 4 to 5.
  EXPECT_EQ(At(kWidth - 1, kHeight - 1), kRed);
  EXPECT_EQ(Count(kRed), 5);
  // A source origin far away copies nothing.
  ASSERT_TRUE(BitBlt(dc, 20, 20, 4, 4, source, -100, -100, SRCCOPY));
  EXPECT_EQ(Count(kRed), 5);
  SelectObject(source, old);
  DeleteObject(sourceBitmap);
  DeleteObject(red);
  DeleteDC(source);
}

// Each source pixel lands at its own place, for bottom-up and top-down
// sources alike, cut at the destination's edge, without the unused byte.
TEST_F(Drawing, UnscaledCopiesMoveEveryPixelToItsPlace) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down source" : "bottom-up source");
    RECT all{0, 0, kWidth, kHeight};
    // Both passes draw on the same bitmap, so it is made white again first; otherwise pixels from
    // the first pass could satisfy the second.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HDC source = CreateCompatibleDC(dc);
    void* sourceBits = nullptr;
    HBITMAP sourceBitmap = MakeDib(16, 12, &sourceBits, 32, topDown);
    ASSERT_NE(sourceBitmap, nullptr);
    HGDIOBJ old = SelectObject(source, sourceBitmap);
    // Red depends on x alone and green on y alone, so no two source pixels share a colour and a
    // misplaced one shows. The largest channel value is 11 * 13 = 143, within a byte.
    const auto pixel = [](int x, int y) { return RGB(x * 9, y * 13, (x + y) * 5); };
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        // A bottom-up bitmap stores its last row first: y = 0 is row 11 in memory.
        const int row = topDown ? y : 11 - y;
        const COLORREF c = pixel(x, y);
        // The pixels are written straight to memory as 0xAARRGGBB, while COLORREF holds red in its
        // lowest byte, hence the shifts. The top byte is set to 0xFF so that the check below can
        // tell whether it was copied.
        static_cast<uint32_t*>(sourceBits)[row * 16 + x] =
            0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
      }
    // Source (3, 2) onwards to (kWidth - 6, kHeight - 5): 6 x 5 pixels fit.
    ASSERT_TRUE(BitBlt(dc, kWidth - 6, kHeight - 5, 10, 8, source, 3, 2, SRCCOPY));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(At(kWidth - 6 + x, kHeight - 5 + y), pixel(3 + x, 2 + y)) << x << "," << y;
    EXPECT_EQ(At(kWidth - 7, kHeight - 5), RGB(255, 255, 255));
    // GetPixel does not show the fourth byte, so the destination's last pixel is read from memory.
    EXPECT_EQ(static_cast<const uint32_t*>(bits)[(kHeight - 1) * kWidth + kWidth - 1] >> 24, 0u);
    SelectObject(source, old);
    DeleteObject(sourceBitmap);
    DeleteDC(source);
  }
}

TEST_F(Drawing, BitBltWithinOneBitmapHandlesOverlap) {
  for (int x = 0; x < 8; ++x) SetPixel(dc, x, 0, RGB(x * 10, 0, 0));
  // The target starts two pixels right of the source in the same row. A plain left-to-right copy
  // would overwrite x = 2 before reading it, and x = 4 would then get 0 instead of 20.
  ASSERT_TRUE(BitBlt(dc, 2, 0, 8, 1, dc, 0, 0, SRCCOPY));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x + 2, 0), RGB(x * 10, 0, 0)) << x;
}

TEST_F(Drawing, MonochromeSourceTakesTheDestinationColours) {
  HDC monoDc = CreateCompatibleDC(dc);
  HBITMAP mono = CreateCompatibleBitmap(monoDc, 2, 1);  // a fresh memory DC is monochrome
  BITMAP info{};
  ASSERT_EQ(GetObjectA(mono, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(monoDc, mono);
  SetPixel(monoDc, 0, 0, RGB(0, 0, 0));
  SetPixel(monoDc, 1, 0, RGB(255, 255, 255));
  // In a copy from monochrome to colour, black source pixels take the destination's text colour
  // and white ones its background colour.
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(1, 0), kBlue);
  // The other way: the source's background colour becomes white.
  SetBkColor(dc, kRed);
  // The row now holds red and blue. Red matches the background colour and becomes white;
  // everything else becomes black.
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST_F(Drawing, StretchBltScalesAndMirrors) {
  HDC source = CreateCompatibleDC(dc);
  HBITMAP sourceBitmap = MakeDib(2, 1, nullptr);
  HGDIOBJ old = SelectObject(source, sourceBitmap);
  SetPixel(source, 0, 0, kRed);
  SetPixel(source, 1, 0, kBlue);
  // Each source pixel covers two columns and two rows: red fills x 0 to 1, blue x 2 to 3.
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(At(1, 1), kRed);
  EXPECT_EQ(At(2, 0), kBlue);
  // A negative source width reads leftwards from x = 2, so source column 1 comes first and column
  // 0 second.
  ASSERT_TRUE(StretchBlt(dc, 0, 5, 2, 1, source, 2, 0, -2, 1, SRCCOPY));
  EXPECT_EQ(At(0, 5), kBlue);
  EXPECT_EQ(At(1, 5), kRed);
  SelectObject(source, old);
  DeleteObject(sourceBitmap);
  DeleteDC(source);
}

}  // namespace
