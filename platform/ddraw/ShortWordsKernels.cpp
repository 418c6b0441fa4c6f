#include "ShortWordsKernels.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace twl::ddraw {
namespace {

// A 16-bit layout: red above green above blue, blue in the low bits.
template <int kGreenWidth>
struct ShortLayout {
  static constexpr int kRedShift = 5 + kGreenWidth;
  static constexpr uint32_t kGreenMask = (1u << kGreenWidth) - 1;
};

// A channel of `width` bits spread to 8: shifted to the top, its high bits
// repeated below.
template <int kWidth>
constexpr uint32_t Spread(uint32_t value) {
  return value << (8 - kWidth) | value >> (2 * kWidth - 8);
}

template <int kGreenWidth>
uint32_t WordOfShort(uint32_t pixel) {
  using Layout = ShortLayout<kGreenWidth>;
  return Spread<5>(pixel >> Layout::kRedShift & 31) << 16 | Spread<kGreenWidth>(pixel >> 5 & Layout::kGreenMask) << 8 |
         Spread<5>(pixel & 31);
}

// The vector parts convert the leading pixels they can, a multiple of
// their width, and answer how many they did.
using VectorPart = size_t (*)(uint32_t* out, const uint8_t* from, size_t count);

size_t NoVectors(uint32_t*, const uint8_t*, size_t) { return 0; }

// Thirty-two pixels at a time in 16-bit lanes with AVX-512, sixteen with
// AVX2, eight with SSE2 (which every x86-64 processor has).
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
    const __m128i red = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pixels, 11 - Layout::kRedShift), topFive), byFive);
    const __m128i green = _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pixels, 11 - kGreenWidth), topGreen), byGreen);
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
    const __m256i pixels =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * done)), 0xD8);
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

using Lanes512 = uint16_t __attribute__((vector_size(64)));

// Thirty-two pixels at a time: without the quarters put in order first,
// each 16-byte lane's unpacks give four pixels of eight, and two
// two-source permutes put the four groups of each half back in order. The
// channels are spread with shifts in plain vector arithmetic, not with the
// narrower kernels' multiplies written out once more at this width.
template <int kGreenWidth>
__attribute__((target("avx512f,avx512bw"))) size_t WordsOfShortsAvx512(uint32_t* out, const uint8_t* from,
                                                                        size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  // Quarters of the low unpacks (0-7) and the high ones (8-15).
  const __m512i firstHalf = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  const __m512i secondHalf = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  size_t done = 0;
  for (; done + 32 <= count; done += 32) {
    const Lanes512 pixels = reinterpret_cast<Lanes512>(_mm512_loadu_si512(from + 2 * done));
    // Each channel spread as Spread does, in plain vector arithmetic.
    const Lanes512 redBits = (pixels >> Layout::kRedShift) & 31;
    const Lanes512 greenBits = (pixels >> 5) & Layout::kGreenMask;
    const Lanes512 blueBits = pixels & 31;
    const Lanes512 red = redBits << 3 | redBits >> 2;
    const Lanes512 greenBlue =
        (greenBits << (8 - kGreenWidth) | greenBits >> (2 * kGreenWidth - 8)) << 8 | blueBits << 3 | blueBits >> 2;
    const __m512i gb = reinterpret_cast<__m512i>(greenBlue), r = reinterpret_cast<__m512i>(red);
    const __m512i low = _mm512_unpacklo_epi16(gb, r), high = _mm512_unpackhi_epi16(gb, r);
    _mm512_storeu_si512(out + done, _mm512_permutex2var_epi64(low, firstHalf, high));
    _mm512_storeu_si512(out + done + 16, _mm512_permutex2var_epi64(low, secondHalf, high));
  }
  return done;
}

