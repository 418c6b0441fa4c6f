/*
 * Checks how GDI objects, device contexts and bitmap memory depend on one another. Tests named
 * Objects start with a memory DC that already holds the fixture's bitmap, and look at its pixels
 * through GDI calls, At or the bits pointer; tests named Bitmaps build a DC and a bitmap of their
 * own. A typical test creates, selects and draws, then compares what GDI reports with what lies in
 * memory. Order counts: a bitmap must leave its DC, or the DC must be deleted, before the bitmap
 * can be deleted or selected elsewhere.
 */
#include <cstring>
#include <future>
#include <vector>

#include "GdiFixture.h"

namespace {

using Objects = MemoryDcTest;

// Brush, pen and bitmap each have their own slot in the DC: swapping the first two leaves the
// fixture's bitmap selected. Both objects are swapped out again before they are deleted.
TEST_F(Objects, SelectObjectHandsBackThePreviousObjectOfThatKind) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, oldBrush), brush);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(Objects, ABitmapLivesInOneDcAtATime) {
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // Still selected: it cannot be deleted.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  // Putting the DC's earlier bitmap back frees this one, so the same call that failed above on the
  // other DC now succeeds.
  SelectObject(dc, oldBitmap);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  DeleteDC(other);  // deleting the DC lets the bitmap go
  EXPECT_NE(SelectObject(dc, bitmap), nullptr);
}

// Every memory DC starts with the one stock bitmap, on whatever thread
// makes it (the log window's thread measures its lines while the main
// thread measures an edit field's): threads making, switching and deleting
// DCs at once must leave each bitmap's selection as its own thread left it
// (the thread sanitizer's run of this test watches the stock bitmap).
TEST(Bitmaps, MemoryDcsOnSeveralThreadsShareTheStockBitmap) {
  // Each thread keeps one bitmap of its own and moves it through 200 short-lived DCs. The first
  // failure ends the loop and becomes the thread's result.
  auto churn = [] {
    HBITMAP own = CreateBitmap(4, 4, 1, 32, nullptr);
    bool ok = own != nullptr;
    for (int round = 0; round < 200 && ok; ++round) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ stock = SelectObject(dc, own);
      // The order matters: the stock bitmap goes back in first, which must hand back this thread's
      // own bitmap, and then the DC is deleted. That leaves the bitmap free for the next round's
      // DC.
      ok = dc && stock && SelectObject(dc, stock) == own && DeleteDC(dc);
    }
    // This also checks the last round, since a bitmap still selected somewhere would refuse to be
    // deleted.
    return ok && DeleteObject(own);
  };
  std::vector<std::future<bool>> threads;
  // The explicit async policy forces real threads. The default policy may put the work off until
  // get(), which would run the four loops one after another.
  for (int i = 0; i < 4; ++i) threads.push_back(std::async(std::launch::async, churn));
  for (auto& thread : threads) EXPECT_TRUE(thread.get());
}

// Unlike a selected bitmap, a selected brush can be deleted. The handle is dead at once (its type
// reads 0), yet the DC goes on filling with the brush's colour.
TEST_F(Objects, ADeletedBrushKeepsPaintingUntilReplaced) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
  SelectObject(dc, brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(At(0, 0), RGB(9, 8, 7));
  EXPECT_EQ(GetObjectType(brush), 0u);
}

TEST_F(Objects, BadHandlesFailCleanly) {
  HDC bogusDc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x7000));
  HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x7004));
  // Cleared first, so that the error code read after the call can only come from that call.
  SetLastError(0);
  EXPECT_EQ(SelectObject(bogusDc, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SelectObject(dc, bogus), nullptr);
  EXPECT_FALSE(DeleteObject(bogus));
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteDC(bogusDc));
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(bogusDc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(bogus)), 0);
  // Here the destination is good and only the source DC is bad, so the source must be checked as
  // well.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, bogusDc, 0, 0, SRCCOPY));
  // A DC is not a drawing object: it cannot be selected or deleted as one.
  EXPECT_EQ(SelectObject(dc, dc), nullptr);
  EXPECT_FALSE(DeleteObject(dc));
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST_F(Objects, DibSectionBitsAreThePixels) {
  DIBSECTION ds{};
  // For a DIB section the return value is the number of bytes filled in. Anything less than the
  // whole structure would leave the fields read below at zero, hence the assertion.
  ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidth, kWidth);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, kWidth * 4);
  EXPECT_EQ(ds.dsBmih.biHeight, -kHeight);
  // Top-down: the first row in memory is y = 0; pixels are B, G, R, x.
  auto* bytes = static_cast<uint8_t*>(bits);
  // Writes straight into the bitmap's memory with no GDI call; At must see the change, which shows
  // that there is no second copy of the pixels.
  bytes[0] = 0x30;
  bytes[1] = 0x20;
  bytes[2] = 0x10;
  EXPECT_EQ(At(0, 0), RGB(0x10, 0x20, 0x30));
}

