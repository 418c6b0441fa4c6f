#include "kilnar/KilnartoolHere.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/Command.h"

namespace kilnartest {

ToolAnswer RunKilnartoolHere(std::vector<std::string> words) {
  words.insert(words.begin(), "kilnartool");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = tool::RunDriver("kilnartool", static_cast<int>(argv.size()), argv.data());
  std::fflush(stdout);
  return ToolAnswer{code, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
}

}  // namespace kilnartest
