// The bitmap stretcher: unscaled copies give the source back, the nearest
// copy rounds positions to the nearest pixel, and the smoothing copy
// blends in steps of 1/32 without changing colours it blends with
// themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/bitmaps/BitmapStretcher.h"
#include "foundation/bitmaps/PixelFormat.h"

namespace {

// Only the four-byte format has an alpha mask, which the alpha test below relies on. A size
// outside 1 to 3 falls into that 32-bit default.
CPixelFormat RgbFormat(DWORD bytes) {
  CPixelFormat format;
  switch (bytes) {
    case 1: format.SetMasks(8, 0xE0, 0x1C, 0x03); break;
    case 2: format.SetMasks(16, 0xF800, 0x7E0, 0x1F); break;
    case 3: format.SetMasks(24, 0xFF0000, 0xFF00, 0xFF); break;
    default: format.SetMasks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); break;
  }
  return format;
}

// A block of pixels in memory, rows `pitch` bytes apart.
struct Block {
  DWORD width, height, bytes;
  INT pitch;
  std::vector<BYTE> memory;

  // Three spare bytes follow the pixels of a row, so nine 16-bit pixels get a pitch of 21, and a
  // copy that takes the width for the pitch goes astray. Seed 0 zeroes the memory; another seed
  // fills pixels and padding with bytes that are the same on each run.
  Block(DWORD w, DWORD h, DWORD b, unsigned seed = 0) : width(w), height(h), bytes(b), pitch(static_cast<INT>(w * b + 3)) {
    memory.resize(static_cast<size_t>(pitch) * h);
    std::mt19937 random(seed);
    for (BYTE& byte : memory) byte = seed ? static_cast<BYTE>(random()) : 0;
  }
  BYTE* Row(DWORD y) { return memory.data() + static_cast<size_t>(pitch) * y; }
  // Takes the lowest byte first at any pixel size: bytes 0x34, 0x12 give 0x1234. Set is the
  // reverse and drops bits above the pixel size.
  DWORD Get(DWORD x, DWORD y) {
    DWORD value = 0;
    for (DWORD b = 0; b < bytes; ++b) value |= static_cast<DWORD>(Row(y)[x * bytes + b]) << (8 * b);
    return value;
  }
  void Set(DWORD x, DWORD y, DWORD value) {
    for (DWORD b = 0; b < bytes; ++b) Row(y)[x * bytes + b] = static_cast<BYTE>(value >> (8 * b));
  }
  std::vector<DWORD> Pixels() {
    std::vector<DWORD> pixels;
    for (DWORD y = 0; y < height; ++y)
      for (DWORD x = 0; x < width; ++x) pixels.push_back(Get(x, y));
    return pixels;
  }
};

enum class Copy { Nearest, Smooth };

// Steps and starts are 16.16 fixed point: 0x10000 is one source pixel. The source's size is not
// passed on, so the caller must choose steps that keep the last position inside it, along with the
// neighbours the smoothing copy blends in.
void Stretch(Copy copy, const CBitmapStretcher& stretcher, Block& to, Block& from, DWORD xStep, DWORD yStep,
             DWORD xStart = 0, DWORD yStart = 0) {
  if (copy == Copy::Nearest)
    stretcher.StretchNearest(to.memory.data(), to.pitch, static_cast<INT>(to.width), static_cast<INT>(to.height),
                             from.memory.data(), from.pitch, xStep, yStep, xStart, yStart);
  else
    stretcher.StretchSmooth(to.memory.data(), to.pitch, static_cast<INT>(to.width), static_cast<INT>(to.height),
                            from.memory.data(), from.pitch, xStep, yStep, xStart, yStart);
}

