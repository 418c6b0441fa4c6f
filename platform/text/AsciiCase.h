// Comparing and lowering text without regard to ASCII case: names of
// files, schemes, verbs, classes and keys, where only A-Z and a-z are the
// same letter in two cases and every other byte (UTF-8 included) stands
// for itself. No locale is consulted, so every process and thread agrees.
// Texts are byte ranges: an empty one is a prefix and a suffix of every
// text, and equal only to another empty one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace twl {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = LowerAscii(c);
  return lowered;
}

// Below zero, zero or above zero as `a` sorts before, with or after `b`,
// comparing lowered bytes as unsigned values; a text sorts after its
// prefixes.
constexpr int CompareIgnoringCase(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const int left = static_cast<unsigned char>(LowerAscii(a[i]));
    const int right = static_cast<unsigned char>(LowerAscii(b[i]));
    if (left != right) return left - right;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace twl
