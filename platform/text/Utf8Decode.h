// Reading UTF-8 text, one character at a time or whole. Only the shortest encoding of a scalar value
// counts: overlong forms (leads C0, C1 and the short values behind E0 and
// F0), surrogates (D800-DFFF), values above 10FFFF, stray continuation
// bytes, leads F5-FF and sequences cut short by the end of the text are
// all invalid, so that no two byte strings decode to the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace twl {

// The length (1 to 4) of the character at the start of `text`, its value
// in `codePoint`; 0 when the text is empty or does not start with a valid
// character (`codePoint` is then left as it was).
constexpr size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || length > text.size()) return 0;
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

// Whether the whole text is characters DecodeUtf8 accepts: such text goes
// to UTF-16 and back unchanged. ASCII is taken a word at a time.
inline bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!(word & 0x8080808080808080ull)) {
        i += sizeof word;
        continue;
      }
    }
    char32_t codePoint = 0;
    const size_t length = DecodeUtf8(text.substr(i), codePoint);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace twl
