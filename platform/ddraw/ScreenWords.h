// Rows of display-format pixels turned into the screen's words
// (0x00RRGGBB), as gdi::ScreenPixels converts them on their way into the
// windows. Each function has that converter's shape; `context` is what
// the description of each says. No state of their own, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "twlwin/ddraw.h"

namespace twl::ddraw {

// True for the 24- and 32-bit formats whose pixels hold the screen's words
// as they are.
bool HoldsWords(const DDPIXELFORMAT& format);

// 32-bit pixels that are the words already.
void CopyWords(uint32_t* out, const uint8_t* from, size_t count, const void* context);
// 24-bit pixels holding the word's three bytes.
void WordsOfTriples(uint32_t* out, const uint8_t* from, size_t count, const void* context);
// 8-bit pixels through a table of 256 words.
void WordsOfBytes(uint32_t* out, const uint8_t* from, size_t count, const void* words);
// 16-bit pixels through a table of 65536 words.
void WordsOfShorts(uint32_t* out, const uint8_t* from, size_t count, const void* words);
// Any pixel of the DDPIXELFORMAT `context` points to, one at a time.
void WordsOfAnyPixel(uint32_t* out, const uint8_t* from, size_t count, const void* pixelFormat);

// The display's own 16-bit layouts: ShortWordsKernels.h.

}  // namespace twl::ddraw
