/*
 * Reads a pair of weights such as "1 , 0.5" strictly: one comma, blanks allowed around each
 * number, and nothing else. The results are written only once the whole text has proved good, so a
 * failure leaves the caller's values alone.
 */
#include "display/layout/LayoutWeights.h"

#include <charconv>
#include <cmath>

namespace {

bool IsWeightBlank(char c) { return c == ' ' || c == '\t'; }

void SkipWeightBlanks(std::string_view text, size_t& position) {
  while (position < text.size() && IsWeightBlank(text[position])) ++position;
}

// Decimal digits with at most one '.', neither empty nor a lone '.'.
bool ReadNumber(std::string_view token, double& value) {
  size_t digits = 0;
  size_t points = 0;
  bool wholePartNonZero = false;
  for (char c : token) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (points == 0 && c != '0') wholePartNonZero = true;
    } else {
      // Keeps out signs, exponents and "inf", some of which from_chars would accept.
      return false;
    }
  }
  if (digits == 0 || points > 1) return false;
  // Locale-independent; only hundreds of digits can leave the range, and
  // then the number is as large (or small) as a double goes.
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars leaves the value untouched here, so it is set by hand: infinity if the whole part
  // has a nonzero digit, else 0.
  if (error == std::errc::result_out_of_range)
    value = wholePartNonZero ? HUGE_VAL : 0.0;
  else if (error != std::errc() || end != token.data() + token.size())
    return false;
  return true;
}

}  // namespace

bool ParseLayoutWeights(std::string_view text, double& horizontal, double& vertical) {
  size_t position = 0;
  SkipWeightBlanks(text, position);
  size_t start = position;
  while (position < text.size() && text[position] != ',' && !IsWeightBlank(text[position])) ++position;
  double first = 0;
  if (!ReadNumber(text.substr(start, position - start), first)) return false;
  SkipWeightBlanks(text, position);
  // "1 2" fails here, at the 2.
  if (position == text.size() || text[position] != ',') return false;
  ++position;
  SkipWeightBlanks(text, position);
  // This token may contain a comma: "1,2,3" yields "2,3", which ReadNumber refuses.
  start = position;
  while (position < text.size() && !IsWeightBlank(text[position])) ++position;
  double second = 0;
  if (!ReadNumber(text.substr(start, position - start), second)) return false;
  SkipWeightBlanks(text, position);
  if (position != text.size()) return false;
  horizontal = first;
  vertical = second;
  return true;
}
