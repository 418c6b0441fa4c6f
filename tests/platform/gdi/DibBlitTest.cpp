// StretchDIBits puts a picture from the caller's memory onto a DC exactly
// as StretchBlt from a DIB section holding that picture does: unscaled
// 32-bit copies (read straight from the caller's rows), scaled ones, other
// depths, bottom-up pictures counted from their bottom row, clipping at
// both edges; bad arguments draw nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "GdiFixture.h"

namespace {

// Draws one generated picture along two paths and compares every pixel of the results. MakePicture
// builds the bytes and header for a depth and row order; the call under test draws them on the
// fixture's DC, while Reference copies them into a DIB section and draws that on a bitmap of its
// own. Both targets start white and are read in the same order, so the two lists match only if the
// pixels outside the picture were left alone as well.
constexpr int kPictureWidth = 12;
constexpr int kPictureHeight = 9;

// Each position has a colour of its own, so a shifted or flipped copy shows. Red reaches 11 * 20 =
// 220 and green 8 * 25 = 200, so neither overflows a byte and no pixel is white like the
// background.
COLORREF PicturePixel(int x, int y) { return RGB(x * 20, y * 25, (x * 7 + y * 11) & 0xFF); }

// The picture as a DIB of `bitCount` (24 or 32) bits, rows in memory order.
struct DibPicture {
  std::vector<uint8_t> bits;
  BITMAPINFO info{};
};

DibPicture MakePicture(int bitCount, bool topDown) {
  DibPicture picture;
  picture.info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  picture.info.bmiHeader.biWidth = kPictureWidth;
  // A negative height marks rows stored from the top down.
  picture.info.bmiHeader.biHeight = topDown ? -kPictureHeight : kPictureHeight;
  picture.info.bmiHeader.biPlanes = 1;
  picture.info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  picture.info.bmiHeader.biCompression = BI_RGB;
  // DIB rows are padded to four bytes. At 24 bits this is (288 + 31) / 32 * 4 = 36 bytes, at 32
  // bits (384 + 31) / 32 * 4 = 48.
  const size_t stride = (static_cast<size_t>(kPictureWidth) * bitCount + 31) / 32 * 4;
  picture.bits.assign(stride * kPictureHeight, 0);
  for (int y = 0; y < kPictureHeight; ++y) {
    // y counts from the picture's top in both orders; stored bottom-up, y 0 goes to the last
    // memory row, 8, and y 8 to row 0.
    uint8_t* row = picture.bits.data() + stride * (topDown ? y : kPictureHeight - 1 - y);
    for (int x = 0; x < kPictureWidth; ++x) {
      const COLORREF c = PicturePixel(x, y);
      uint8_t* pixel = row + x * (bitCount / 8);
      // The bytes of a pixel are stored as blue, green, red.
      pixel[0] = GetBValue(c);
      pixel[1] = GetGValue(c);
      pixel[2] = GetRValue(c);
      if (bitCount == 32) pixel[3] = 0xFF;  // unused: never shown
    }
  }
  return picture;
}

class DibBlit : public MemoryDcTest {
 protected:
  // What StretchBlt from a DIB section of the picture draws, on a second
  // white bitmap of the fixture's size: its pixels.
  std::vector<COLORREF> Reference(const DibPicture& picture, int x, int y, int w, int h, int sx, int sy, int sw,
                                  int sh) {
    void* referenceBits = nullptr;
    HBITMAP target = MakeDib(kWidth, kHeight, &referenceBits);
    HDC targetDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTarget = SelectObject(targetDc, target);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(targetDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &picture.info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
    // The section was made from the same header, so stride and row order agree and the bytes can
    // be copied in one piece.
    std::memcpy(sectionBits, picture.bits.data(), picture.bits.size());
    HDC sectionDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSection = SelectObject(sectionDc, section);
    // The section's rows count from the top whatever their memory order.
    const int top = picture.info.bmiHeader.biHeight < 0 ? sy : kPictureHeight - sy - sh;
    StretchBlt(targetDc, x, y, w, h, sectionDc, sx, top, sw, sh, SRCCOPY);
    std::vector<COLORREF> pixels;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) pixels.push_back(GetPixel(targetDc, px, py));
    // The old bitmap goes back first, because a bitmap still selected into a DC must not be
    // deleted.
    SelectObject(sectionDc, oldSection);
    DeleteDC(sectionDc);
    DeleteObject(section);
    SelectObject(targetDc, oldTarget);
    DeleteDC(targetDc);
    DeleteObject(target);
    return pixels;
  }

