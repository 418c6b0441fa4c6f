#include "playback/playlist/PlayListExtensions.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kPlayListExtensions[] = {"p4u", "pp4u", "vp4u", "m3u", "pls", "wpl"};
constexpr size_t kLongestExtension = 4;
static_assert([] {
  for (std::string_view extension : kPlayListExtensions)
    if (extension.size() > kLongestExtension) return false;
  return true;
}());

}  // namespace

bool HasPlayListExtension(const char* name) {
  if (!name) return false;
  // Looked for from the end: a "." further back than the longest extension
  // leaves a longer one, which is none, so only the last few bytes of a
  // long URL are looked at. Most names listed are not play lists.
  const char* end = name + std::strlen(name);
  const char* dot = end;
  while (dot != name && end - dot <= static_cast<ptrdiff_t>(kLongestExtension) && dot[-1] != '.') --dot;
  const auto length = static_cast<size_t>(end - dot);
  if (dot == name || dot[-1] != '.' || length > kLongestExtension) return false;
  char lowered[kLongestExtension];
  for (size_t i = 0; i < length; ++i) {
    const char c = dot[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view extension(lowered, length);
  for (std::string_view known : kPlayListExtensions)
    if (extension == known) return true;
  return false;
}
