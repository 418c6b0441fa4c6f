// kilnartool's commands run in the test's own process (behind a fake drive,
// or on an emulated recorder): the exit code and what went to stdout and
// stderr. A program that runs them compiles KilnartoolHere.cpp and links
// the tool's commands (twl_kilnartool_here).
#pragma once

#include <string>
#include <vector>

namespace kilnartest {

struct ToolAnswer {
  int exitCode;
  std::string out;
  std::string err;
};

ToolAnswer RunKilnartoolHere(std::vector<std::string> words);

}  // namespace kilnartest
