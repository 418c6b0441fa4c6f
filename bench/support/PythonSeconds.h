// A python3 yardstick: a script that times its own work and prints the
// seconds as the last word of its first line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchpython {

// The seconds the script printed, or a negative value when python3 could
// not run it. The arguments are quoted for the shell, so none may hold a
// single quote.
inline double Seconds(const std::string& script, const std::vector<std::string>& arguments) {
  std::string command = "python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\"";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  const bool ended = pclose(pipe) == 0;
  const std::string text = line;
  const size_t last = text.find_last_of(' ');
  const double seconds = read && ended ? std::atof(text.c_str() + (last == std::string::npos ? 0 : last + 1)) : 0;
  return seconds > 0 ? seconds : -1;
}

}  // namespace benchpython
