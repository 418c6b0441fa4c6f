// Bitmaps of every pixel layout written as PNG pictures: each pixel of the
// file is the colour GetPixel reads from the bitmap, whatever the depth,
// the channel masks and the row order.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/PngPixels.h"
#include "support/TestPaths.h"
#include "twlwin/testing_gdi.h"

namespace {

// Odd, so that rows end inside a word of every depth.
constexpr int kWidth = 37;
// Pattern gives each of the five rows different colours, so a picture written upside down cannot
// match.
constexpr int kHeight = 5;

// The three masks count only when bitfields is set; the other layouts leave them at 0.
struct Layout {
  const char* name;
  WORD bits;
  bool bitfields;
  DWORD red, green, blue;
  bool bottomUp;
};

// The array directly behind the header serves two purposes: three channel masks for bit fields, or
// the colour table for depths up to 8 bits. 256 entries is the largest table needed.
struct DibInfo {
  BITMAPINFOHEADER header;
  DWORD colours[256];
};

HBITMAP MakeDib(const Layout& layout) {
  DibInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = kWidth;
  // In a DIB header a positive height means that the bottom row is stored first, a negative one
  // that the top row is.
  info.header.biHeight = layout.bottomUp ? kHeight : -kHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = layout.bits;
  info.header.biCompression = layout.bitfields ? BI_BITFIELDS : BI_RGB;
  if (layout.bitfields) {
    info.colours[0] = layout.red;
    info.colours[1] = layout.green;
    info.colours[2] = layout.blue;
  } else if (layout.bits <= 8) {
    const DWORD entries = DWORD{1} << layout.bits;
    info.header.biClrUsed = entries;
    // The multiplier spreads the entries over the colours: entry 0 is black, entry 1 is 0x3B1D07,
    // entry 2 is 0x763A0E. The mask keeps the reserved top byte at zero.
    for (DWORD i = 0; i < entries; ++i) info.colours[i] = (i * 0x3B1D07u) & 0xFFFFFFu;  // RGBQUAD: 0x00RRGGBB
  }
  void* bits = nullptr;
  return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The factors differ per channel, so swapped channels or axes show up. Results wrap at 256: at x =
// 36, y = 4 red is 496 & 255 = 240.
COLORREF Pattern(int x, int y) {
  return RGB((x * 13 + y * 7) & 255, (y * 61 + x * 3) & 255, (x * y * 11 + 40) & 255);
}

// COLORREF keeps red in its low byte, while the picture's pixels are compared as 0xRRGGBB: RGB(1,
// 2, 3) is 0x030201 and becomes 0x010203.
uint32_t AsRgb(COLORREF colour) {
  return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

TEST(PngDump, EachPixelIsTheColourTheBitmapHolds) {
  const Layout layouts[] = {
      {"32 bits", 32, false, 0, 0, 0, false},
      {"32 bits, top row first", 32, false, 0, 0, 0, true},
      {"32 bits, red in the low byte", 32, true, 0x000000FF, 0x0000FF00, 0x00FF0000, false},
      {"32 bits, ten bits a channel", 32, true, 0x3FF00000, 0x000FFC00, 0x000003FF, false},
      {"24 bits", 24, false, 0, 0, 0, false},
      {"16 bits, 5-6-5", 16, true, 0xF800, 0x07E0, 0x001F, false},
      {"16 bits, 5-5-5", 16, false, 0, 0, 0, true},
      {"8 bits", 8, false, 0, 0, 0, false},
      {"4 bits", 4, false, 0, 0, 0, false},
      {"1 bit", 1, false, 0, 0, 0, false},
  };
  const std::string folder = twltest::MakeTempDir("pngdump");
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    HBITMAP bitmap = MakeDib(layout);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, Pattern(x, y));
    // Several layouts share a bit count, so the index in the array keeps the file names apart, as
    // in 32-0.png and 32-1.png.
    const std::string path = folder + "/" + std::to_string(layout.bits) + "-" + std::to_string(&layout - layouts) +
                             ".png";
    ASSERT_TRUE(TwlTestSaveBitmapPng(bitmap, path.c_str()));
    const twltest::PngPixels png = twltest::ReadPngPixels(path);
    ASSERT_EQ(png.problem, "");
    ASSERT_EQ(png.width, kWidth);
    ASSERT_EQ(png.height, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The comparison is with what the bitmap gives back, not with Pattern, because shallow
        // layouts keep only a near colour.
        const uint32_t held = AsRgb(GetPixel(dc, x, y));
        // Every wrong pixel is counted but only the first three are printed, so a broken layout
        // does not flood the output.
        if (png.At(x, y) != held && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << png.At(x, y) << " instead of " << held;
      }
    EXPECT_EQ(wrong, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

}  // namespace