TEST(BitmapStretcher, UnscaledCopiesReproduceTheSourceAtEveryPixelSize) {
  for (DWORD bytes = 1; bytes <= 4; ++bytes) {
    for (Copy copy : {Copy::Nearest, Copy::Smooth}) {
      Block from(9, 7, bytes, 3), to(9, 7, bytes);
      CBitmapStretcher stretcher;
      stretcher.SetFormat(RgbFormat(bytes));
      // Steps of exactly one pixel from 0 leave no fractions, so the smoothing copy has nothing to
      // blend either.
      Stretch(copy, stretcher, to, from, 0x10000, 0x10000);
      EXPECT_EQ(to.Pixels(), from.Pixels()) << bytes << " bytes, " << (copy == Copy::Nearest ? "nearest" : "smooth");

      // Rows stored bottom-up: start at the last row and step backwards.
      Block flipped(9, 7, bytes);
      // Both pitches are negated, so source row 6 lands in target row 6 and so on up to row 0: the
      // two blocks must be equal in memory.
      if (copy == Copy::Nearest)
        stretcher.StretchNearest(flipped.Row(6), -flipped.pitch, 9, 7, from.Row(6), -from.pitch, 0x10000, 0x10000, 0, 0);
      else
        stretcher.StretchSmooth(flipped.Row(6), -flipped.pitch, 9, 7, from.Row(6), -from.pitch, 0x10000, 0x10000, 0, 0);
      EXPECT_EQ(flipped.Pixels(), from.Pixels()) << bytes << " bytes, bottom-up";
    }
  }
}

TEST(BitmapStretcher, NearestTakesThePixelUnderEachRoundedPosition) {
  Block from(40, 30, 3, 5);
  CBitmapStretcher stretcher;
  stretcher.SetFormat(RgbFormat(3));
  // Each case has to stay inside the 40 by 30 source. The second ends at (0x7FFF + 0x8000 + 11 *
  // 0x2AAAA) >> 16 = 30 across and at 25 down.
  const struct {
    DWORD width, height, xStep, yStep, xStart, yStart;
  } cases[] = {
      {5, 3, 0x10000, 0x10000, 0x8000, 0},  // half a pixel on: pixels 1, 2, 3, ...
      {12, 9, 0x2AAAA, 0x30000, 0x7FFF, 0x8000},
      {37, 27, 0x8000, 0x9999, 0x1234, 0xFFFF},
      {20, 10, 0x1E000, 0x2F000, 0, 0},
  };
  for (const auto& c : cases) {
    Block to(c.width, c.height, 3);
    Stretch(Copy::Nearest, stretcher, to, from, c.xStep, c.yStep, c.xStart, c.yStart);
    for (DWORD i = 0; i < c.height; ++i) {
      for (DWORD j = 0; j < c.width; ++j) {
        // Adding 0x8000 before the shift rounds to the nearest pixel: a start of 0x7FFF gives
        // 0xFFFF >> 16 = 0, a start of 0x8000 gives 0x10000 >> 16 = 1. The 64-bit sums keep the
        // expected position from wrapping.
        const DWORD sx = static_cast<DWORD>((uint64_t{c.xStart} + 0x8000 + uint64_t{j} * c.xStep) >> 16);
        const DWORD sy = static_cast<DWORD>((uint64_t{c.yStart} + 0x8000 + uint64_t{i} * c.yStep) >> 16);
        ASSERT_EQ(to.Get(j, i), from.Get(sx, sy)) << "pixel " << j << "," << i << " of " << c.width << "x" << c.height;
      }
    }
  }
  Block shifted(5, 1, 3);
  Stretch(Copy::Nearest, stretcher, shifted, from, 0x10000, 0x10000, 0x8000, 0);
  for (DWORD j = 0; j < 5; ++j) EXPECT_EQ(shifted.Get(j, 0), from.Get(j + 1, 0)) << "rounds up at one half";
}

TEST(BitmapStretcher, BlendingAColourWithItselfGivesItBack) {
  // Equal colours survive because the two shares are made to add up: 255 at 1/32 splits into 7 and
  // 255 - 7 = 248. Flooring both shares on their own would give 7 + 247 = 254 and darken flat
  // areas.
  for (DWORD v = 0; v < 256; ++v)
    for (DWORD w = 1; w < 32; ++w) ASSERT_EQ(CBitmapStretcher::Blend(v, v, w), v) << v << " by " << w << "/32";

  // Equal neighbours at every fraction, in every pixel size.
  for (DWORD bytes = 1; bytes <= 4; ++bytes) {
    Block from(4, 4, bytes);
    // Cut to the pixel size this is 0xE1, 0xC3E1 or 0xA5C3E1. Four bytes need their own branch
    // because shifting a 32-bit value by 32 is undefined; the top byte is 0 there since blended
    // pixels get alpha 0.
    const DWORD colour = bytes == 4 ? 0x00A5C3E1 : 0x00A5C3E1 & ((1u << (8 * bytes)) - 1);
    for (DWORD y = 0; y < 4; ++y)
      for (DWORD x = 0; x < 4; ++x) from.Set(x, y, colour);
    CBitmapStretcher stretcher;
    stretcher.SetFormat(RgbFormat(bytes));
    Block to(9, 9, bytes);
    // The last position across is 0x0FFF + 8 * 0x5555, about 2.7 pixels, so the right neighbour is
    // pixel 3, the last one in the block. The rows end at about 2.8 likewise.
    Stretch(Copy::Smooth, stretcher, to, from, 0x5555, 0x4321, 0x0FFF, 0xABCD);
    for (DWORD pixel : to.Pixels()) ASSERT_EQ(pixel, colour) << bytes << " bytes";
  }
}