TEST(Bitmaps, BottomUpDibKeepsTheBottomRowFirst) {
  void* bits = nullptr;
  HBITMAP bitmap = MemoryDcTest::MakeDib(3, 2, &bits, 24, false);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  SetPixel(dc, 0, 1, RGB(0xAA, 0xBB, 0xCC));
  auto* bytes = static_cast<uint8_t*>(bits);
  // With 24 bits a pixel is stored blue first, so byte 0 is 0xCC and byte 2 is the red 0xAA.
  EXPECT_EQ(bytes[0], 0xCC);  // row y = 1 is stored first
  EXPECT_EQ(bytes[2], 0xAA);
  // The DC goes first: while it holds the bitmap, the bitmap cannot be deleted.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST(Bitmaps, EightBitDibDrawsWithTheNearestPaletteColour) {
  // BITMAPINFO has room for a single colour, so this structure puts two right behind the header,
  // where CreateDIBSection looks for the table.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 4;
  info.header.biHeight = 4;
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  // Without a count, an 8-bit header stands for a full table of 256 colours, far more than the two
  // that exist here.
  info.header.biClrUsed = 2;
  info.colours[0] = RGBQUAD{0, 0, 0, 0};
  info.colours[1] = RGBQUAD{0, 0, 200, 0};  // red 200
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  // Red 250, 10, 10 differs from entry 1 by 50, 10 and 10 but from black by 250, 10 and 10, so
  // entry 1 wins. SetPixel returns the colour really stored, not the one asked for.
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(250, 10, 10)), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(200, 0, 0));
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST(Bitmaps, HostileHeadersAreRefused) {
  struct Case {
    const char* name;
    LONG width;
    LONG height;
    WORD bits;
    DWORD compression;
  };
  // Each case has one thing wrong. At 4 bytes a pixel the huge one needs 40,000,000,000 bytes,
  // more than 32 bits can count; INT32_MIN has no positive counterpart in a LONG, so its row count
  // cannot be found by negating it; bit fields belong to 16 and 32 bits only.
  const Case cases[] = {
      {"zero width", 0, 10, 32, BI_RGB},
      {"huge", 100000, 100000, 32, BI_RGB},
      {"most negative height", 10, INT32_MIN, 32, BI_RGB},
      {"odd depth", 10, 10, 7, BI_RGB},
      {"compressed", 10, 10, 8, BI_RLE8},
      {"bit fields on 24 bits", 10, 10, 24, BI_BITFIELDS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = c.bits;
    info.bmiHeader.biCompression = c.compression;
    // Starts as a non-null value, so the null found afterwards proves that the failing call
    // cleared it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(Bitmaps, GetDIBitsReportsTheSizeAndCopiesRows) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP colour = MemoryDcTest::MakeDib(3, 2, nullptr);
  SelectObject(dc, colour);
  SetPixel(dc, 2, 0, RGB(1, 2, 3));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // A null buffer and a zero bit count ask for the header alone. The call fills in the size, and
  // the same header is then adjusted for the copy below.
  ASSERT_NE(GetDIBits(dc, colour, 0, 0, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  info.bmiHeader.biHeight = -2;  // ask for top-down rows
  info.bmiHeader.biBitCount = 32;
  uint32_t rows[6] = {};
  ASSERT_EQ(GetDIBits(dc, colour, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
  // In top-down order the pixel at x = 2, y = 0 is the third word of the first row. The mask drops
  // the unused top byte, leaving red 1, green 2, blue 3 as 0x010203.
  EXPECT_EQ(rows[2] & 0xFFFFFF, 0x010203u);
  DeleteDC(dc);
  DeleteObject(colour);
}

}  // namespace
