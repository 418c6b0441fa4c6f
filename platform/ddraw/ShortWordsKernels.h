// The display's 16-bit layouts, 5-6-5 and 5-5-5 (the top bit unused),
// turned into the screen's words (0x00RRGGBB) with each channel spread to
// 8 bits by repeating its high bits in the low ones, as the display's
// colours are (gdi::Channel). Each kernel is one way of doing it: the
// processor's vector units where it has them, one pixel at a time last.
// A kernel is used only where it gives every word the display's table
// holds, so that a wrong one shows (an error on stderr) instead of wrong
// colours. No state of their own, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace twl::ddraw {

// A converter of rows, in gdi::ScreenPixels' shape (`context` unused).
using ShortWordsConvert = void (*)(uint32_t* out, const uint8_t* from, size_t count, const void* context);

struct ShortWordsKernel {
  const char* name;
  ShortWordsConvert of565;
  ShortWordsConvert of555;
};

// The kernels this processor can run, fastest first; the one converting a
// pixel at a time is last and runs everywhere.
std::vector<ShortWordsKernel> RunnableShortWordsKernels();

// The first of `kernels` whose conversion of each of the 65536 pixel values
// of the layout (green 6 bits wide for 5-6-5, 5 for 5-5-5) gives the word
// `table` holds for it; each one giving another word is reported on
// `errors` with the first pixel it gets wrong. Null when none does (or the
// table has not 65536 words).
ShortWordsConvert ChooseShortWords(std::span<const uint32_t> table, int greenWidth,
                                   std::span<const ShortWordsKernel> kernels, std::FILE* errors);

}  // namespace twl::ddraw
