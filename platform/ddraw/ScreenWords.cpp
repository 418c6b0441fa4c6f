/*
 * Rows of display pixels become 0x00RRGGBB words here through converters that share one signature,
 * so a caller can hold any of them as a plain function pointer. The untyped last argument carries
 * what a converter needs: a word table indexed by the raw pixel value, a pixel format, or nothing.
 * HoldsWords tells when the pixels need no conversion beyond copying their bytes.
 */
#include "ScreenWords.h"

#include <cstring>

#include "platform/displaymode/PixelFormats.h"

namespace twl::ddraw {
namespace {

// The bytes fill the low end of a zeroed value: on a little-endian machine FF 80 10 gives
// 0x001080FF.
uint32_t LoadWordPixel(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  std::memcpy(&value, at, bytes);
  return value;
}

// A COLORREF keeps red in its low byte, so red and blue change places: 0x00030201 becomes
// 0x00010203.
uint32_t ScreenWordOfColour(COLORREF c) {
  return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

}  // namespace

bool HoldsWords(const DDPIXELFORMAT& format) {
  return !display::IsPalettized(format) && format.dwRBitMask == 0xFF0000 && format.dwGBitMask == 0x00FF00 &&
         format.dwBBitMask == 0x0000FF;
}

void CopyWords(uint32_t* out, const uint8_t* from, size_t count, const void*) {
  std::memcpy(out, from, count * sizeof(uint32_t));
}

void WordsOfTriples(uint32_t* out, const uint8_t* from, size_t count, const void*) {
  for (size_t i = 0; i < count; ++i, from += 3) out[i] = LoadWordPixel(from, 3);
}

void WordsOfBytes(uint32_t* out, const uint8_t* from, size_t count, const void* words) {
  const uint32_t* table = static_cast<const uint32_t*>(words);
  for (size_t i = 0; i < count; ++i) out[i] = table[from[i]];
}

void WordsOfShorts(uint32_t* out, const uint8_t* from, size_t count, const void* words) {
  const uint32_t* table = static_cast<const uint32_t*>(words);
  for (size_t i = 0; i < count; ++i, from += 2) out[i] = table[LoadWordPixel(from, 2)];
}

void WordsOfAnyPixel(uint32_t* out, const uint8_t* from, size_t count, const void* pixelFormat) {
  const DDPIXELFORMAT& format = *static_cast<const DDPIXELFORMAT*>(pixelFormat);
  const int bytes = display::BytesPerPixel(format);
  for (size_t i = 0; i < count; ++i, from += bytes)
    out[i] = ScreenWordOfColour(display::ColourOfPixel(format, LoadWordPixel(from, bytes), {}));
}

}  // namespace twl::ddraw
