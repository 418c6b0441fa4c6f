// The yardstick of the playlist benchmarks: a native playlist of titled
// file entries written by tests/playback/playlistfile/p4u_file.py, and the
// seconds python3's struct module takes to parse it there.
#pragma once

#include <cstdlib>
#include <string>

#include "support/BenchFolders.h"
#include "support/PythonSeconds.h"

namespace benchplaylist {

inline std::string ScriptFolder() { return std::string(benchfolders::kSourceDir) + "/tests/playback/playlistfile"; }

// False when python3 cannot write it.
inline bool WriteP4u(const std::string& file, int entries) {
  return std::system(("python3 '" + ScriptFolder() + "/p4u_file.py' many '" + file + "' " +
                      std::to_string(entries))
                         .c_str()) == 0;
}

// One run of python3: the fastest of five parses of the file, each timed
// alone as the benchmarks time each of their rounds; a negative value when
// python3 cannot be run.
inline double PythonParseSeconds(const std::string& file) {
  const std::string script =
      "import sys, time\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import p4u_file\n"
      "data = open(sys.argv[2], 'rb').read()\n"
      "best = None\n"
      "for _ in range(5):\n"
      "    start = time.perf_counter()\n"
      "    p4u_file.parse(data)\n"
      "    took = time.perf_counter() - start\n"
      "    best = took if best is None or took < best else best\n"
      "print(best)\n";
  return benchpython::Seconds(script, {ScriptFolder(), file});
}

}  // namespace benchplaylist
