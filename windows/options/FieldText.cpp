/*
 * Reads a window's text through a buffer sized from its length and strips it to digits, then puts
 * that back without losing the caret.
 */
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

void WriteDigitsBack(HWND field, const std::string& typed) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const size_t caret = std::min<size_t>(end, typed.size());
  // With "1a2b3" typed and the caret at 4, the part before it holds two digits, so the caret lands
  // after the 2 of "123".
  const size_t digitsBefore = DigitsOf(typed.substr(0, caret)).size();
  SetWindowTextA(field, DigitsOf(typed).c_str());
  SendMessageA(field, EM_SETSEL, digitsBefore, static_cast<LPARAM>(digitsBefore));
}
