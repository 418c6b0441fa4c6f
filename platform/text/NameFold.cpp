/*
 * Upper-cases a name one character at a time. ASCII letters are converted directly; other
 * characters are decoded, mapped through one process-wide locale object and encoded again. Bytes
 * that do not decode pass through unchanged, so malformed names still get a folded form.
 */
#include "NameFold.h"

#include <locale.h>
#include <wctype.h>

#include "platform/text/Utf8Decode.h"

namespace twl {
namespace {

// The case mapping of the UTF-8 locale, whatever locale the program set:
// names must compare the same way in every process that shares them.
locale_t UnicodeLocale() {
  // Created on the first call and kept from then on; a failed creation is kept too, as null, and
  // not retried.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

void AppendUtf8(std::string& out, char32_t value) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

char32_t UpperCase(char32_t value) {
  locale_t locale = UnicodeLocale();
  // Without the locale, characters beyond ASCII keep their case.
  if (!locale) return value >= 'a' && value <= 'z' ? value - 32 : value;
  char32_t upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(value), locale));
  // A result past 0x10FFFF or among the surrogates has no valid UTF-8 form, so the character stays
  // as it was.
  return upper <= 0x10FFFF && !(upper >= 0xD800 && upper <= 0xDFFF) ? upper : value;
}

}  // namespace

std::string FoldName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  while (!name.empty()) {
    unsigned char first = static_cast<unsigned char>(name[0]);
    if (first < 0x80) {
      folded += static_cast<char>(first >= 'a' && first <= 'z' ? first - 32 : first);
      name.remove_prefix(1);
      continue;
    }
    char32_t codePoint = 0;
    size_t length = DecodeUtf8(name, codePoint);
    if (length == 0) {
      // Only one byte is taken, so decoding resumes at the very next one.
      folded += static_cast<char>(first);
      name.remove_prefix(1);
      continue;
    }
    AppendUtf8(folded, UpperCase(codePoint));
    name.remove_prefix(length);
  }
  return folded;
}

}  // namespace twl
