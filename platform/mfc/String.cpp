/*
 * Fills strings from printf formats and from the resource module's string table.
 */
#include "platform/mfc/String.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/mfc/WinApp.h"

void CString::Format(const char* format, ...) {
  constexpr size_t kMost = 65536;
  std::vector<char> buffer(kMost);
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
  va_end(arguments);
  // vsnprintf returns the length the full text would need, so it is capped: 70000 becomes 65535.
  // An error gives an empty text.
  m_text.assign(buffer.data(), written < 0 ? 0 : std::min<size_t>(static_cast<size_t>(written), kMost - 1));
}

bool CString::LoadString(UINT id) {
  char buffer[4096] = {};
  const int length = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  m_text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  return length > 0;
}
