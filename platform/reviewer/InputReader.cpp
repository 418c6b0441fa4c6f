/*
 * Feeds the parsed lines of a path to a callback, reopening a pipe at each end of file until an
 * open fails, and turns free text into a file name.
 */
#include "platform/reviewer/InputReader.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

void ReadInputLines(const std::string& path, const std::string& program, InputHandler handler) {
  struct stat info {};
  const bool pipe = stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  do {
    // Opening a pipe for reading blocks until a writer opens it, so the loop sleeps between
    // writers instead of spinning.
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read the input %s\n", program.c_str(), path.c_str());
      return;
    }
    for (std::string line; std::getline(in, line);) {
      if (auto input = ParseInputLine(line))
        handler(*input);
      else if (line.find_first_not_of(" \t\r") != std::string::npos)
        std::fprintf(stderr, "%s: input not understood: %s\n", program.c_str(), line.c_str());
    }
  } while (pipe);
}

std::string SnapshotFileName(const std::string& text) {
  std::string name;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
    // Judged byte by byte: "a b" gives "a_b", and a two-byte UTF-8 letter gives "__".
    name += plain ? c : '_';
  }
  return name;
}
