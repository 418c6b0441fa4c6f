#include "MadeFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "BuildFolders.h"
#include "TestPaths.h"

namespace twltest {
namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// The program the command line starts, as found on the PATH, with its size
// and time: another version of it (an upgraded package) makes anew.
std::string ProgramIdentity(const std::string& command) {
  const std::string program = command.substr(0, command.find(' '));
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::error_code error;
    const fs::path found = fs::canonical(fs::path(folder) / program, error);
    struct stat info {};
    if (error || stat(found.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    return found.string() + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec);
  }
  return program;
}

std::string WithOutput(std::string command, const std::string& output) {
  for (size_t at = 0; (at = command.find("%O", at)) != std::string::npos; at += output.size())
    command.replace(at, 2, output);
  return command;
}

}  // namespace

std::string MadeFile(const std::string& command, const std::string& name, std::string* output) {
  if (output) output->clear();
  const fs::path store = fs::path(kBuildDir) / "test-data" / "made";
  std::error_code error;
  fs::create_directories(store, error);
  char key[17];
  std::snprintf(key, sizeof key, "%016llx",
                static_cast<unsigned long long>(Fnv1a(command + "\n" + ProgramIdentity(command))));
  const fs::path stored = store / (std::string(key) + "-" + name);
  if (fs::exists(stored, error)) return stored.string();
  // Made under a name of this process and renamed: a test process running
  // beside this one sees the whole file or none.
  const fs::path making = store / (std::to_string(getpid()) + "-" + std::string(key) + "-" + name);
  std::string quoted(1, '\'');  // appended: "'" + a temporary makes GCC 12 warn falsely
  quoted += making.string();
  quoted += '\'';
  const int status = RunCommand(WithOutput(command, quoted) + " 2>&1", output);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fs::remove(making, error);
    return std::string();
  }
  fs::rename(making, stored, error);
  return error ? std::string() : stored.string();
}

int MakeOnce(const std::string& command, const std::string& path, std::string* output) {
  const std::string stored = MadeFile(command, fs::path(path).filename().string(), output);
  if (stored.empty()) return -1;
  std::error_code error;
  fs::copy_file(stored, path, fs::copy_options::overwrite_existing, error);
  return error ? -1 : 0;
}

}  // namespace twltest
