#include "Desktop.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PrivateFolder.h"
#include "twlwin/errors.h"
#include "twlwin/testing.h"

namespace twl {
namespace {

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
  mkdir(path.c_str(), 0700);
}

// The user's private folder of the form `prefix` + six characters that was
// made first (the oldest, then the first name): every start of the user
// that searches finds the same one. Empty when there is none.
std::string OldestFallbackFolder(const std::string& prefix) {
  const size_t slash = prefix.rfind('/');
  const std::string folder = prefix.substr(0, slash);
  const std::string start = prefix.substr(slash + 1);
  DIR* listing = opendir(folder.c_str());
  if (!listing) return {};
  std::string oldest;
  timespec oldestTime{};
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (!IsPrivateFolder(path) || lstat(path.c_str(), &info) != 0) continue;
    const timespec made = info.st_ctim;
    const bool older = oldest.empty() || made.tv_sec < oldestTime.tv_sec ||
                       (made.tv_sec == oldestTime.tv_sec &&
                        (made.tv_nsec < oldestTime.tv_nsec || (made.tv_nsec == oldestTime.tv_nsec && path < oldest)));
    if (older) {
      oldest = path;
      oldestTime = made;
    }
  }
  closedir(listing);
  return oldest;
}

// The folder under /tmp, where every user may make names:
// /tmp/twl-desktop-<uid> when it is a private folder of this user (made
// here when missing); otherwise the oldest of the user's private folders
// /tmp/twl-desktop-<uid>.XXXXXX, made when there is none, so that a second
// start still finds the first. Two first starts at once both end with the
// older of the folders they made. Without any private folder, a name that
// can never exist: named objects then fail, and nothing is planted or read.
std::string ChooseTmpDesktopFolder() {
  const std::string preferred = "/tmp/twl-desktop-" + std::to_string(getuid());
  mkdir(preferred.c_str(), 0700);
  if (IsPrivateFolder(preferred)) return preferred;
  const std::string prefix = preferred + ".";
  std::string chosen = OldestFallbackFolder(prefix);
  if (chosen.empty()) {
    const std::string made = MakeFreshPrivateFolder(prefix);
    chosen = OldestFallbackFolder(prefix);
    if (!made.empty() && chosen != made) rmdir(made.c_str());
  }
  if (chosen.empty()) {
    std::fprintf(stderr,
                 "%s is not a private folder of this user (a link, another user's, or open to others), and no "
                 "other could be made: windows of other processes and named objects are not reached\n",
                 preferred.c_str());
    return "/dev/null/twl-desktop";
  }
  std::fprintf(stderr,
               "%s is not a private folder of this user (a link, another user's, or open to others): using %s "
               "instead\n",
               preferred.c_str(), chosen.c_str());
  return chosen;
}

std::string ChooseDesktopFolder() {
  if (const char* desktop = std::getenv("TWL_DESKTOP"); desktop && *desktop) {
    MakeFolders(desktop);
    return desktop;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string folder = std::string(runtime) + "/twl-desktop";
    MakeFolders(folder);
    return folder;
  }
  return ChooseTmpDesktopFolder();
}

}  // namespace

const std::string& DesktopFolder() {
  static const std::string* folder = new std::string(ChooseDesktopFolder());
  return *folder;
}

std::string EncodeObjectName(const std::string& name) {
  std::string encoded;
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || (c == '.' && !encoded.empty());
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

}  // namespace twl

TWLAPI DWORD TwlGetDesktopFolder(LPSTR buffer, DWORD size) {
  const std::string& folder = twl::DesktopFolder();
  if (!buffer || size <= folder.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(folder.size() + 1);
  }
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}