// A fraction becomes a weight by losing its low 11 bits: 2047 >> 11 is 0 and copies the pixel
// whole, 2048 >> 11 is 1 and blends. Copying keeps the alpha byte and blending writes 0, so the
// alpha shows which way was taken.
TEST(BitmapStretcher, FractionsBelowOneThirtySecondCopyAndAboveBlend) {
  CBitmapStretcher stretcher;
  stretcher.SetFormat(RgbFormat(4));  // with alpha bits
  Block from(2, 2, 4);
  from.Set(0, 0, 0x80000000);  // black, half alpha
  from.Set(1, 0, 0x80FFFFFF);  // white, half alpha
  from.Set(0, 1, 0x80FFFFFF);
  from.Set(1, 1, 0x80FFFFFF);
  // Black adds nothing, so white alone sets the result: weight 1 gives 255 / 32 = 7, weight 16
  // gives 127, weight 31 gives 255 - 15 = 240. Half way both ways, the upper row gives 127 and the
  // lower 255, which blend to (127 - 63) + 127 = 191, or 0xBF.
  const struct {
    DWORD xStart, yStart, expected;
    const char* name;
  } cases[] = {
      {0, 0, 0x80000000, "no fraction: copied with its alpha"},
      {2047, 2047, 0x80000000, "just under 1/32: copied with its alpha"},
      {2048, 0, 0x00070707, "1/32 to the right: blended, alpha 0"},
      {0, 2048, 0x00070707, "1/32 down"},
      {0x8000, 0, 0x007F7F7F, "half way to the right"},
      {0x8000, 0x8000, 0x00BFBFBF, "half way both ways"},
      {0xF800, 0, 0x00F0F0F0, "31/32 to the right"},
  };
  for (const auto& c : cases) {
    Block to(1, 1, 4);
    Stretch(Copy::Smooth, stretcher, to, from, 0, 0, c.xStart, c.yStart);
    EXPECT_EQ(to.Get(0, 0), c.expected) << c.name;
  }
}

TEST(BitmapStretcher, WholePixelsInASmoothingStartMoveTheSource) {
  // Callers pass fractions; a whole part must not become a weight past
  // the table, but the same move of the source address.
  Block from(12, 9, 3, 21);
  CBitmapStretcher stretcher;
  stretcher.SetFormat(RgbFormat(3));
  Block moved(5, 4, 3), started(5, 4, 3);
  stretcher.StretchSmooth(moved.memory.data(), moved.pitch, 5, 4, from.Row(2) + 3 * 3, from.pitch, 0x14000, 0x11000,
                          0x4000, 0x9000);
  // The move made by hand above, now inside the starts: 0x34000 is 3 pixels plus 0x4000, 0x29000
  // is 2 rows plus 0x9000. Both calls must read the same pixels with the same weights.
  Stretch(Copy::Smooth, stretcher, started, from, 0x14000, 0x11000, 0x34000, 0x29000);
  EXPECT_EQ(started.Pixels(), moved.Pixels());
}

