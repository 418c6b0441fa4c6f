#include "ScreenWords.h"

#include <cstring>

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
//
// A channel moved to the top of its lane and multiplied there, keeping the
// high half, comes out spread in one step: v << (16 - w) times
// (2^w + 1) << (8 - w), over 2^16, is v * (2^w + 1) >> (2w - 8), which is
// Spread's v << (8 - w) | v >> (2w - 8) (the two parts share no bit).
#if defined(__x86_64__)
template <int kWidth>
constexpr short kSpreadFactor = static_cast<short>(((1 << kWidth) + 1) << (8 - kWidth));
template <int kWidth>
constexpr short kTopBits = static_cast<short>(((1 << kWidth) - 1) << (16 - kWidth));

template <int kGreenWidth>
size_t WordsOfShortsSse2(uint32_t* out, const uint8_t* from, size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  const __m128i topFive = _mm_set1_epi16(kTopBits<5>), topGreen = _mm_set1_epi16(kTopBits<kGreenWidth>);
  const __m128i byFive = _mm_set1_epi16(kSpreadFactor<5>), byGreen = _mm_set1_epi16(kSpreadFactor<kGreenWidth>);
  size_t done = 0;
  for (; done + 8 <= count; done += 8) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * done));
    const __m128i red =
        _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pixels, 11 - Layout::kRedShift), topFive), byFive);
    const __m128i green =
        _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pixels, 11 - kGreenWidth), topGreen), byGreen);
    const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(pixels, 11), byFive);
    const __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_unpacklo_epi16(greenBlue, red));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + 4), _mm_unpackhi_epi16(greenBlue, red));
  }
  return done;
}

// Unpacking works within each 16-byte half: the pixels' quarters are put
// in the order 0, 2, 1, 3 first, so that the low and high unpacks give
// pixels 0-7 and 8-15.
template <int kGreenWidth>
__attribute__((target("avx2"))) size_t WordsOfShortsAvx2(uint32_t* out, const uint8_t* from, size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  const __m256i topFive = _mm256_set1_epi16(kTopBits<5>), topGreen = _mm256_set1_epi16(kTopBits<kGreenWidth>);
  const __m256i byFive = _mm256_set1_epi16(kSpreadFactor<5>);
  const __m256i byGreen = _mm256_set1_epi16(kSpreadFactor<kGreenWidth>);
  size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m256i pixels = _mm256_permute4x64_epi64(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * done)), 0xD8);
    const __m256i red =
        _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(pixels, 11 - Layout::kRedShift), topFive), byFive);
    const __m256i green =
        _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(pixels, 11 - kGreenWidth), topGreen), byGreen);
    const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(pixels, 11), byFive);
    const __m256i greenBlue = _mm256_or_si256(_mm256_slli_epi16(green, 8), blue);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), _mm256_unpacklo_epi16(greenBlue, red));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done + 8), _mm256_unpackhi_epi16(greenBlue, red));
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
