// Fill, keyed copy, stretch and the refusal of bad rectangles, at every
// depth the display offers surfaces in. Each row names what it proves.
#include <climits>
#include <string>

#include "DirectDrawFixture.h"

namespace {

using ddtest::DirectDrawTest;

constexpr int kWidth = 13;  // odd, so that 8- and 24-bit rows carry padding
constexpr int kHeight = 7;

// The parameter is the depth in bits, and each test below runs once for every depth listed in the
// instantiation. Colours are cut with Mask() before they are compared, because Pixels() can only
// return what the depth stores.
class BlitTable : public DirectDrawTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { UseDisplay(GetParam()); }

  // Distinct values per position that are never `avoid`.
  std::vector<uint32_t> Pattern(int width, int height, uint32_t avoid) {
    std::vector<uint32_t> values;
    for (int i = 0; i < width * height; ++i) {
      // Multiplying by an odd constant keeps the low bits of nearby positions different, so a
      // pixel fetched from the wrong place shows up. Counting from i + 1 keeps the first value
      // from being 0, which the stretch test uses as its background.
      uint32_t v = (0x9E3779B9u * static_cast<uint32_t>(i + 1)) & Mask();
      values.push_back(v == avoid ? (v ^ 1) : v);
    }
    return values;
  }
};

// Replaces the default numeric suffix, so a failure reads Bits16 rather than an index into the
// list of depths.
std::string DepthName(const ::testing::TestParamInfo<int>& info) { return "Bits" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Depths, BlitTable, ::testing::Values(8, 15, 16, 24, 32), DepthName);

TEST_P(BlitTable, FillWritesTheExactPixelInsideTheRectangleOnly) {
  struct Case {
    int width;
    int height;
    RECT rect;
  };
  // A few pixels a row, and rows of several hundred bytes at every depth,
  // which the fill writes in blocks and a shorter tail.
  const Case cases[] = {{kWidth, kHeight, {2, 1, 9, 5}}, {203, 3, {1, 0, 202, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    IDirectDrawSurface2* surface = MakeSurface(c.width, c.height);
    ASSERT_NE(surface, nullptr);
    // Gives every pixel a known value first, so that a write outside the rectangle can be told
    // apart from what was there.
    ASSERT_EQ(FillColour(surface, nullptr, 0x11111111), DD_OK);
    RECT rect = c.rect;
    // Bits beyond the depth are not part of the pixel.
    ASSERT_EQ(FillColour(surface, &rect, 0xA5C3E1F7), DD_OK);
    std::vector<uint32_t> pixels = Pixels(surface);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Right and bottom are exclusive: {2, 1, 9, 5} covers columns 2 to 8 and rows 1 to 4, 28
        // pixels in all.
        bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        ASSERT_EQ(pixels[y * c.width + x], (inside ? 0xA5C3E1F7 : 0x11111111) & Mask()) << x << "," << y;
      }
  }
}

TEST_P(BlitTable, KeyedCopyLeavesTheDestinationUnderTheKey) {
  // Masked so that the key is a value a pixel of this depth can hold. Key and background must stay
  // different after masking, or a key pixel copied by mistake would look like a skipped one.
  const uint32_t key = 0x00010203 & Mask();
  const uint32_t background = 0x00C0FFEE & Mask();
  IDirectDrawSurface2* source = MakeSurface(6, 4);
  std::vector<uint32_t> pattern = Pattern(6, 4, key);
  // In rows of 6 this makes columns 0 and 3 transparent. Pattern() kept the key out of all other
  // positions, so these are the only pixels to be skipped.
  for (int i = 0; i < 24; ++i)
    if (i % 3 == 0) pattern[i] = key;
  SetPixels(source, pattern);
  DDCOLORKEY colourKey{key, key};
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &colourKey), DD_OK);

  IDirectDrawSurface2* byBlt = MakeSurface(kWidth, kHeight);
  IDirectDrawSurface2* byBltFast = MakeSurface(kWidth, kHeight);
  ASSERT_EQ(FillColour(byBlt, nullptr, background), DD_OK);
  ASSERT_EQ(FillColour(byBltFast, nullptr, background), DD_OK);
  // The same 6 x 4 size as the source, so Blt does not stretch and must give the same picture as
  // BltFast at (3, 2).
  RECT target{3, 2, 9, 6};
  ASSERT_EQ(byBlt->Blt(&target, source, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(byBltFast->BltFast(3, 2, source, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);

  for (IDirectDrawSurface2* surface : {byBlt, byBltFast}) {
    std::vector<uint32_t> pixels = Pixels(surface);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        bool inside = x >= 3 && x < 9 && y >= 2 && y < 6;
        // Outside the rectangle `from` is set to the key, so one comparison covers both untouched
        // surroundings and skipped pixels. At (3, 2) it is pattern[0], the key, and the background
        // stays; at (4, 2) it is pattern[1], which must have been copied.
        uint32_t from = inside ? pattern[(y - 2) * 6 + (x - 3)] : key;
        EXPECT_EQ(pixels[y * kWidth + x], from == key ? background : from) << x << "," << y;
      }
  }
}

TEST_P(BlitTable, CopiesOfEveryRowWidthWriteTheirRowsAndNothingBeside) {
  // Widths around the sizes pixels are copied in several at a time (16
  // bytes and more), keyed and plain, into a wider target: the pixels
  // beside each row and the rows above and below stay as they were.
  constexpr int kTargetWidth = 44;
  constexpr int kRows = 3;
  const uint32_t key = 0x00010203 & Mask();
  const uint32_t background = 0x00C0FFEE & Mask();
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40};
  for (const bool keyed : {false, true}) {
    for (const int width : widths) {
      SCOPED_TRACE(std::string(keyed ? "keyed, " : "plain, ") + std::to_string(width) + " wide");
      IDirectDrawSurface2* source = MakeSurface(width, kRows);
      std::vector<uint32_t> pattern = Pattern(width, kRows, key);
      // In most widths the transparent column shifts from row to row, so key pixels fall at
      // different places within a group copied together. At width 1 the middle row is the key.
      for (size_t i = 0; i < pattern.size(); ++i)
        if (i % 3 == 1) pattern[i] = key;
      SetPixels(source, pattern);
      DDCOLORKEY colourKey{key, key};
      // The key is set in the plain pass too: without the key flag on the blit, pixels equal to
      // the key must be copied like any others.
      ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &colourKey), DD_OK);
      // One spare row above and one below. At the widest, columns 2 to 41 are written, which
      // leaves two spare columns on each side.
      IDirectDrawSurface2* target = MakeSurface(kTargetWidth, kRows + 2);
      ASSERT_EQ(FillColour(target, nullptr, background), DD_OK);
      ASSERT_EQ(target->BltFast(2, 1, source, nullptr, keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_WAIT), DD_OK);
      const std::vector<uint32_t> pixels = Pixels(target);
      for (int y = 0; y < kRows + 2; ++y)
        for (int x = 0; x < kTargetWidth; ++x) {
          const bool inside = x >= 2 && x < 2 + width && y >= 1 && y <= kRows;
          const uint32_t from = inside ? pattern[(y - 1) * width + (x - 2)] : key;
          const uint32_t expected = inside && !(keyed && from == key) ? from : background;
          ASSERT_EQ(pixels[y * kTargetWidth + x], expected) << x << "," << y;
        }
    }
  }
}

