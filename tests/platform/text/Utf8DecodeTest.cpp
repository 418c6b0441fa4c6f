// Reading one UTF-8 character: only the shortest encoding of a scalar value
// is accepted, whatever the bytes around it; a whole text is valid when all
// its characters are, wherever a bad one lies among ASCII words.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8Decode.h"

namespace {

// The length covers the first character alone, so "A rest" gives 1. Where it is 0, codePoint is
// not used by the check.
struct DecodeCase {
  const char* name;
  std::string bytes;
  size_t length;  // 0: invalid
  char32_t codePoint;
};

TEST(Utf8Decode, AcceptsOnlyShortestEncodingsOfScalarValues) {
  // The boundary rows stand on both sides of each limit. C2 80 is 0x80, the first value that needs
  // two bytes; C1 BF would be 0x7F, which fits in one, and is refused. Likewise E0 9F BF would be
  // 0x7FF, F0 8F BF BF would be 0xFFFF, and F4 90 80 80 would be 0x110000, just above the largest.
  const DecodeCase cases[] = {
      {"empty", "", 0, 0},
      {"ASCII", "A rest", 1, U'A'},
      {"zero byte", std::string(1, '\0'), 1, 0},
      {"two bytes", "\xC3\xA9", 2, 0xE9},
      {"three bytes", "\xE2\x82\xAC!", 3, 0x20AC},
      {"four bytes", "\xF0\x9F\x8E\xB5", 4, 0x1F3B5},
      {"smallest two", "\xC2\x80", 2, 0x80},
      {"smallest three", "\xE0\xA0\x80", 3, 0x800},
      {"smallest four", "\xF0\x90\x80\x80", 4, 0x10000},
      {"largest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"last before surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"first after surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"overlong two (C0)", "\xC0\x80", 0, 0},
      {"overlong two (C1)", "\xC1\xBF", 0, 0},
      {"overlong three", "\xE0\x9F\xBF", 0, 0},
      {"overlong four", "\xF0\x8F\xBF\xBF", 0, 0},
      {"first surrogate", "\xED\xA0\x80", 0, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, 0},
      {"above the largest", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF", 0, 0},
      {"stray continuation", "\x80", 0, 0},
      {"cut two", "\xC3", 0, 0},
      {"cut three", "\xE2\x82", 0, 0},
      {"cut four", "\xF0\x9F\x8E", 0, 0},
      {"ASCII where a continuation belongs", "\xE2\x28\xA1", 0, 0},
      {"lead where a continuation belongs", "\xC3\xC3\xA9", 0, 0},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Lies outside the range of code points, so no decoded character can be mistaken for an
    // untouched value.
    char32_t codePoint = 0xFFFFFFFF;
    EXPECT_EQ(twl::DecodeUtf8(c.bytes, codePoint), c.length);
    EXPECT_EQ(codePoint, c.length ? c.codePoint : 0xFFFFFFFF) << "an invalid start leaves the value alone";
  }
}

TEST(Utf8Decode, WholeTextIsValidOnlyWhenEveryCharacterIs) {
  const std::string ascii = "0123456789abcdefghijklmnopqrstuvwxyz";  // more than four words
  struct TextCase {
    const char* name;
    std::string text;
    bool valid;
  };
  // With words of eight bytes, the 36 letters and digits make four words and a tail of four. Seven
  // of them before E2 82 AC put that character at offsets 7 to 9, across the first word's end.
  // Sixteen and an "x" put the stray 80 at offset 17, in the third word. The bad bytes come early,
  // late and between ASCII, so stopping the check after a clean run would fail a row.
  const TextCase cases[] = {
      {"empty", "", true},
      {"ASCII, words and a tail", ascii, true},
      {"characters of every length", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z", true},
      {"a character across a word's end", ascii.substr(0, 7) + "\xE2\x82\xAC" + ascii, true},
      {"stray byte in the first word", "ab\xFF" + ascii, false},
      {"stray byte after whole words", ascii + "\xFF", false},
      {"stray byte in a later word", ascii.substr(0, 16) + "x\x80" + ascii, false},
      {"surrogate among ASCII", ascii.substr(0, 9) + "\xED\xA0\x80" + ascii, false},
      {"overlong among ASCII", ascii + "\xC0\xAF" + ascii, false},
      {"cut short at the end", ascii + "\xF0\x9F\x8E", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(twl::IsValidUtf8(c.text), c.valid);
  }
}

}  // namespace
