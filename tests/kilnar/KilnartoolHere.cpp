#include "kilnar/KilnartoolHere.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "driver/Command.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"

namespace kilnartest {

ToolAnswer RunKilnartoolHere(std::vector<std::string> words) {
  words.insert(words.begin(), "kilnartool");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  // A tool's process starts with the program-wide small-transfer flag off;
  // an earlier run here may have found an adapter that set it.
  SetSmallTransferMode(false);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = tool::RunDriver("kilnartool", static_cast<int>(argv.size()), argv.data());
  std::fflush(stdout);
  return ToolAnswer{code, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
}

}  // namespace kilnartest