TEST(BitmapStretcher, FirstAndLastPixelsStayOnTheSourcesFirstAndLast) {
  Block from(7, 5, 2, 9);
  CBitmapStretcher stretcher;
  stretcher.SetFormat(RgbFormat(2));
  // Where the step is not a whole number of 1/65536, the smoothing copy's
  // last position falls a little short of the last pixel and blends.
  const struct {
    DWORD width, height;
    bool exactSteps;
  } sizes[] = {{13, 9, true}, {4, 3, true}, {7, 5, true}, {19, 14, false}};
  for (const auto& size : sizes) {
    Block to(size.width, size.height, 2);
    // Spreads the way from the first to the last pixel over the gaps of the target: 6 * 65536 / 12
    // = 0x8000 for width 13. For width 19 the division leaves a remainder, and 18 * 21845 = 393210
    // ends 6 short of pixel 6. A width or height of 1 would divide by zero.
    const DWORD xStep = ((7u << 16) - 65536) / (size.width - 1);
    const DWORD yStep = ((5u << 16) - 65536) / (size.height - 1);
    for (Copy copy : {Copy::Nearest, Copy::Smooth}) {
      // The nearest copy rounds that shortfall away; the smoothing copy would stand on pixel 5
      // with weight 31.
      if (copy == Copy::Smooth && !size.exactSteps) continue;
      Stretch(copy, stretcher, to, from, xStep, yStep);
      const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) +
                               (copy == Copy::Nearest ? " nearest" : " smooth");
      EXPECT_EQ(to.Get(0, 0), from.Get(0, 0)) << name;
      EXPECT_EQ(to.Get(size.width - 1, 0), from.Get(6, 0)) << name;
      EXPECT_EQ(to.Get(0, size.height - 1), from.Get(0, 4)) << name;
      EXPECT_EQ(to.Get(size.width - 1, size.height - 1), from.Get(6, 4)) << name;
    }
  }
}

TEST(BitmapStretcher, FormatsWithoutUsableChannelsAreCopiedByNearestPixel) {
  CPixelFormat indexed;
  indexed.SetIndexed(8, nullptr);
  CPixelFormat wide;  // ten bits a channel: values beyond the blend table
  wide.SetMasks(32, 0x3FF00000, 0xFFC00, 0x3FF);
  for (const CPixelFormat& format : {indexed, wide}) {
    const DWORD bytes = format.bitsPerPixel / 8;
    Block from(3, 3, bytes, 4), smooth(5, 5, bytes), nearest(5, 5, bytes);
    CBitmapStretcher stretcher;
    stretcher.SetFormat(format);
    EXPECT_FALSE(stretcher.HasColorChannels());
    // Without usable channels the smoothing copy must give what the nearest copy gives, rather
    // than blend or leave the target zeroed.
    Stretch(Copy::Smooth, stretcher, smooth, from, 0x8000, 0x8000);
    Stretch(Copy::Nearest, stretcher, nearest, from, 0x8000, 0x8000);
    EXPECT_EQ(smooth.Pixels(), nearest.Pixels()) << format.bitsPerPixel << " bits";
  }

  CBitmapStretcher unset;
  Block from(3, 3, 4, 4), to(3, 3, 4);
  Stretch(Copy::Nearest, unset, to, from, 0x10000, 0x10000);
  Stretch(Copy::Smooth, unset, to, from, 0x10000, 0x10000);
  for (DWORD pixel : to.Pixels()) EXPECT_EQ(pixel, 0u) << "a stretcher without a format copies nothing";
}

// The copies' rules written out pixel by pixel, as the model the stretcher's
// row-wise copies must match bit for bit: positions are xStart + j * xStep
// and yStart + i * yStep; blending goes through the weight table
// T[k][v] = floor(v * k / 32), T[33 - k][v] = v - T[k][v] (k = 1 to 16).
struct Model {
  DWORD masks[3];
  DWORD bytes;

  // Shifts mask and value together until the mask's lowest set bit reaches bit 0: with mask 0x7E0
  // the pixel 0x07E0 gives 0x3F. Testing the mask first keeps a mask of 0 from looping for ever.
  DWORD Channel(DWORD pixel, int c) const {
    DWORD mask = masks[c], value = pixel & mask;
    while (mask && !(mask & 1)) mask >>= 1, value >>= 1;
    return value;
  }
  // Bits outside the three masks, such as alpha, come out 0. The values are not masked, so each
  // must fit its channel; a blend never exceeds the larger of its two inputs, which keeps this
  // true.
  DWORD Compose(const DWORD (&values)[3]) const {
    DWORD pixel = 0;
    for (int c = 0; c < 3; ++c) {
      DWORD mask = masks[c], shift = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++shift;
      pixel |= values[c] << shift;
    }
    return pixel;
  }
  // Above 16 the entry is what its partner 33 - k leaves over, so a pair adds up to v exactly: for
  // v = 31, T[16] is 15 and T[17] is 16.
  static DWORD Table(DWORD k, DWORD v) { return k <= 16 ? v * k / 32 : v - v * (33 - k) / 32; }
  // w is the share of b, 1 to 31. The share of a is entry 33 - w, not 32 - w, because that is the
  // partner of w.
  static DWORD Blend(DWORD a, DWORD b, DWORD w) { return Table(33 - w, a) + Table(w, b); }