  // Reads row by row like Reference; another order would make equal pictures compare as different.
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) pixels.push_back(At(px, py));
    return pixels;
  }
};

TEST_F(DibBlit, DrawsAsStretchBltFromADibSectionOfThePicture) {
  struct Case {
    const char* name;
    int bitCount;
    bool topDown;
    int x, y, w, h, sx, sy, sw, sh;
  };
  const Case cases[] = {
      {"32-bit top-down, unscaled, whole", 32, true, 3, 4, kPictureWidth, kPictureHeight, 0, 0, kPictureWidth,
       kPictureHeight},
      {"32-bit top-down, unscaled, a part", 32, true, 5, 2, 6, 4, 3, 2, 6, 4},
      {"32-bit bottom-up, unscaled, a part", 32, false, 5, 2, 6, 4, 3, 2, 6, 4},
      {"32-bit, cut at the destination's edge", 32, true, kWidth - 5, kHeight - 3, 10, 8, 1, 1, 10, 8},
      {"32-bit, source partly outside the picture", 32, false, 0, 0, 10, 10, 6, 4, 10, 10},
      {"32-bit, scaled up", 32, true, 1, 1, 24, 18, 0, 0, kPictureWidth, kPictureHeight},
      {"32-bit bottom-up, mirrored", 32, false, 2, 2, 6, 4, 8, 5, -6, -4},
      {"24-bit bottom-up, unscaled", 24, false, 4, 4, 8, 6, 2, 1, 8, 6},
      {"24-bit top-down, scaled down", 24, true, 0, 0, 6, 4, 0, 0, kPictureWidth, kPictureHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT all{0, 0, kWidth, kHeight};
    // White again for each case, since pixels left from the case before would differ from the
    // fresh reference.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const DibPicture picture = MakePicture(c.bitCount, c.topDown);
    // The result is the number of source rows asked for: 4 for a mirrored height of -4, and the
    // full 10 even where the source reaches beyond the 9 rows of the picture.
    EXPECT_EQ(StretchDIBits(dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, picture.bits.data(), &picture.info,
                            DIB_RGB_COLORS, SRCCOPY),
              std::abs(c.sh));
    EXPECT_EQ(Pixels(), Reference(picture, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh));
  }
}

// The reference above shares the bottom-row counting; this pins it down.
TEST_F(DibBlit, ABottomUpPicturesSourceRowsCountFromItsBottom) {
  const DibPicture picture = MakePicture(32, false);
  // Source y 0, 2 rows high: the picture's two bottom rows.
  ASSERT_EQ(StretchDIBits(dc, 0, 0, kPictureWidth, 2, 0, 0, kPictureWidth, 2, picture.bits.data(), &picture.info,
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  // Picture rows 7 and 8 land on rows 0 and 1 in that order: the band is chosen from the bottom,
  // but it is not turned upside down.
  for (int x = 0; x < kPictureWidth; ++x) {
    EXPECT_EQ(At(x, 0), PicturePixel(x, kPictureHeight - 2));
    EXPECT_EQ(At(x, 1), PicturePixel(x, kPictureHeight - 1));
  }
  // MakePicture put 0xFF in the fourth byte, which is the top byte of the pixel read as a
  // little-endian number.
  EXPECT_EQ(static_cast<const uint32_t*>(bits)[0] >> 24, 0u) << "the unused byte is not carried";
}

TEST_F(DibBlit, BadArgumentsDrawNothing) {
  DibPicture picture = MakePicture(32, true);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, &picture.info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, picture.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, picture.bits.data(), &picture.info, DIB_PAL_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 4, 4, 0, 0, 4, 4, picture.bits.data(), &picture.info, DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  // The right edge does not fit an int: 0x7FFFFFF0 + 100 is 85 past the largest value.
  EXPECT_EQ(StretchDIBits(dc, 0x7FFFFFF0, 0, 100, 4, 0, 0, 4, 4, picture.bits.data(), &picture.info, DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  picture.info.bmiHeader.biHeight = 0;
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, picture.bits.data(), &picture.info, DIB_RGB_COLORS, SRCCOPY), 0);
  // Restores a valid height, so that the depth of 7 is the only thing wrong with the next call.
  picture.info.bmiHeader.biHeight = -kPictureHeight;
  picture.info.bmiHeader.biBitCount = 7;
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 4, 4, picture.bits.data(), &picture.info, DIB_RGB_COLORS, SRCCOPY), 0);
  // One count covers all the calls above, since a pixel drawn by any of them would lower it.
  EXPECT_EQ(Count(RGB(255, 255, 255)), kWidth * kHeight);
}

}  // namespace
