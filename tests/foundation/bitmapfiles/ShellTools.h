// Command lines for the tests that compare with gifsicle and ImageMagick,
// which are run through the shell.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/TestPaths.h"

namespace readertest {

// `text` as one shell word (file names here hold no single quote).
inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Exit code of a shell command line, -1 when it did not exit; its stdout
// and stderr in `output`.
inline int RunShell(const std::string& commandLine, std::string* output = nullptr) {
  const int status = twltest::RunCommand(commandLine + " 2>&1", output);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What ImageMagick's compare says of two pictures: the count of pixels
// that differ ("0" when they are the same).
inline std::string DifferingPixels(const std::string& a, const std::string& b) {
  std::string output;
  RunShell("compare -metric AE " + Quote(a) + " " + Quote(b) + " null:", &output);
  return output;
}

// What compare says of each pair (as DifferingPixels), from one ImageMagick
// start: a start costs more than comparing two small pictures. A pair
// ImageMagick could not compare gives its whole output instead of a count.
inline std::vector<std::string> DifferingPixelsOfPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string command = "convert -metric AE";
  for (size_t i = 0; i < pairs.size(); ++i)
    command += " \\( " + Quote(pairs[i].first) + " " + Quote(pairs[i].second) + " -compare -format 'pair" +
               std::to_string(i) + " %[distortion]\\n' -write info: +delete \\)";
  std::string output;
  RunShell(command + " xc: null:", &output);
  std::vector<std::string> counts(pairs.size(), output);
  size_t start = 0;
  for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = output.substr(start, end - start);
    const size_t blank = line.find(' ');
    if (line.rfind("pair", 0) != 0 || blank == std::string::npos) continue;
    const size_t index = std::strtoul(line.c_str() + 4, nullptr, 10);
    if (index < counts.size()) counts[index] = line.substr(blank + 1);
  }
  return counts;
}

}  // namespace readertest
