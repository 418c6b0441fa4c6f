/*
 * Turns typed text into whole seconds in one pass, skipping blanks on both sides.
 */
#include "plugins/pictolan/DisplayTimeText.h"

namespace pictolan {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<DWORD> ParseDisplaySeconds(const char* text) {
  if (!text) return std::nullopt;
  const char* at = text;
  while (IsBlank(*at)) ++at;
  if (!IsDigit(*at)) return std::nullopt;
  uint64_t value = 0;
  for (; IsDigit(*at); ++at) {
    value = value * 10 + static_cast<uint64_t>(*at - '0');
    // Tested after each digit, so value cannot overflow however long the text is; 4294968 fails at
    // its last digit.
    if (value > kLargestDisplaySeconds) return std::nullopt;
  }
  while (IsBlank(*at)) ++at;
  if (*at != '\0') return std::nullopt;
  return static_cast<DWORD>(value);
}

}  // namespace pictolan
