#include "PlugInStamp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>


extern char** environ;

namespace twl::dshow {
namespace {

// No plug-in folder holds this many entries; one that does is not stamped
// (every start then asks GStreamer), so a stamp costs bounded time.
constexpr size_t kMaxEntries = 20000;
constexpr size_t kMaxFolders = 64;
constexpr const char* kPathVariables[] = {"GST_PLUGIN_PATH", "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH",
                                          "GST_PLUGIN_SYSTEM_PATH_1_0"};

// Which file it is, its size and when its content last changed; not its
// status change time, which moves while the content stays (a link made or
// removed, attributes set again) and which GStreamer's own registry
// ignores: a stamp over it made starts pay for GStreamer's start and a
// rewrite of the keys although no plug-in had changed.
void AddTimes(std::string* text, const struct stat& status) {
  char line[128];
  std::snprintf(line, sizeof line, " %llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino), static_cast<long long>(status.st_size),
                static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec);
  *text += line;
}

// The folder (named by `label`) and its entries, sorted; false when it
// holds too many.
bool AddFolder(std::string* text, const std::string& label, const std::string& folder) {
  *text += label;
  int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0 || fstat(descriptor, &status) != 0) {
    if (descriptor >= 0) close(descriptor);
    *text += " missing\n";
    return true;
  }
  AddTimes(text, status);
  *text += '\n';
  DIR* listing = fdopendir(descriptor);
  if (!listing) {
    close(descriptor);
    return true;
  }
  std::vector<std::string> entries;
  bool fits = true;
  while (dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (entries.size() == kMaxEntries) {
      fits = false;
      break;
    }
    std::string line = entry->d_name;
    struct stat about {};
    if (fstatat(dirfd(listing), entry->d_name, &about, 0) == 0) AddTimes(&line, about);
    entries.push_back(std::move(line));
  }
  closedir(listing);
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) *text += "  " + entry + '\n';
  return fits;
}

std::string UserPlugInFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME")) {
    base = std::string(home) + "/.local/share";
  }
  return base + "/gstreamer-1.0/plugins";
}

void AddVariableFolders(std::vector<std::string>* folders) {
  for (const char* name : kPathVariables) {
    const char* value = std::getenv(name);
    for (std::string_view rest = value ? value : ""; !rest.empty();) {
      size_t colon = rest.find(':');
      std::string_view one = rest.substr(0, colon);
      if (!one.empty()) folders->emplace_back(one);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
}

std::string GstVariables() {
  std::vector<std::string> found;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::strncmp(*entry, "GST_", 4) == 0) found.emplace_back(*entry);
  }
  std::sort(found.begin(), found.end());
  std::string text;
  for (const std::string& one : found) text += one + '\n';
  return text;
}

}  // namespace

std::string PlugInStamp(std::vector<std::string> folders) {
  if (folders.size() > kMaxFolders) return {};
  std::string named;
  for (const std::string& folder : folders) named += folder + '\n';
  AddVariableFolders(&folders);
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  // The version the media library was built against: asking the installed
  // GStreamer would load it. An update of it in place changes its own
  // plug-ins (the core elements) in the system folder, which is stamped.
  std::string seen = std::string(TWL_GSTREAMER_VERSION) + '\n' + GstVariables();
  for (const std::string& folder : folders) {
    if (!AddFolder(&seen, folder, folder)) return {};
  }
  // The user's folder by what it holds, not where it is: a missing one
  // reads the same under any home.
  if (!AddFolder(&seen, "user", UserPlugInFolder())) return {};
  char digest[32];
  std::snprintf(digest, sizeof digest, "%016zx", std::hash<std::string>{}(seen));
  return named + digest;
}

bool StampFolders(const std::string& stamp, std::vector<std::string>* folders) {
  folders->clear();
  size_t at = 0;
  for (size_t end; (end = stamp.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string folder = stamp.substr(at, end - at);
    if (folder.empty() || folder[0] != '/' || folders->size() == kMaxFolders) return false;
    folders->push_back(std::move(folder));
  }
  return at < stamp.size();  // the digest
}

}  // namespace twl::dshow
