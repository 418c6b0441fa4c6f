/*
 * Works out two folders as text, each ending in a separator so that a file name can be appended
 * directly, and gives an empty string when one cannot be determined.
 */
#include "kilnar/recorder/files/ProgramFolder.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kSettingsName[] = "velbrook/";

}  // namespace

std::string ProgramFolder() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string program(path, std::min<size_t>(length, sizeof path - 1));
  const size_t separator = program.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : program.substr(0, separator + 1);
}

std::string UserSettingsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value is passed over and HOME tried instead.
  if (config && config[0] == '/') return std::string(config) + "/" + kSettingsName;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/" + kSettingsName;
  return {};
}
