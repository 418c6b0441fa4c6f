/*
 * Tests and creates folders closed to other users, going by file type, owner and mode bits.
 */
#include "PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace twl {

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  // lstat examines a link itself, so a link to a suitable folder fails the directory test.
  if (lstat(path.c_str(), &info) != 0) return false;
  // Any group or other bit disqualifies: 0700 passes, 0750 does not.
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::string MakeFreshPrivateFolder(const std::string& prefix) {
  std::vector<char> pattern(prefix.begin(), prefix.end());
  for (const char c : std::string("XXXXXX")) pattern.push_back(c);
  pattern.push_back('\0');
  // mkdtemp makes the folder with mode 0700, never through a link.
  if (!mkdtemp(pattern.data())) return {};
  return std::string(pattern.data());
}

}  // namespace twl
