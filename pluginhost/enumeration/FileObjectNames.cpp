#include "pluginhost/enumeration/FileObjectNames.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

unsigned char FoldAsciiUpper(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// The first place from `from` on where the texts' bytes differ, or `end`:
// names of one folder share long starts, which go by eight bytes at a time.
size_t FirstDifference(std::string_view a, std::string_view b, size_t from, size_t end) {
  for (; from + 8 <= end; from += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + from, 8);
    std::memcpy(&y, b.data() + from, 8);
    if (x != y) break;
  }
  while (from < end && a[from] == b[from]) ++from;
  return from;
}

}  // namespace

int CompareFileObjectNames(std::string_view a, std::string_view b, bool noCase) {
  if (!noCase) {
    // string_view compares its characters as unsigned bytes.
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = FirstDifference(a, b, 0, common); i < common; i = FirstDifference(a, b, i + 1, common)) {
    const unsigned char x = FoldAsciiUpper(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAsciiUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

size_t SharedStartOf(std::string_view a, std::string_view b) {
  return FirstDifference(a, b, 0, std::min(a.size(), b.size()));
}

uint64_t FileObjectNameKey(std::string_view name, size_t from, bool noCase) {
  if (from <= name.size() && name.size() - from >= 8) {
    // Eight bytes at once: A-Z found and folded in every byte together
    // (a byte of 0x80 or above is left alone), then read as big-endian.
    uint64_t bytes;
    std::memcpy(&bytes, name.data() + from, 8);
    if (noCase) {
      constexpr uint64_t kOnes = 0x0101010101010101ull;
      const uint64_t low = bytes & (0x7F * kOnes);
      const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
      const uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
      const uint64_t upper = atLeastA & ~aboveZ & ~bytes & (0x80 * kOnes);
      bytes |= upper >> 2;
    }
    if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
    return bytes;
  }
  uint64_t key = 0;
  for (size_t i = from; i < from + 8; ++i) {
    unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
    if (noCase) c = FoldAsciiUpper(c);
    key = key << 8 | c;
  }
  return key;
}
