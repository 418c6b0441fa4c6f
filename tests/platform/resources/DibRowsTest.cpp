// A picture's rows read whole give the colours its pixels give one by one,
// at every depth and with the usual and unusual channel masks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/resources/DibFormat.h"

namespace {

using twl::resources::Dib;

TEST(DibRows, ARowReadsAsItsPixels) {
  struct Case {
    uint16_t bitCount;
    uint32_t masks[3];
  };
  const Case cases[] = {
      {1, {}},
      {4, {}},
      {8, {}},
      {24, {}},
      {16, {0x7C00, 0x03E0, 0x001F}},
      {16, {0xF800, 0x07E0, 0x001F}},
      {32, {0xFF0000, 0xFF00, 0xFF}},
      {32, {0x3FF00000, 0x000FFC00, 0x000003FF}},
      {32, {0xFF, 0xFF00, 0xFF0000}},
  };
  std::mt19937 random(7);
  for (const Case& kind : cases) {
    SCOPED_TRACE(testing::Message() << kind.bitCount << " bits, red mask " << std::hex << kind.masks[0]);
    Dib dib;
    dib.width = 37;  // rows that end inside a byte at the small depths
    dib.height = 3;
    dib.bitCount = kind.bitCount;
    std::copy(std::begin(kind.masks), std::end(kind.masks), dib.masks);
    if (kind.bitCount <= 8) {
      dib.colors.resize(size_t{1} << kind.bitCount);
      for (uint32_t& colour : dib.colors) colour = random() & 0xFFFFFF;
    }
    dib.stride = (static_cast<uint32_t>(dib.width) * kind.bitCount + 31) / 32 * 4;
    dib.bits.resize(size_t{dib.stride} * dib.height);
    for (uint8_t& byte : dib.bits) byte = static_cast<uint8_t>(random());
    std::vector<uint32_t> row(static_cast<size_t>(dib.width));
    for (int32_t y = 0; y < dib.height; ++y) {
      dib.Row(y, row.data());
      for (int32_t x = 0; x < dib.width; ++x) ASSERT_EQ(row[static_cast<size_t>(x)], dib.Pixel(x, y)) << x << "," << y;
    }
  }
}

}  // namespace
