/*
 * Converts 32-bit float samples to 16-bit integers, rounding to the nearest step and saturating at
 * both ends. FloatsToSixteenBits takes blocks of eight through the SSE2 path where it exists and
 * hands the remainder to the scalar one. Both paths must give identical results, since a sample's
 * place in the buffer decides which one converts it.
 */
#include "FloatSamples.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace twl::dshow {
namespace {

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kInfinityBits = 0x7f800000u;
constexpr float kFullScale = 2147483648.0f;  // 2^31
// The largest float below 2^31: cut to an int it stays in range.
constexpr float kLargestBelowFullScale = 2147483520.0f;

int16_t SixteenBitsOf(uint32_t bits) {
  // A NaN counts as the infinity of its sign.
  if ((bits & ~kSignBit) > kInfinityBits) bits = (bits & kSignBit) | kInfinityBits;
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  float scaled = value * kFullScale;  // exact: a power of two
  scaled = scaled < -kFullScale ? -kFullScale : scaled;
  scaled = scaled > kLargestBelowFullScale ? kLargestBelowFullScale : scaled;
  const auto fixed = static_cast<int32_t>(scaled);
  // Adding bit 15 rounds halves upward: 98304 (1.5 steps) gives 1 + 1 = 2, and -98304 gives -2 + 1
  // = -1.
  const int32_t rounded = (fixed >> 16) + ((fixed >> 15) & 1);
  // The largest input, 2147483520, rounds to 32767 + 1 = 32768, which would wrap to -32768 without
  // this limit.
  return static_cast<int16_t>(rounded > INT16_MAX ? INT16_MAX : rounded);
}

#if defined(__SSE2__)
// Four samples as SixteenBitsOf makes them, still 32 bits wide (32768 for
// the largest, which packing saturates).
__m128i RoundedOf(__m128i bits) {
  const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(static_cast<int>(~kSignBit)));
  // The signed compare works because the sign bit is already cleared.
  const __m128i isNan = _mm_cmpgt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(kInfinityBits)));
  const __m128i infinity =
      _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(static_cast<int>(kSignBit))), _mm_set1_epi32(kInfinityBits));
  bits = _mm_or_si128(_mm_andnot_si128(isNan, bits), _mm_and_si128(isNan, infinity));
  __m128 scaled = _mm_mul_ps(_mm_castsi128_ps(bits), _mm_set1_ps(kFullScale));
  scaled = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-kFullScale)), _mm_set1_ps(kLargestBelowFullScale));
  // Truncates toward zero, as the scalar cast does.
  const __m128i fixed = _mm_cvttps_epi32(scaled);
  return _mm_add_epi32(_mm_srai_epi32(fixed, 16), _mm_and_si128(_mm_srai_epi32(fixed, 15), _mm_set1_epi32(1)));
}
#endif

}  // namespace

void FloatsToSixteenBits(const void* samples, size_t count, int16_t* out) {
  const auto* bytes = static_cast<const unsigned char*>(samples);
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    const __m128i first = RoundedOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i * 4)));
    const __m128i second = RoundedOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i * 4 + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(first, second));
  }
#endif
  // Takes the last zero to seven samples, or the whole buffer without SSE2.
  for (; i < count; ++i) {
    uint32_t bits = 0;
    // Copying the bytes lets the input have any alignment.
    std::memcpy(&bits, bytes + i * sizeof bits, sizeof bits);
    out[i] = SixteenBitsOf(bits);
  }
}

}  // namespace twl::dshow
