// The byte-wise blends the smoothing stretcher runs a row at a time. A
// pixel here is four channel bytes; each byte b of the first row is
// blended with the byte c of the second row by a weight k from 0 to 16
// (in 1/32) as b - floor(b * k / 32) + floor(c * k / 32), which is the
// stretcher's table blend of b with c by k/32, or of c with b by
// (33 - k)/32, exactly. The result of two bytes below 256 stays below
// 256. Rows may be unaligned; `out` may be the first row itself.
//
// On x86-64 the blends run on AVX2 where the processor has it, else on
// SSE2; elsewhere a byte at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// `pixels` pixels of `first` blended with `second` by one weight.
void BlendRowsByWeight(uint8_t* out, const uint8_t* first, const uint8_t* second, unsigned weight, size_t pixels);

// Each byte by its own weight (`weights` holds a byte for every byte of
// the rows, from 0 to 16), every result byte then ANDed with the byte of
// `keep` at its place in the pixel.
void BlendPixelsByWeights(uint8_t* out, const uint8_t* first, const uint8_t* second, const uint8_t* weights,
                          const uint8_t (&keep)[4], size_t pixels);
