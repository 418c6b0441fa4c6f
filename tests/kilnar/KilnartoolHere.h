// kilnartool's commands run in the test's own process, where a fake drive
// behind the SG_IO seam answers: the exit code and what went to stdout
// and stderr.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/Command.h"

namespace kilnartest {

struct ToolAnswer {
  int exitCode;
  std::string out;
  std::string err;
};

inline ToolAnswer RunKilnartoolHere(std::vector<std::string> words) {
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
