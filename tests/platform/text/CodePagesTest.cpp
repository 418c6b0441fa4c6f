// MultiByteToWideChar / WideCharToMultiByte for UTF-8 and Windows-1252.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts with a size query first, as callers do; the error as a string
// of digits when either call fails.
std::u16string ToWide(UINT codePage, const std::string& text, DWORD flags = 0, DWORD* error = nullptr) {
  // The length is passed explicitly, so no terminating NUL is counted or written. Empty text gives
  // a length of 0, which the call refuses, and so takes the failure path.
  int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
  // Read at once, before another call can replace the thread's last error. Success stores 0, so a
  // caller may reuse one variable for several conversions.
  if (error) *error = needed ? 0 : GetLastError();
  if (needed == 0) return u"";
  // Units the second call fails to write stay '#' and show up when the caller compares the text.
  std::u16string wide(needed, u'#');
  int written = MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), needed);
  EXPECT_EQ(written, needed);
  return wide;
}

// The way back, again with a size query first. A failure is returned as text such as "<error 87>",
// so a failed comparison prints the code. Both calls get defaultChar and usedDefault, since a
// replacement can change the size as well as the flag.
std::string ToBytes(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr,
                    const char* defaultChar = nullptr) {
  int length = static_cast<int>(wide.size());
  int needed = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, defaultChar, usedDefault);
  if (needed == 0) return "<error " + std::to_string(GetLastError()) + ">";
  std::string text(needed, '#');
  int written = WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), needed, defaultChar, usedDefault);
  EXPECT_EQ(written, needed);
  return text;
}

}  // namespace

TEST(CodePages, BytesToWide) {
  struct Row {
    const char* what;
    UINT codePage;
    std::string bytes;
    std::u16string wide;
  };
  // CP_ACP behaves as UTF-8 in these rows: C3 A9 gives one character there and two under CP_1252.
  // Bytes that form no valid UTF-8 are read one at a time as Windows-1252, so ED A0 80 becomes
  // U+00ED, U+00A0 and U+20AC. For the surrogate pair, U+1F3B5 less 0x10000 is 0xF3B5: its upper
  // bits, 0x3C, give D83C and its lower ten, 0x3B5, give DFB5.
  const Row rows[] = {
      {"ASCII", CP_UTF8, "Tunewell", u"Tunewell"},
      {"ASCII through CP_ACP", CP_ACP, "abc", u"abc"},
      {"UTF-8 two and three bytes", CP_ACP, "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
      {"four bytes: a surrogate pair", CP_UTF8, "\xF0\x9F\x8E\xB5!", u"\xD83C\xDFB5!"},
      {"invalid byte read as 1252", CP_UTF8, "caf\xE9", u"caf\u00E9"},
      {"1252's own range of 0x80..0x9F", CP_ACP, "\x80\x93x\x94", u"\u20AC\u201Cx\u201D"},
      {"a truncated sequence byte by byte", CP_UTF8, "\xE2\x82", u"\u00E2\u201A"},
      {"an overlong encoding", CP_UTF8, "\xC0\xAF", u"\u00C0\u00AF"},
      {"an encoded surrogate", CP_UTF8, "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
      {"code page 1252", CP_1252, "\x80\xE9\xC3\xA9", u"\u20AC\u00E9\u00C3\u00A9"},
      {"1252's unassigned bytes", CP_1252, "\x81\x8D", u"\u0081\u008D"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToWide(row.codePage, row.bytes), row.wide) << row.what;
  }
}

TEST(CodePages, WideToBytes) {
  struct Row {
    const char* what;
    UINT codePage;
    std::u16string wide;
    std::string bytes;
    BOOL usedDefault;
  };
  // A lone surrogate becomes U+FFFD, the bytes EF BF BD, and counts as a use of the default.
  // Windows-1252 has no place for a pair, and each of its two units gives its own '?'.
  const Row rows[] = {
      {"ASCII", CP_UTF8, u"abc", "abc", FALSE},
      {"two and three bytes", CP_ACP, u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC", FALSE},
      {"a surrogate pair", CP_UTF8, u"\xD83C\xDFB5", "\xF0\x9F\x8E\xB5", FALSE},
      {"an unpaired high surrogate", CP_UTF8, std::u16string(u"\xD83Cx"), "\xEF\xBF\xBDx", TRUE},
      {"an unpaired low surrogate", CP_UTF8, std::u16string(u"\xDFB5"), "\xEF\xBF\xBD", TRUE},
      {"1252", CP_1252, u"\u20AC\u00E9\u201C", "\x80\xE9\x93", FALSE},
      {"outside 1252", CP_1252, u"a\u0100b", "a?b", TRUE},
      {"a pair in 1252", CP_1252, u"\xD83C\xDFB5", "??", TRUE},
  };
  for (const Row& row : rows) {
    // Neither TRUE nor FALSE, so a call that never writes the flag fails in every row.
    BOOL usedDefault = 7;
    EXPECT_EQ(ToBytes(row.codePage, row.wide, &usedDefault), row.bytes) << row.what;
    EXPECT_EQ(usedDefault, row.usedDefault) << row.what;
  }
  // The caller's own character takes the place of '?', and a null flag pointer is accepted.
  EXPECT_EQ(ToBytes(CP_1252, u"\u0100", nullptr, "#"), "#");
}

TEST(CodePages, TerminatedTextCountsTheNul) {
  // A length of -1 means up to and including the NUL: five characters and the NUL make 6 units. On
  // the way back é takes two bytes, which makes 7.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9llo", -1, nullptr, 0), 6);
  WCHAR wide[6];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xC3\xA9llo", -1, wide, 6), 6);
  EXPECT_EQ(std::u16string(wide), u"h\u00E9llo");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
  char bytes[7];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes, 7, nullptr, nullptr), 7);
  EXPECT_STREQ(bytes, "h\xC3\xA9llo");
}

TEST(CodePages, TooSmallBuffersFail) {
  WCHAR wide[4];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcde", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A surrogate pair does not go in half.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\xF0\x9F\x8E\xB5", 6, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Two letters and a pair are 4 units, an exact fit; three units above had room for only half the
  // pair.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab\xF0\x9F\x8E\xB5", 6, wide, 4), 4);

  char bytes[4];
  // Nor does a multi-byte character.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab\u20AC", 3, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // One byte and the three of U+20AC fill the buffer exactly, where "ab" before it needed five.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\u20AC", 2, bytes, 4, nullptr, nullptr), 4);
}

// Runs of ASCII between other characters, in buffers of exactly the room
// the text takes and of one unit less, both ways.
TEST(CodePages, AsciiRunsFillABufferExactlyOrFail) {
  const struct {
    const char* bytes;
    std::u16string wide;
  } rows[] = {
      {"plain ascii name.mp3", u"plain ascii name.mp3"},
      {"caf\xC3\xA9 and more text", u"caf\u00E9 and more text"},
      {"\xE2\x82\xAC at the start", u"\u20AC at the start"},
      {"at the end \xF0\x9F\x8E\xB5", u"at the end \U0001F3B5"},
  };
  for (const auto& row : rows) {
    // The extra unit is the NUL that a length of -1 includes. The last row takes 11 + 2 + 1 = 14
    // units and, further down, 11 + 4 + 1 = 16 bytes.
    const int units = static_cast<int>(row.wide.size()) + 1;
    // One unit more than the call is told of: the 0x7777 left in it shows that nothing was written
    // past the room.
    std::vector<WCHAR> wide(static_cast<size_t>(units) + 1, 0x7777);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, row.bytes, -1, nullptr, 0), units) << row.bytes;
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, row.bytes, -1, wide.data(), units), units) << row.bytes;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.data())), row.wide) << row.bytes;
    EXPECT_EQ(wide[static_cast<size_t>(units)], 0x7777) << row.bytes << ": nothing past the room";
    // One unit less leaves no place for the NUL, and that alone must fail the call. It runs after
    // the checks of the contents, so what a failed call leaves in the buffer does not matter.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, row.bytes, -1, wide.data(), units - 1), 0) << row.bytes;

    const auto* from = reinterpret_cast<LPCWSTR>(row.wide.c_str());
    const int size = static_cast<int>(std::strlen(row.bytes)) + 1;
    std::string bytes(static_cast<size_t>(size) + 1, 'z');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, from, -1, nullptr, 0, nullptr, nullptr), size) << row.bytes;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, from, -1, bytes.data(), size, nullptr, nullptr), size) << row.bytes;
    EXPECT_STREQ(bytes.c_str(), row.bytes);
    EXPECT_EQ(bytes[static_cast<size_t>(size)], 'z') << row.bytes << ": nothing past the room";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, from, -1, bytes.data(), size - 1, nullptr, nullptr), 0) << row.bytes;
  }
}

