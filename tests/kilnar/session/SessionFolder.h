// A burn folder for the multisession tests: the sessions the layout
// records, kilnartool session, the readers' views of one session, and
// first sessions made by other programs.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "kilnar/burn/BurnFolder.h"
#include "support/TestPaths.h"

namespace kilnartest {

struct SessionFolder : BurnFolder {
  // The first block of session n as the layout records it; -1 when absent.
  long SessionStart(int n) const {
    const std::string layout = twltest::ReadFile(disc + ".layout");
    const std::string key = "session " + std::to_string(n) + " start ";
    const size_t at = layout.find(key);
    return at == std::string::npos ? -1 : std::stol(layout.substr(at + key.size()));
  }
  int Session(const std::string& options, std::string& output, std::string* error = nullptr) const {
    std::string errorText;
    const int code = RunHere(ShellWords("session " + options), output, errorText);
    if (error) *error = errorText;
    return code;
  }
  // xorriso's and osirrox's view of the session that begins at `start`.
  std::string FindIn(long start) const {
    std::string out;
    twltest::RunCommand("xorriso -load sbsector " + std::to_string(start) + " -indev " + Quoted(disc) +
                            " -find / -type f 2>/dev/null",
                        &out);
    return out;
  }
  bool ExtractSession(long start, const std::string& into) const {
    return twltest::RunCommand("rm -rf " + Quoted(into) + " && osirrox -load sbsector " + std::to_string(start) +
                               " -indev " + Quoted(disc) + " -extract / " + Quoted(into) + " >/dev/null 2>&1") == 0;
  }
  // The same listing by the program started with TWL_CLOCK=fast.
  int SessionStarted(const std::string& options, std::string& output) const {
    return RunKilnartool("session " + options, &output, Environment("TWL_CLOCK=fast"));
  }
  // An image file recorded as the disc's next session.
  int Record(const std::string& image, std::string& output, const std::string& options = "") const {
    std::vector<std::string> words = ShellWords("record " + options);
    words.push_back(image);
    std::string error;
    return RunHere(words, output, error);
  }
  // The same record by the program started with TWL_CLOCK=fast.
  int RecordStarted(const std::string& image, std::string& output, const std::string& options = "") const {
    return RunKilnartool("record " + options + " " + Quoted(image), &output, Environment("TWL_CLOCK=fast"));
  }
  // The file's length and a hash of its bytes, to tell whether it changed;
  // empty when it cannot be read. Read in blocks: a disc is tens of
  // megabytes.
  std::string Digest(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string block(1 << 16, '\0');
    size_t length = 0, hash = 0;
    do {
      file.read(block.data(), static_cast<std::streamsize>(block.size()));
      const auto got = static_cast<size_t>(file.gcount());
      hash = hash * 1000003u ^ std::hash<std::string_view>{}(std::string_view(block.data(), got));
      length += got;
    } while (file);
    return std::to_string(length) + ":" + std::to_string(hash);
  }
};

// The lines of kilnartool session without their extents: kind, size, path.
inline std::string WithoutExtents(const std::string& listing) {
  std::string kept;
  size_t start = 0;
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = listing.substr(start, end - start);
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    kept += (second == std::string::npos ? line : line.substr(0, first) + line.substr(second)) + "\n";
  }
  return kept;
}

}  // namespace kilnartest
