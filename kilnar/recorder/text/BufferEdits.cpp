/*
 * Shortens text at its end and copies bytes between ranges that may overlap.
 */
#include "kilnar/recorder/text/BufferEdits.h"

#include <cstring>

namespace {

bool IsTrailingBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

void TrimRight(char* text) {
  if (!text) return;
  // The loop below stops at length 0, so a text of blanks alone becomes empty.
  size_t length = std::strlen(text);
  while (length > 0 && IsTrailingBlank(text[length - 1])) --length;
  text[length] = '\0';
}

void TrimRight(std::string& text) {
  while (!text.empty() && IsTrailingBlank(text.back())) text.pop_back();
}

void MoveBytes(void* to, const void* from, size_t count) {
  if (count == 0 || !to || !from) return;
  std::memmove(to, from, count);
}
