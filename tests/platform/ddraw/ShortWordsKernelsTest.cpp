// Each way of turning 16-bit pixels into screen words that this processor
// runs gives the right word for every pixel value of both layouts; a wrong
// one is reported and passed over instead of quietly left out.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ddraw/ShortWordsKernels.h"

namespace {

using twl::ddraw::ShortWordsConvert;
using twl::ddraw::ShortWordsKernel;

constexpr uint32_t kShortValues = 65536;

// A channel of `width` bits at `shift`, as the screen shows it: its bits at
// the top of 8, repeated below.
uint32_t ShortChannel(uint32_t pixel, int shift, int width) {
  const uint32_t value = (pixel >> shift) & ((1u << width) - 1);
  return value << (8 - width) | value >> (2 * width - 8);
}

uint32_t ShortWord(uint32_t pixel, int greenWidth) {
  return ShortChannel(pixel, 5 + greenWidth, 5) << 16 | ShortChannel(pixel, 5, greenWidth) << 8 |
         ShortChannel(pixel, 0, 5);
}

std::vector<uint32_t> ShortWords(int greenWidth) {
  std::vector<uint32_t> words(kShortValues);
  for (uint32_t pixel = 0; pixel < kShortValues; ++pixel) words[pixel] = ShortWord(pixel, greenWidth);
  return words;
}

std::vector<uint16_t> EveryShortValue() {
  std::vector<uint16_t> pixels(kShortValues);
  for (uint32_t pixel = 0; pixel < kShortValues; ++pixel) pixels[pixel] = static_cast<uint16_t>(pixel);
  return pixels;
}

struct ShortLayout {
  const char* name;
  int greenWidth;
  ShortWordsConvert ShortWordsKernel::*convert;
};
constexpr ShortLayout kShortLayouts[] = {{"5-6-5", 6, &ShortWordsKernel::of565},
                                         {"5-5-5", 5, &ShortWordsKernel::of555}};

// A kernel that gets one pixel value wrong, as a slip in a vector kernel
// would: the right one's words, with one bit of pixel 0x1234's green off.
ShortWordsConvert wrappedKernel = nullptr;
void OneWordWrong(uint32_t* out, const uint8_t* from, size_t count, const void* context) {
  wrappedKernel(out, from, count, context);
  if (count > 0x1234) out[0x1234] ^= 0x000100;
}

// What ChooseShortWords reports, read back.
class ReportedErrors {
 public:
  ReportedErrors() : file_(open_memstream(&text_, &size_)) {}
  ~ReportedErrors() {
    if (file_) fclose(file_);
    std::free(text_);
  }
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;
  FILE* File() { return file_; }
  std::string Text() {
    fflush(file_);
    return std::string(text_, size_);
  }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  FILE* file_;
};

}  // namespace

// Every pixel value of a whole run, and a short run from an odd place that
// ends inside a vector's width, where the kernels finish a pixel at a time.
TEST(ShortWordsKernels, EachKernelGivesEveryPixelValuesWordInBothLayouts) {
  const std::vector<ShortWordsKernel> kernels = twl::ddraw::RunnableShortWordsKernels();
  ASSERT_FALSE(kernels.empty());
  std::vector<std::string> names;
  for (const ShortWordsKernel& kernel : kernels) names.push_back(kernel.name);
#if defined(__x86_64__)
  std::vector<std::string> expected;
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  if (avx512 && __builtin_cpu_supports("avx512vbmi")) expected.push_back("AVX-512 VBMI");
  if (avx512) expected.push_back("AVX-512");
  if (__builtin_cpu_supports("avx2")) expected.push_back("AVX2");
  expected.push_back("SSE2");
  expected.push_back("one pixel at a time");
  EXPECT_EQ(names, expected) << "every kernel the processor runs is offered, fastest first";
#endif
  const std::vector<uint16_t> pixels = EveryShortValue();
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  const struct { size_t first, count; } runs[] = {{0, kShortValues}, {3, 37}, {0x7FF1, 15}};
  for (const ShortLayout& layout : kShortLayouts) {
    const std::vector<uint32_t> words = ShortWords(layout.greenWidth);
    for (const ShortWordsKernel& kernel : kernels)
      for (const auto& run : runs) {
        SCOPED_TRACE(std::string(kernel.name) + ", " + layout.name + ", from " + std::to_string(run.first));
        std::vector<uint32_t> made(run.count + 1, 0xDEADBEEF);
        (kernel.*layout.convert)(made.data(), bytes + 2 * run.first, run.count, nullptr);
        size_t wrong = 0;
        while (wrong < run.count && made[wrong] == words[run.first + wrong]) ++wrong;
        ASSERT_EQ(wrong, run.count) << std::hex << "pixel 0x" << run.first + wrong << " gives 0x" << made[wrong]
                                    << ", not 0x" << words[run.first + wrong];
        EXPECT_EQ(made[run.count], 0xDEADBEEFu) << "nothing written past the run";
      }
  }
}

// A wrong kernel, first in the list, is reported with the pixel it gets
// wrong and passed over; with no right kernel after it the table is left
// to do the work, as it is for a table of another size.
TEST(ShortWordsKernels, AWrongKernelIsReportedAndPassedOver) {
  const ShortWordsKernel right = twl::ddraw::RunnableShortWordsKernels().back();
  const ShortWordsKernel broken{"broken", OneWordWrong, OneWordWrong};
  const ShortWordsKernel brokenThenRight[] = {broken, right};
  for (const ShortLayout& layout : kShortLayouts) {
    SCOPED_TRACE(layout.name);
    wrappedKernel = right.*layout.convert;
    const std::vector<uint32_t> words = ShortWords(layout.greenWidth);
    char word[16];
    std::snprintf(word, sizeof word, "0x%06x", words[0x1234]);
    char off[16];
    std::snprintf(off, sizeof off, "0x%06x", words[0x1234] ^ 0x000100);
    const std::string report = std::string("twlwin: the broken conversion of ") + layout.name +
                               " pixels is wrong (pixel 0x1234 gives " + off + ", not " + word + "); it is not used\n";

    ReportedErrors passedOver;
    EXPECT_EQ(twl::ddraw::ChooseShortWords(words, layout.greenWidth, brokenThenRight, passedOver.File()),
              right.*layout.convert);
    EXPECT_EQ(passedOver.Text(), report);

    ReportedErrors alone;
    EXPECT_EQ(twl::ddraw::ChooseShortWords(words, layout.greenWidth, {&broken, 1}, alone.File()), nullptr);
    EXPECT_EQ(alone.Text(), report);

    ReportedErrors shortTable;
    const std::vector<uint32_t> fewer(words.begin(), words.begin() + 256);
    EXPECT_EQ(twl::ddraw::ChooseShortWords(fewer, layout.greenWidth, brokenThenRight, shortTable.File()), nullptr);
    EXPECT_EQ(shortTable.Text(), "");
  }
  wrappedKernel = nullptr;
}
