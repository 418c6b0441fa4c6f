/*
 * Cuts a value text into words, characters and numbers with one cursor that moves from the start
 * of the text to its end. The item code calls the steps in the order its syntax needs, and each
 * step goes on where the one before it stopped. ReadInteger is built from SkipBlanks, Take and
 * ReadDigits, which itself rests on ReadDigitsUpTo. The scanner holds bare pointers into the text
 * it was made from, so that text must outlive it and stay unchanged.
 */
#include "foundation/ini/IniValueScanner.h"

#include <cstdint>

#include "foundation/runtime/AsciiCase.h"

namespace {

// The two limits differ by one because a signed 32-bit integer reaches -2147483648 but only
// 2147483647.
constexpr DWORD kLargestPositive = 0x7FFFFFFF;
constexpr DWORD kLargestNegative = 0x80000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char lower = LowerAscii(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

}  // namespace

bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

void CIniValueScanner::SkipBlanks() {
  while (m_Position != m_End && IsIniBlank(*m_Position)) ++m_Position;
}

bool CIniValueScanner::OnlyBlanksLeft() {
  SkipBlanks();
  return AtEnd();
}

bool CIniValueScanner::Take(char wanted) {
  if (AtEnd() || *m_Position != wanted) return false;
  ++m_Position;
  return true;
}

// Compares with a cursor of its own and moves the member only after the whole word has matched, so
// a caller can try one word after another from the same place. What follows the word is not
// checked: "on" also matches the start of "only".
bool CIniValueScanner::TakeWordNoCase(const char* word) {
  const char* position = m_Position;
  for (; *word; ++word, ++position) {
    if (position == m_End || LowerAscii(*position) != LowerAscii(*word)) return false;
  }
  m_Position = position;
  return true;
}

// On success the cursor stands after the last digit. A number over the limit is also consumed to
// its last digit, but `value` is then left untouched.
bool CIniValueScanner::ReadDigitsUpTo(DWORD& value, DWORD limit, bool& tooBig) {
  tooBig = false;
  if (AtEnd() || !IsDigit(*m_Position)) return false;
  uint64_t number = 0;
  for (; m_Position != m_End && IsDigit(*m_Position); ++m_Position) {
    // Saturates: a long run of digits stays too big instead of wrapping.
    if (number <= limit) number = number * 10 + static_cast<uint64_t>(*m_Position - '0');
  }
  if (number > limit) {
    tooBig = true;
    return false;
  }
  value = static_cast<DWORD>(number);
  return true;
}

bool CIniValueScanner::ReadDigits(DWORD& value, DWORD limit) {
  bool tooBig = false;
  return ReadDigitsUpTo(value, limit, tooBig);
}

bool CIniValueScanner::ReadInteger(bool allowMinus, INT& value, bool* negative) {
  SkipBlanks();
  const bool minus = allowMinus && Take('-');
  if (minus) SkipBlanks();
  DWORD magnitude = 0;
  if (!ReadDigits(magnitude, minus ? kLargestNegative : kLargestPositive)) return false;
  SkipBlanks();
  // Negated in 64 bits, because the magnitude 2147483648 has no positive counterpart in an INT.
  value = minus ? static_cast<INT>(-static_cast<int64_t>(magnitude)) : static_cast<INT>(magnitude);
  if (negative) *negative = minus;
  return true;
}

bool CIniValueScanner::ReadDigitText(CStr& digits) {
  const char* start = m_Position;
  while (m_Position != m_End && IsDigit(*m_Position)) ++m_Position;
  if (m_Position == start) return false;
  digits = CStr(start, static_cast<size_t>(m_Position - start));
  return true;
}

bool CIniValueScanner::ReadHex(size_t count, DWORD& value) {
  DWORD number = 0;
  for (size_t i = 0; i < count; ++i) {
    if (AtEnd()) return false;
    const int digit = HexValue(*m_Position);
    if (digit < 0) return false;
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    number = number << 4 | static_cast<DWORD>(digit);
    ++m_Position;
  }
  value = number;
  return true;
}

CStr CIniValueScanner::TakeUntil(char stop) {
  const char* start = m_Position;
  while (m_Position != m_End && *m_Position != stop) ++m_Position;
  return CStr(start, static_cast<size_t>(m_Position - start));
}