  DWORD Nearest(Block& from, uint64_t x, uint64_t y) const {
    return from.Get(static_cast<DWORD>((x + 0x8000) >> 16), static_cast<DWORD>((y + 0x8000) >> 16));
  }
  // Blends across in one or two rows, then down between the results. The order counts because
  // shares are rounded: with 0, 2 above 0, 0 and both weights 16, across first gives 1 and then 1,
  // down first gives 1 and then 0.
  DWORD Smooth(Block& from, uint64_t x, uint64_t y) const {
    const DWORD sx = static_cast<DWORD>(x >> 16), sy = static_cast<DWORD>(y >> 16);
    const DWORD xw = (x & 0xFFFF) >> 11, yw = (y & 0xFFFF) >> 11;
    // Copies the whole pixel, so here the bits outside the masks survive.
    if (xw == 0 && yw == 0) return from.Get(sx, sy);
    DWORD values[3];
    for (int c = 0; c < 3; ++c) {
      auto across = [&](DWORD row) {
        const DWORD left = Channel(from.Get(sx, row), c);
        // The right neighbour is read only if it has a weight, and so is the lower row below. A
        // position exactly on the last pixel needs nothing beyond it.
        return xw ? Blend(left, Channel(from.Get(sx + 1, row), c), xw) : left;
      };
      values[c] = yw ? Blend(across(sy), across(sy + 1), yw) : across(sy);
    }
    return Compose(values);
  }
};