// Sixteen pixels at a time with AVX-512 VBMI, by looking the spread
// channels up instead of working them out. Widened to 32 bits, each
// 64-bit lane holds two pixels; one multishift picks out, for every byte
// of the two words, the 8 bits that start at its channel (its low bits are
// the channel, the bits above it are its neighbours'), and a byte permute
// looks the low 6 of them up in a 64-byte table of spread values. A 5-bit
// channel's table repeats every 32 entries, so the neighbours' bit does
// not matter; the alpha byte takes bits that widening left 0, whose
// spread is 0. 5-5-5 uses the 5-bit table for all three channels, 5-6-5
// looks green up in the 6-bit one.
template <int kWidth>
struct SpreadTable {
  alignas(64) uint8_t bytes[64];
  constexpr SpreadTable() : bytes{} {
    for (uint32_t i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(Spread<kWidth>(i & ((1u << kWidth) - 1)));
  }
};
constexpr SpreadTable<5> kSpreadFive;
constexpr SpreadTable<6> kSpreadSix;

template <int kGreenWidth>
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t WordsOfShortsVbmi(uint32_t* out, const uint8_t* from,
                                                                                size_t count) {
  using Layout = ShortLayout<kGreenWidth>;
  // Where each byte of a lane's two words starts: blue, green, red, alpha.
  constexpr uint64_t kRed = Layout::kRedShift;
  constexpr uint64_t kStarts = 0 | 5ull << 8 | kRed << 16 | 16ull << 24 | 32ull << 32 | 37ull << 40 |
                               (32 + kRed) << 48 | 48ull << 56;
  const __m512i starts = _mm512_set1_epi64(static_cast<long long>(kStarts));
  const __m512i five = _mm512_load_si512(kSpreadFive.bytes);
  const __m512i six = _mm512_load_si512(kSpreadSix.bytes);
  // The green byte of each word.
  constexpr __mmask64 kGreenBytes = 0x2222222222222222ull;
  // The zero-masking forms with every lane kept: GCC 12's plain forms pass
  // an undefined vector through, which it then warns of.
  constexpr __mmask16 kAllWords = 0xFFFF;
  constexpr __mmask64 kAllBytes = ~0ull;
  size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m512i pixels =
        _mm512_maskz_cvtepu16_epi32(kAllWords, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * done)));
    const __m512i channels = _mm512_maskz_multishift_epi64_epi8(kAllBytes, starts, pixels);
    __m512i words = _mm512_maskz_permutexvar_epi8(kAllBytes, channels, five);
    if constexpr (kGreenWidth == 6) words = _mm512_mask_permutexvar_epi8(words, kGreenBytes, channels, six);
    _mm512_storeu_si512(out + done, words);
  }
  return done;
}
#endif

// A whole row: the vector part, then the rest a pixel at a time.
template <int kGreenWidth, VectorPart kVectors>
void WordsOfShortRow(uint32_t* out, const uint8_t* from, size_t count, const void*) {
  for (size_t i = kVectors(out, from, count); i < count; ++i) {
    uint16_t pixel = 0;
    std::memcpy(&pixel, from + 2 * i, sizeof pixel);
    out[i] = WordOfShort<kGreenWidth>(pixel);
  }
}

template <VectorPart kVectors565, VectorPart kVectors555>
constexpr ShortWordsKernel Kernel(const char* name) {
  return ShortWordsKernel{name, WordsOfShortRow<6, kVectors565>, WordsOfShortRow<5, kVectors555>};
}

constexpr uint32_t kShortValues = 65536;

}  // namespace

std::vector<ShortWordsKernel> RunnableShortWordsKernels() {
  std::vector<ShortWordsKernel> kernels;
#if defined(__x86_64__)
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (avx512 && __builtin_cpu_supports("avx512vbmi"))
    kernels.push_back(Kernel<WordsOfShortsVbmi<6>, WordsOfShortsVbmi<5>>("AVX-512 VBMI"));
  if (avx512) kernels.push_back(Kernel<WordsOfShortsAvx512<6>, WordsOfShortsAvx512<5>>("AVX-512"));
  if (__builtin_cpu_supports("avx2")) kernels.push_back(Kernel<WordsOfShortsAvx2<6>, WordsOfShortsAvx2<5>>("AVX2"));
  kernels.push_back(Kernel<WordsOfShortsSse2<6>, WordsOfShortsSse2<5>>("SSE2"));
#endif
  kernels.push_back(Kernel<NoVectors, NoVectors>("one pixel at a time"));
  return kernels;
}

ShortWordsConvert ChooseShortWords(std::span<const uint32_t> table, int greenWidth,
                                   std::span<const ShortWordsKernel> kernels, std::FILE* errors) {
  if (table.size() != kShortValues) return nullptr;
  std::vector<uint16_t> pixels(kShortValues);
  for (uint32_t pixel = 0; pixel < kShortValues; ++pixel) pixels[pixel] = static_cast<uint16_t>(pixel);
  std::vector<uint32_t> made(kShortValues);
  const char* layout = greenWidth == 6 ? "5-6-5" : "5-5-5";
  for (const ShortWordsKernel& kernel : kernels) {
    const ShortWordsConvert convert = greenWidth == 6 ? kernel.of565 : kernel.of555;
    convert(made.data(), reinterpret_cast<const uint8_t*>(pixels.data()), kShortValues, nullptr);
    uint32_t pixel = 0;
    while (pixel < kShortValues && made[pixel] == table[pixel]) ++pixel;
    if (pixel == kShortValues) return convert;
    if (errors)
      std::fprintf(errors,
                   "twlwin: the %s conversion of %s pixels is wrong (pixel 0x%04x gives 0x%06x, not 0x%06x); "
                   "it is not used\n",
                   kernel.name, layout, pixel, made[pixel], table[pixel]);
  }
  return nullptr;
}

}  // namespace twl::ddraw
