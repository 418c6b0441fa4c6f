#include "ScreenWords.h"

#include <cstring>
#include <type_traits>

#include "platform/displaymode/PixelFormats.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace twl::ddraw {
namespace {

uint32_t LoadWordPixel(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  std::memcpy(&value, at, bytes);
  return value;
}

uint32_t ScreenWordOfColour(COLORREF c) {
  return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
}

// A 16-bit layout: red above green above blue, blue in the low bits.
template <int kGreenWidth>
struct ShortLayout {
  static constexpr int kRedShift = 5 + kGreenWidth;
  static constexpr uint32_t kGreenMask = (1u << kGreenWidth) - 1;
};

// A channel of `width` bits spread to 8: shifted to the top, its high bits
// repeated below.
template <int kWidth>
uint32_t Spread(uint32_t value) {
  return value << (8 - kWidth) | value >> (2 * kWidth - 8);
}

template <int kGreenWidth>
uint32_t WordOfShort(uint32_t pixel) {
  using Layout = ShortLayout<kGreenWidth>;
  return Spread<5>(pixel >> Layout::kRedShift & 31) << 16 | Spread<kGreenWidth>(pixel >> 5 & Layout::kGreenMask) << 8 |
         Spread<5>(pixel & 31);
}

// Sixteen pixels at a time in 16-bit lanes where the processor has AVX2,
// else eight (SSE2, which every x86-64 processor has); each returns how
// many pixels it did.
#if defined(__x86_64__)
template <int kGreenWidth>
size_t WordsOfShortsSse2(uint32_t* out, const uint8_t* from, size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(Layout::kGreenMask);
  auto spread = [](__m128i value, auto width) {
    return _mm_or_si128(_mm_slli_epi16(value, 8 - decltype(width)::value), _mm_srli_epi16(value, 2 * decltype(width)::value - 8));
  };
  using Five = std::integral_constant<int, 5>;
  using Green = std::integral_constant<int, kGreenWidth>;
  size_t done = 0;
  for (; done + 8 <= count; done += 8) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * done));
    const __m128i red = spread(_mm_and_si128(_mm_srli_epi16(pixels, Layout::kRedShift), five), Five{});
    const __m128i greenBlue = _mm_or_si128(
        _mm_slli_epi16(spread(_mm_and_si128(_mm_srli_epi16(pixels, 5), green), Green{}), 8),
        spread(_mm_and_si128(pixels, five), Five{}));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_unpacklo_epi16(greenBlue, red));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + 4), _mm_unpackhi_epi16(greenBlue, red));
  }
  return done;
}

// Unpacking works within each 16-byte half: the halves are put back in
// order as they are stored.
template <int kGreenWidth>
__attribute__((target("avx2"))) size_t WordsOfShortsAvx2(uint32_t* out, const uint8_t* from, size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  const __m256i five = _mm256_set1_epi16(31), green = _mm256_set1_epi16(Layout::kGreenMask);
  auto spread = [](__m256i value, auto width) __attribute__((target("avx2"))) {
    return _mm256_or_si256(_mm256_slli_epi16(value, 8 - decltype(width)::value), _mm256_srli_epi16(value, 2 * decltype(width)::value - 8));
  };
  using Five = std::integral_constant<int, 5>;
  using Green = std::integral_constant<int, kGreenWidth>;
  size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * done));
    const __m256i red = spread(_mm256_and_si256(_mm256_srli_epi16(pixels, Layout::kRedShift), five), Five{});
    const __m256i greenBlue = _mm256_or_si256(
        _mm256_slli_epi16(spread(_mm256_and_si256(_mm256_srli_epi16(pixels, 5), green), Green{}), 8),
        spread(_mm256_and_si256(pixels, five), Five{}));
    const __m256i low = _mm256_unpacklo_epi16(greenBlue, red), high = _mm256_unpackhi_epi16(greenBlue, red);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done + 8), _mm256_permute2x128_si256(low, high, 0x31));
  }
  return done;
}

template <int kGreenWidth>
size_t WordsOfShortsVectors(uint32_t* out, const uint8_t* from, size_t count) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? WordsOfShortsAvx2<kGreenWidth>(out, from, count) : WordsOfShortsSse2<kGreenWidth>(out, from, count);
}
#else
template <int kGreenWidth>
size_t WordsOfShortsVectors(uint32_t*, const uint8_t*, size_t) {
  return 0;
}
#endif

template <int kGreenWidth>
void WordsOfShortLayout(uint32_t* out, const uint8_t* from, size_t count) {
  for (size_t i = WordsOfShortsVectors<kGreenWidth>(out, from, count); i < count; ++i)
    out[i] = WordOfShort<kGreenWidth>(LoadWordPixel(from + 2 * i, 2));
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

void WordsOf565(uint32_t* out, const uint8_t* from, size_t count, const void*) {
  WordsOfShortLayout<6>(out, from, count);
}

void WordsOf555(uint32_t* out, const uint8_t* from, size_t count, const void*) {
  WordsOfShortLayout<5>(out, from, count);
}

}  // namespace twl::ddraw
