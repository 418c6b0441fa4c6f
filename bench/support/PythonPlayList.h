// The yardstick of the playlist benchmarks: a native playlist of titled
// file entries written by tests/playback/playlistfile/p4u_file.py, and the
// seconds python3's struct module takes to parse it there (the best of a
// few runs' mean of five rounds).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/BenchFolders.h"

namespace benchplaylist {

inline std::string Script() { return std::string(benchfolders::kSourceDir) + "/tests/playback/playlistfile/p4u_file.py"; }

// False when python3 cannot write it.
inline bool WriteP4u(const std::string& file, int entries) {
  return std::system(("python3 '" + Script() + "' many '" + file + "' " + std::to_string(entries)).c_str()) == 0;
}

// A negative value when python3 cannot be run.
inline double PythonParseSeconds(const std::string& file) {
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    FILE* pipe = popen(("python3 '" + Script() + "' parse '" + file + "' 5").c_str(), "r");
    if (!pipe) return -1;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read) return -1;
    const std::string text = line;
    const double seconds = std::atof(text.substr(text.find_last_of(' ') + 1).c_str());
    if (best < 0 || seconds < best) best = seconds;
  }
  return best;
}

}  // namespace benchplaylist
