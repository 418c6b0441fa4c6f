// Floating-point sound as the 16-bit samples the output writes for it.
// Most decoders (Vorbis, Opus) hand out 32-bit floats, and the filters of
// a graph see every buffer as 16-bit PCM; the general converter costs as
// much as a tenth of the decoding, so the common format has its own loop.
//
// The result is the output's own, sample for sample: the value scaled to
// 32 bits (times 2^31, cut towards zero), then rounded half up to 16 bits;
// beyond full scale it holds at the end, an infinity or a NaN at the end
// of its sign.
#pragma once

#include <cstddef>
#include <cstdint>

namespace twl::dshow {

// `count` native-endian 32-bit floats from `samples` (any alignment).
void FloatsToSixteenBits(const void* samples, size_t count, int16_t* out);

}  // namespace twl::dshow
