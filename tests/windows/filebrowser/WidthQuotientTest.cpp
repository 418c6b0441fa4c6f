/*
 * Checks that a ratio encoded into eight bytes decodes to the same number, and that a stored value
 * of another length, or one holding NaN, infinity, zero or a negative number, decodes to 0.5
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "windows/filebrowser/WidthQuotient.h"

namespace {

TEST(FileBrowserWidthQuotient, OnlyEightBytesOfAFinitePositiveValueCount) {
  struct Case {
    const char* name;
    std::vector<BYTE> stored;
    double expected;
  };
  const Case cases[] = {
      {"a stored ratio comes back", EncodeWidthQuotient(0.75), 0.75},
      {"NaN is missing", EncodeWidthQuotient(std::numeric_limits<double>::quiet_NaN()), 0.5},
      {"infinity is missing", EncodeWidthQuotient(std::numeric_limits<double>::infinity()), 0.5},
      {"zero is missing", EncodeWidthQuotient(0.0), 0.5},
      {"a negative ratio is missing", EncodeWidthQuotient(-2.0), 0.5},
      {"seven bytes are missing", {0, 0, 0, 0, 0, 0, 0xF0}, 0.5},
      {"nine bytes are missing", {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0}, 0.5},
      {"nothing is missing", {}, 0.5},
  };
  // Exact comparison works here because 0.75 and 0.5 are both binary fractions that a double holds
  // without rounding.
  for (const Case& c : cases) EXPECT_EQ(DecodeWidthQuotient(c.stored), c.expected) << c.name;
  // Little-endian IEEE 754: 1.0 is 00 .. 00 F0 3F.
  EXPECT_EQ(EncodeWidthQuotient(1.0), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

}  // namespace
