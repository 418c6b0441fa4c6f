#include "foundation/bitmaps/BlendRows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline uint8_t BlendByte(unsigned first, unsigned second, unsigned weight) {
  return static_cast<uint8_t>(first - (first * weight >> 5) + (second * weight >> 5));
}

// The vector kernels blend whole vectors from the start of the rows and
// say how many bytes they did; the bytes after those are blended one by
// one. Bytes widen to 16-bit lanes, where the high half of a lane times
// weight << 11 is floor(lane * weight / 32), and narrow back by saturating
// packs, which keep their values (they stay below 256).
#if defined(__x86_64__)

// One weight for all bytes, or (kEachByte) a weight per byte from
// `weights`; the results are ANDed with `keep` (four bytes, repeated).

// SSE2: every x86-64 processor has it.
template <bool kEachByte>
size_t BlendSse2(uint8_t* out, const uint8_t* first, const uint8_t* second, const uint8_t* weights, unsigned weight,
                 uint32_t keep, size_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i kept = _mm_set1_epi32(static_cast<int>(keep));
  __m128i factorLow = _mm_set1_epi16(static_cast<short>(weight << 11)), factorHigh = factorLow;
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    if constexpr (kEachByte) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i));
      factorLow = _mm_slli_epi16(_mm_unpacklo_epi8(w, zero), 11);
      factorHigh = _mm_slli_epi16(_mm_unpackhi_epi8(w, zero), 11);
    }
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
    const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
    const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
    const __m128i low =
        _mm_add_epi16(_mm_sub_epi16(aLow, _mm_mulhi_epu16(aLow, factorLow)), _mm_mulhi_epu16(bLow, factorLow));
    const __m128i high =
        _mm_add_epi16(_mm_sub_epi16(aHigh, _mm_mulhi_epu16(aHigh, factorHigh)), _mm_mulhi_epu16(bHigh, factorHigh));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(_mm_packus_epi16(low, high), kept));
  }
  return i;
}

// AVX2, where the processor has it: the same on 32 bytes. Unpacking and
// packing work within each 16-byte half, so the bytes keep their order.
template <bool kEachByte>
__attribute__((target("avx2"))) size_t BlendAvx2(uint8_t* out, const uint8_t* first, const uint8_t* second,
                                                 const uint8_t* weights, unsigned weight, uint32_t keep, size_t bytes) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i kept = _mm256_set1_epi32(static_cast<int>(keep));
  __m256i factorLow = _mm256_set1_epi16(static_cast<short>(weight << 11)), factorHigh = factorLow;
  size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    if constexpr (kEachByte) {
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
      factorLow = _mm256_slli_epi16(_mm256_unpacklo_epi8(w, zero), 11);
      factorHigh = _mm256_slli_epi16(_mm256_unpackhi_epi8(w, zero), 11);
    }
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + i));
    const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
    const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
    const __m256i low = _mm256_add_epi16(_mm256_sub_epi16(aLow, _mm256_mulhi_epu16(aLow, factorLow)),
                                         _mm256_mulhi_epu16(bLow, factorLow));
    const __m256i high = _mm256_add_epi16(_mm256_sub_epi16(aHigh, _mm256_mulhi_epu16(aHigh, factorHigh)),
                                          _mm256_mulhi_epu16(bHigh, factorHigh));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(_mm256_packus_epi16(low, high), kept));
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

template <bool kEachByte>
size_t BlendVectors(uint8_t* out, const uint8_t* first, const uint8_t* second, const uint8_t* weights, unsigned weight,
                    uint32_t keep, size_t bytes) {
  if (HasAvx2()) return BlendAvx2<kEachByte>(out, first, second, weights, weight, keep, bytes);
  return BlendSse2<kEachByte>(out, first, second, weights, weight, keep, bytes);
}

#else

template <bool kEachByte>
size_t BlendVectors(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, unsigned, uint32_t, size_t) {
  return 0;
}

#endif

}  // namespace

void BlendRowsByWeight(uint8_t* out, const uint8_t* first, const uint8_t* second, unsigned weight, size_t pixels) {
  const size_t bytes = pixels * 4;
  for (size_t i = BlendVectors<false>(out, first, second, nullptr, weight, ~0u, bytes); i < bytes; ++i)
    out[i] = BlendByte(first[i], second[i], weight);
}

void BlendPixelsByWeights(uint8_t* out, const uint8_t* first, const uint8_t* second, const uint8_t* weights,
                          const uint8_t (&keep)[4], size_t pixels) {
  const size_t bytes = pixels * 4;
  uint32_t keepWord;  // the four bytes in memory order, as the vectors hold them
  std::memcpy(&keepWord, keep, 4);
  for (size_t i = BlendVectors<true>(out, first, second, weights, 0, keepWord, bytes); i < bytes; ++i)
    out[i] = BlendByte(first[i], second[i], weights[i]) & keep[i % 4];
}
