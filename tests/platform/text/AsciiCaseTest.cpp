// The layer's case-insensitive text helpers: only ASCII letters fold, every
// other byte (UTF-8 and Latin-1 included) stands for itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/AsciiCase.h"

namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

struct PairCase {
  std::string a;
  std::string b;
  int order;    // sign of CompareIgnoringCase(a, b)
  bool starts;  // a starts with b
  bool ends;    // a ends with b
};

TEST(AsciiCase, ComparesStartsAndEndsWithOnlyAsciiLettersFolded) {
  const PairCase cases[] = {
      {"", "", 0, true, true},
      {"abc", "", 1, true, true},
      {"", "abc", -1, false, false},
      {"File://Music", "file://", 1, true, false},
      {"SONG.MP3", ".mp3", 1, false, true},
      {"song.mp3", "SONG.MP3", 0, true, true},
      {"a", "B", -1, false, false},
      {"[", "a", -1, false, false},  // '[' sorts between 'Z' and 'a': letters fold down, not up
      {"_", "A", -1, false, false},
      {"\xC3\x84", "\xC3\xA4", -1, false, false},  // Ä and ä differ: not ASCII
      {"\xC9", "\xE9", -1, false, false},          // Latin-1 letters differ too
      {"\xFF", "a", 1, false, false},              // bytes compare unsigned
      {"ab", "abc", -1, false, false},
      {std::string("a\0b", 3), std::string("A\0B", 3), 0, true, true},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
    EXPECT_EQ(Sign(twl::CompareIgnoringCase(c.a, c.b)), c.order);
    EXPECT_EQ(Sign(twl::CompareIgnoringCase(c.b, c.a)), -c.order);
    EXPECT_EQ(twl::EqualsIgnoringCase(c.a, c.b), c.order == 0);
    EXPECT_EQ(twl::StartsWithIgnoringCase(c.a, c.b), c.starts);
    EXPECT_EQ(twl::EndsWithIgnoringCase(c.a, c.b), c.ends);
  }
}

TEST(AsciiCase, LowersOnlyAsciiCapitals) {
  EXPECT_EQ(twl::LowerAscii("AZaz09@[`{"), "azaz09@[`{");
  EXPECT_EQ(twl::LowerAscii("\xC3\x84\xC9X"), "\xC3\x84\xC9x");
  EXPECT_EQ(twl::LowerAscii(""), "");
  EXPECT_EQ(twl::LowerAscii('Q'), 'q');
  EXPECT_EQ(twl::LowerAscii('\xC4'), '\xC4');
}

}  // namespace
