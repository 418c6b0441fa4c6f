#include "playback/playlist/PlayListExtensions.h"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* kPlayListExtensions[] = {"p4u", "pp4u", "vp4u", "m3u", "pls", "wpl"};
constexpr size_t kLongestExtension = 4;
static_assert([] {
  for (const char* extension : kPlayListExtensions)
    if (std::string_view(extension).size() > kLongestExtension) return false;
  return true;
}());

}  // namespace

bool HasPlayListExtension(const char* name) {
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  if (!dot) return false;
  // Most names listed are not play lists: an extension longer than any in
  // the table is none, and a short one is lowered once, not for each.
  const size_t length = std::strlen(dot + 1);
  if (length > kLongestExtension) return false;
  char lowered[kLongestExtension + 1];
  for (size_t i = 0; i < length; ++i) {
    const char c = dot[1 + i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lowered[length] = '\0';
  for (const char* extension : kPlayListExtensions)
    if (std::strcmp(lowered, extension) == 0) return true;
  return false;
}