TEST(BitmapStretcher, RowWiseCopiesMatchThePixelByPixelRules) {
  const struct {
    const char* name;
    DWORD bits, red, green, blue, alpha;
  } formats[] = {
      {"8-bit 3-3-2", 8, 0xE0, 0x1C, 0x03, 0},
      {"16-bit 5-6-5", 16, 0xF800, 0x7E0, 0x1F, 0},
      {"16-bit 5-5-5 with a spare bit", 16, 0x7C00, 0x3E0, 0x1F, 0},
      {"24-bit", 24, 0xFF0000, 0xFF00, 0xFF, 0},
      {"32-bit with alpha", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {"32-bit channels in the top bytes", 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
      {"32-bit 5-6-5 in the low half", 32, 0xF800, 0x7E0, 0x1F, 0},
  };
  // Each shape forces a pattern of positions. With row step 0x0600 from 0x8000, rows 0 and 1 lie
  // at 0x8000 and 0x8600, both weight 16, so target rows repeat. Step 0x20000 from 0x07FF keeps
  // the fraction at 0x07FF, weight 0, so nothing is blended.
  const struct {
    const char* name;
    DWORD width, height, xStep, yStep, xStart, yStart;
    bool pairedRows;  // source rows 2k and 2k + 1 equal, as in flat areas
  } shapes[] = {
      {"unscaled", 37, 5, 0x10000, 0x10000, 0, 0, false},
      {"unscaled from a fraction", 37, 5, 0x10000, 0x10000, 0x9000, 0x0800, false},
      {"enlarged three times", 61, 19, 0x5555, 0x5555, 0, 0, false},
      {"enlarged forty times (rows repeat)", 45, 90, 0x0666, 0x0600, 0x0123, 0x8000, false},
      {"enlarged, equal rows between others", 29, 40, 0x4000, 0x2800, 0x0800, 0x1000, true},
      {"reduced", 33, 11, 0x3A000, 0x2C000, 0x7FFF, 0x1000, false},
      {"whole steps, fractions below 1/32", 17, 7, 0x20000, 0x10000, 0x07FF, 0x0400, false},
      {"one row again and again", 40, 6, 0x0C00, 0, 0x4000, 0x6000, false},
      {"one column", 1, 9, 0x8000, 0x3333, 0, 0xF000, false},
      {"a vector and one pixel", 9, 3, 0xF000, 0x11000, 0x8800, 0, false},
  };
  for (const auto& format : formats) {
    CPixelFormat pixelFormat;
    pixelFormat.SetMasks(format.bits, format.red, format.green, format.blue, format.alpha);
    CBitmapStretcher stretcher;
    stretcher.SetFormat(pixelFormat);
    const Model model{{format.red, format.green, format.blue}, format.bits / 8};
    for (const auto& shape : shapes) {
      const uint64_t lastX = shape.xStart + uint64_t{shape.width - 1} * shape.xStep;
      const uint64_t lastY = shape.yStart + uint64_t{shape.height - 1} * shape.yStep;
      // The highest index is the rounded last position plus 1. The nearest copy reads up to the
      // rounded position and the smoothing copy up to the floor plus 1, which is no higher, so
      // both stay inside.
      Block from(static_cast<DWORD>((lastX + 0x8000) >> 16) + 2, static_cast<DWORD>((lastY + 0x8000) >> 16) + 2,
                 model.bytes, 11);
      if (shape.pairedRows)
        for (DWORD r = 0; r + 1 < from.height; r += 2) std::copy_n(from.Row(r), from.pitch, from.Row(r + 1));
      for (Copy copy : {Copy::Nearest, Copy::Smooth}) {
        const std::string name = std::string(format.name) + ", " + shape.name +
                                 (copy == Copy::Nearest ? ", nearest" : ", smooth");
        // Rows top-down, and bottom-up on both sides; the padding after
        // each row stays as it was.
        for (bool bottomUp : {false, true}) {
          // The target starts with random bytes and the expected block is copied from it before
          // the stretch. Comparing whole pitches then also shows a write into the padding.
          Block to(shape.width, shape.height, model.bytes, 5);
          Block wanted = to;
          for (DWORD i = 0; i < shape.height; ++i)
            for (DWORD j = 0; j < shape.width; ++j) {
              const uint64_t x = shape.xStart + uint64_t{j} * shape.xStep;
              const uint64_t y = shape.yStart + uint64_t{i} * shape.yStep;
              wanted.Set(j, i, copy == Copy::Nearest ? model.Nearest(from, x, y) : model.Smooth(from, x, y));
            }
          if (bottomUp) {
            // The same picture stored the other way up: row r at height - 1 - r.
            Block flippedFrom(from.width, from.height, model.bytes), flippedTo(to.width, to.height, model.bytes);
            for (DWORD r = 0; r < from.height; ++r)
              std::copy_n(from.Row(r), from.pitch, flippedFrom.Row(from.height - 1 - r));
            for (DWORD r = 0; r < to.height; ++r) std::copy_n(to.Row(r), to.pitch, flippedTo.Row(to.height - 1 - r));
            // The last rows in memory hold the top of the picture, so the copy starts there and
            // steps back through memory.
            if (copy == Copy::Nearest)
              stretcher.StretchNearest(flippedTo.Row(to.height - 1), -flippedTo.pitch, static_cast<INT>(to.width),
                                       static_cast<INT>(to.height), flippedFrom.Row(from.height - 1),
                                       -flippedFrom.pitch, shape.xStep, shape.yStep, shape.xStart, shape.yStart);
            else
              stretcher.StretchSmooth(flippedTo.Row(to.height - 1), -flippedTo.pitch, static_cast<INT>(to.width),
                                      static_cast<INT>(to.height), flippedFrom.Row(from.height - 1),
                                      -flippedFrom.pitch, shape.xStep, shape.yStep, shape.xStart, shape.yStart);
            for (DWORD r = 0; r < to.height; ++r)
              ASSERT_TRUE(std::equal(wanted.Row(r), wanted.Row(r) + to.pitch, flippedTo.Row(to.height - 1 - r)))
                  << name << ", bottom-up, row " << r;
          } else {
            Stretch(copy, stretcher, to, from, shape.xStep, shape.yStep, shape.xStart, shape.yStart);
            for (DWORD r = 0; r < to.height; ++r)
              ASSERT_TRUE(std::equal(wanted.Row(r), wanted.Row(r) + to.pitch, to.Row(r))) << name << ", row " << r;
          }
        }
      }
    }
  }
}

}  // namespace
