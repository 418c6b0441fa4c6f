#include "PrivateTmp.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "support/TestPaths.h"

namespace programtest {
namespace {

std::string Failed(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteProcFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// The user's own namespaces, where it may mount: itself as the one user.
std::string EnterNamespaces() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0) return unshare(CLONE_NEWNS) == 0 ? std::string() : Failed("unshare(CLONE_NEWNS)");
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
    return "cannot map the user into its namespace";
  return {};
}

// The machine's own /tmp and the sandbox's name in it, for the end of the
// process: the test program empties the sandbox through the bound copy
// but cannot remove a mount point, so the sandbox itself goes here.
int g_RealTmp = -1;
std::string g_SandboxName;

void RemoveRealSandbox() {
  umount2(twltest::ProcessSandboxDir().c_str(), MNT_DETACH);
  unlinkat(g_RealTmp, g_SandboxName.c_str(), AT_REMOVEDIR);
}

// The folder right below /tmp that holds `path`, or nothing when `path`
// does not lie under /tmp.
std::string TopFolderUnderTmp(const std::string& path) {
  if (path.rfind("/tmp/", 0) != 0) return {};
  const size_t end = path.find('/', 5);
  return path.substr(0, end);
}

// Folders of the checkout and the build under /tmp (a clone made there)
// that the test's programs still need once /tmp is private: opened now,
// bound back at their places after the mount.
std::vector<std::pair<std::string, int>> KeepCheckoutFolders() {
  std::vector<std::pair<std::string, int>> kept;
  for (const std::string& path : {twltest::SourceDir(), std::filesystem::read_symlink("/proc/self/exe").string()}) {
    const std::string top = TopFolderUnderTmp(path);
    if (top.empty()) continue;
    bool known = false;
    for (const auto& folder : kept) known = known || folder.first == top;
    if (known) continue;
    const int fd = open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) kept.emplace_back(top, fd);
  }
  return kept;
}

std::string BindBack(const std::string& place, int fd) {
  std::error_code error;
  std::filesystem::create_directories(place, error);
  const std::string source = "/proc/self/fd/" + std::to_string(fd);
  const int bound = mount(source.c_str(), place.c_str(), nullptr, MS_BIND | MS_REC, nullptr);
  const std::string failed = bound == 0 ? std::string() : Failed("binding " + place + " back");
  close(fd);
  return failed;
}

}  // namespace

std::string GivePrivateTmp() {
  if (std::string failed = EnterNamespaces(); !failed.empty()) return failed;
  // Nothing mounted here reaches the machine's own mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed("making / private");
  const std::string sandbox = twltest::ProcessSandboxDir();
  const bool underTmp = sandbox.rfind("/tmp/", 0) == 0;
  const int kept = underTmp ? open(sandbox.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  if (underTmp && kept < 0) return Failed("opening the sandbox");
  if (underTmp) {
    g_RealTmp = open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    g_SandboxName = sandbox.substr(5);
    if (g_SandboxName.find('/') == std::string::npos) std::atexit(&RemoveRealSandbox);
  }
  const auto checkout = KeepCheckoutFolders();
  if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return Failed("mounting a tmpfs on /tmp");
  std::string failed;
  for (const auto& [place, fd] : checkout)
    if (std::string bound = BindBack(place, fd); failed.empty()) failed = bound;
  // A sandbox inside one of those folders came back with it.
  bool sandboxBack = false;
  for (const auto& folder : checkout) sandboxBack = sandboxBack || folder.first == TopFolderUnderTmp(sandbox);
  if (underTmp && sandboxBack) close(kept);
  if (underTmp && !sandboxBack)
    if (std::string bound = BindBack(sandbox, kept); failed.empty()) failed = bound;
  return failed;
}

}  // namespace programtest