TEST_P(BlitTable, KeyRangeSkipsEveryValueInIt) {
  IDirectDrawSurface2* source = MakeSurface(4, 1);
  SetPixels(source, {5, 6, 7, 8});
  DDCOLORKEY range{6, 7};
  // DDCKEY_COLORSPACE makes the pair a range with both ends included. 6 and 7 are skipped and
  // leave the 1 of the fill, while 5 and 8 just outside the range are copied.
  ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &range), DD_OK);
  IDirectDrawSurface2* target = MakeSurface(4, 1);
  ASSERT_EQ(FillColour(target, nullptr, 1), DD_OK);
  ASSERT_EQ(target->Blt(nullptr, source, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(Pixels(target), (std::vector<uint32_t>{5, 1, 1, 8}));
}

TEST_P(BlitTable, StretchTakesTheNearestSourcePixel) {
  struct Case {
    const char* name;
    int sourceWidth, sourceHeight, targetWidth, targetHeight;
  };
  const Case cases[] = {
      {"grows by odd factors", 3, 2, 7, 5},
      {"shrinks by half", 6, 4, 3, 2},
      {"grows one way and shrinks the other", 2, 6, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirectDrawSurface2* source = MakeSurface(c.sourceWidth, c.sourceHeight);
    std::vector<uint32_t> pattern = Pattern(c.sourceWidth, c.sourceHeight, 0xFFFFFFFF);
    SetPixels(source, pattern);
    IDirectDrawSurface2* target = MakeSurface(kWidth, kHeight);
    ASSERT_EQ(FillColour(target, nullptr, 0), DD_OK);
    // Placed at (1, 1) so that a border of background surrounds even the largest target, 7 x 5,
    // and shows a stretch that runs over.
    RECT where{1, 1, 1 + c.targetWidth, 1 + c.targetHeight};
    ASSERT_EQ(target->Blt(&where, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    std::vector<uint32_t> pixels = Pixels(target);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        int tx = x - 1;
        int ty = y - 1;
        bool inside = tx >= 0 && ty >= 0 && tx < c.targetWidth && ty < c.targetHeight;
        // The source index is position times source size over target size, rounded down. Growing 3
        // columns to 7 reads columns 0, 0, 0, 1, 1, 2, 2; shrinking 6 to 3 reads 0, 2, 4. The
        // multiplication has to come first, since 3 / 7 alone would be 0.
        uint32_t expected =
            inside ? pattern[(ty * c.sourceHeight / c.targetHeight) * c.sourceWidth + tx * c.sourceWidth / c.targetWidth]
                   : 0;
        ASSERT_EQ(pixels[y * kWidth + x], expected) << x << "," << y;
      }
  }
}

TEST_P(BlitTable, BadRectanglesAreRefusedWithoutWriting) {
  struct Case {
    const char* name;
    RECT target;
    RECT source;
  };
  const RECT whole{0, 0, 4, 3};
  const RECT fits{0, 0, 4, 3};
  // Each row has one bad rectangle, and its partner is good. The extreme values catch size checks
  // done in 32 bits: from 2147483644 to -2147483648 the width wraps to 4, exactly the source's
  // width, and the wrapping source height comes out as 1. The lowest value is written as
  // -2147483647 - 1 because 2147483648 does not fit an int.
  const Case cases[] = {
      {"empty target", {2, 2, 2, 5}, whole},
      {"inverted target", {6, 5, 2, 2}, whole},
      {"target past the right edge", {10, 0, 14, 3}, whole},
      {"target above the top", {0, -1, 4, 2}, whole},
      {"target wider than 32 bits can say", {-2147483647 - 1, 0, 2147483647, 3}, whole},
      {"target whose width wraps to a small one", {2147483644, 0, -2147483647 - 1, 3}, whole},
      {"empty source", fits, {1, 1, 1, 1}},
      {"inverted source", fits, {3, 0, 1, 2}},
      {"source past the bottom", fits, {0, 1, 4, 4}},
      {"source at a negative column", fits, {-1, 0, 3, 3}},
      {"source whose height wraps", fits, {0, 2147483647, 4, -2147483647 - 1}},
  };
  IDirectDrawSurface2* source = MakeSurface(4, 3);
  SetPixels(source, Pattern(4, 3, 0));
  IDirectDrawSurface2* target = MakeSurface(kWidth, kHeight);
  ASSERT_EQ(FillColour(target, nullptr, 0x5A5A5A5A), DD_OK);
  const std::vector<uint32_t> before = Pixels(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT targetRect = c.target;
    RECT sourceRect = c.source;
    EXPECT_EQ(target->Blt(&targetRect, source, &sourceRect, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    // Rows that test the source use `fits` as their target, so any other target marks the target
    // as the bad one. A new row must keep to this, or it takes the wrong branch below.
    bool targetIsBad = !(c.target.left == fits.left && c.target.top == fits.top && c.target.right == fits.right &&
                         c.target.bottom == fits.bottom);
    if (targetIsBad) {
      // Fill and Lock take a target rectangle as Blt does, so they must refuse the same ones.
      // BltFast takes only a position and a source rectangle, which is why it is tried in the
      // other branch.
      EXPECT_EQ(FillColour(target, &targetRect, 0x77), DDERR_INVALIDRECT);
      DDSURFACEDESC desc{};
      desc.dwSize = sizeof desc;
      EXPECT_EQ(target->Lock(&targetRect, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
    } else {
      EXPECT_EQ(target->BltFast(0, 0, source, &sourceRect, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    }
    EXPECT_EQ(Pixels(target), before);
  }
}

TEST_P(BlitTable, BltFastRefusesAPlaceWhereTheSourceDoesNotFit) {
  IDirectDrawSurface2* source = MakeSurface(4, 3);
  IDirectDrawSurface2* target = MakeSurface(kWidth, kHeight);
  ASSERT_EQ(FillColour(target, nullptr, 0x42), DD_OK);
  const std::vector<uint32_t> before = Pixels(target);
  // One pixel too far each way: 10 + 4 = 14 columns against 13, and in the next call 5 + 3 = 8
  // rows against 7.
  EXPECT_EQ(target->BltFast(kWidth - 3, 0, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(target->BltFast(0, kHeight - 2, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  // "-1" as an unsigned position is far beyond the surface.
  EXPECT_EQ(target->BltFast(0xFFFFFFFFu, 0, source, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(Pixels(target), before);
  // The last place that fits: 9 + 4 = 13 and 4 + 3 = 7 touch both edges exactly. It comes after
  // the comparison because this call does write.
  EXPECT_EQ(target->BltFast(kWidth - 4, kHeight - 3, source, nullptr, DDBLTFAST_WAIT), DD_OK);
}

TEST_P(BlitTable, CopyWithinOneSurfaceReadsTheSourceBeforeWriting) {
  IDirectDrawSurface2* surface = MakeSurface(8, 1);
  SetPixels(surface, {1, 2, 3, 4, 5, 6, 7, 8});
  RECT from{0, 0, 5, 1};
  // Overlaps the source in columns 2 to 4. Copying pixel by pixel from the left would read values
  // it had just written and give 1, 2, 1, 2, 1, 2, 1, 8.
  RECT to{2, 0, 7, 1};
  ASSERT_EQ(surface->Blt(&to, surface, &from, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Pixels(surface), (std::vector<uint32_t>{1, 2, 1, 2, 3, 4, 5, 8}));
}

}  // namespace