TEST(CodePages, StrictModeRefusesInvalidBytes) {
  DWORD error = 0;
  // The same bytes convert without the flag, through the Windows-1252 reading; with it the whole
  // call fails instead.
  EXPECT_EQ(ToWide(CP_UTF8, "caf\xE9", MB_ERR_INVALID_CHARS, &error), u"");
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(ToWide(CP_UTF8, "caf\xC3\xA9", MB_ERR_INVALID_CHARS, &error), u"caf\u00E9");
  EXPECT_EQ(error, 0u);
  char bytes[8];
  // The other direction has its own flag: a lone surrogate is refused rather than replaced by
  // U+FFFD.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xD800", 1, bytes, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePages, BadArguments) {
  WCHAR wide[4];
  // A length of 0 is an error, not an empty conversion. The two calls further down fail for a code
  // page that is not supported and for a null source.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", 3, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, Every1252ByteRoundTrips) {
  // Starts at 1, leaving out the zero byte. Unassigned bytes come back too: 0x81 goes to U+0081
  // and returns as 0x81.
  for (int byte = 1; byte < 256; ++byte) {
    std::string one(1, static_cast<char>(byte));
    std::u16string wide = ToWide(CP_1252, one);
    ASSERT_EQ(wide.size(), 1u) << byte;
    // Starts as TRUE, so finding FALSE afterwards proves that the conversion cleared it.
    BOOL usedDefault = TRUE;
    EXPECT_EQ(ToBytes(CP_1252, wide, &usedDefault), one) << byte;
    EXPECT_FALSE(usedDefault) << byte;
  }
}
