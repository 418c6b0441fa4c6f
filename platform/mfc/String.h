// The class library's text: an 8-bit (UTF-8) string with printf-style
// formatting and loading from a module's string table. A value type.
#pragma once

#include <windows.h>

#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: texts convert as in the library
  CString(std::string text) : m_text(std::move(text)) {}   // NOLINT

  // The text of a printf format, cut at 64 KB.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The string of that id from the resource handle's table; false (and
  // empty) when it has none.
  bool LoadString(UINT id);

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  const std::string& Str() const { return m_text; }
  CString& operator+=(const CString& more) {
    m_text += more.m_text;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }

 private:
  std::string m_text;
};
