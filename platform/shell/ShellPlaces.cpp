#include "ShellPlaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace twl::shell {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsFolder(const std::string& path) {
  struct stat status{};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The value of XDG_DESKTOP_DIR="..." with $HOME expanded; empty when absent.
std::string DesktopEntryOf(std::istream& lines, const std::string& home) {
  const std::string key = "XDG_DESKTOP_DIR=";
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return "";
}

// The kernel writes blanks, tabs, line feeds and backslashes of a mount
// point as \040, \011, \012 and \134. Only escapes of a byte from 1 to 255
// are decoded; anything else (a NUL, a value past a byte, a cut escape)
// stays as written.
std::string DecodeOctalEscapes(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '\\' && i + 3 < text.size();
    if (escape && std::all_of(text.begin() + static_cast<long>(i) + 1, text.begin() + static_cast<long>(i) + 4,
                              [](char c) { return c >= '0' && c <= '7'; })) {
      const int value = std::stoi(text.substr(i + 1, 3), nullptr, 8);
      if (value > 0 && value <= 0xFF) {
        decoded += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

bool IsDriveSource(const std::string& source, const std::string& type) {
  if (source.compare(0, 5, "/dev/") == 0) return true;
  return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3";
}

}  // namespace

std::string DesktopFolder() {
  const std::string home = Environment("HOME");
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  std::string folder;
  if (!config.empty()) {
    std::ifstream dirs(config + "/user-dirs.dirs");
    if (dirs) folder = DesktopEntryOf(dirs, home);
  }
  if (folder.empty() && !home.empty()) folder = home + "/Desktop";
  return IsFolder(folder) ? folder : "";
}

std::vector<std::string> MountPointsOf(const std::string& mountsTable) {
  std::vector<std::string> points{"/"};
  std::istringstream lines(mountsTable);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, point, type;
    if (!(fields >> source >> point >> type) || !IsDriveSource(source, type)) continue;
    point = DecodeOctalEscapes(point);
    // A NUL names no path (the kernel never writes one).
    if (point.find('\0') != std::string::npos) continue;
    if (std::find(points.begin(), points.end(), point) == points.end()) points.push_back(point);
  }
  return points;
}

std::vector<std::string> MountPoints() {
  std::ifstream table("/proc/self/mounts");
  std::stringstream text;
  text << table.rdbuf();
  return MountPointsOf(text.str());
}

}  // namespace twl::shell
