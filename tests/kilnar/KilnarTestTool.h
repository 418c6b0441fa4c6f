// Running kilnartool and python3 from the recorder tests, and small file
// helpers they share.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/TestPaths.h"

namespace kilnartest {

// Runs the kilnartool at `program` with the arguments (already quoted for
// the shell) and an optional environment prefix ("TZ=UTC "); returns the
// exit status and stdout, and stderr when asked for.
inline int RunKilnartoolAt(const std::string& program, const std::string& arguments, std::string* out,
                           const std::string& environment = "", std::string* err = nullptr) {
  const std::string errFile = twltest::SandboxDir() + "/kilnartool.err";
  const int status = twltest::RunCommand(environment + "'" + program + "' " + arguments + " 2>'" + errFile + "'", out);
  if (err) *err = twltest::ReadFile(errFile);
  return status;
}

// The same with the build's kilnartool.
inline int RunKilnartool(const std::string& arguments, std::string* out, const std::string& environment = "",
                         std::string* err = nullptr) {
  return RunKilnartoolAt(twltest::ProgramPath("kilnartool"), arguments, out, environment, err);
}

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

inline long long FileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Whether the file at `path` begins with every byte of the file at
// `prefix` (false when either cannot be read or `path` is shorter).
inline bool FileBeginsWith(const std::string& path, const std::string& prefix) {
  std::ifstream whole(path, std::ios::binary), start(prefix, std::ios::binary);
  if (!whole || !start) return false;
  // In blocks: a byte at a time through the stream costs seconds for a
  // disc's megabytes in the sanitized build.
  std::string part(1 << 16, '\0'), expected(1 << 16, '\0');
  for (;;) {
    start.read(expected.data(), static_cast<std::streamsize>(expected.size()));
    const std::streamsize wanted = start.gcount();
    whole.read(part.data(), wanted);
    if (whole.gcount() != wanted || !std::equal(part.begin(), part.begin() + wanted, expected.begin())) return false;
    if (wanted < static_cast<std::streamsize>(expected.size())) return true;
  }
}

// Whether both files can be read and hold the same bytes.
inline bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  // In blocks, as above.
  std::string one(1 << 16, '\0'), other(1 << 16, '\0');
  for (;;) {
    first.read(one.data(), static_cast<std::streamsize>(one.size()));
    second.read(other.data(), static_cast<std::streamsize>(other.size()));
    if (first.gcount() != second.gcount() ||
        !std::equal(one.begin(), one.begin() + first.gcount(), other.begin()))
      return false;
    if (first.gcount() < static_cast<std::streamsize>(one.size())) return true;
  }
}

// Random bytes of a given length, the same each run.
inline std::string PatternBytes(size_t length, unsigned seed = 1) {
  std::string bytes(length, '\0');
  unsigned state = seed * 2654435761u + 1;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

}  // namespace kilnartest
