#include "windows/options/FieldText.h"

#include <algorithm>
#include <cctype>

std::string GetFieldText(HWND field) {
  const int length = GetWindowTextLengthA(field);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int read = GetWindowTextA(field, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::clamp(read, 0, length)));
  return text;
}

std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}
