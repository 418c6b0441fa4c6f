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
  umount2(twltest::SandboxDir().c_str(), MNT_DETACH);
  unlinkat(g_RealTmp, g_SandboxName.c_str(), AT_REMOVEDIR);
}

}  // namespace

std::string GivePrivateTmp() {
  if (std::string failed = EnterNamespaces(); !failed.empty()) return failed;
  // Nothing mounted here reaches the machine's own mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failed("making / private");
  const std::string sandbox = twltest::SandboxDir();
  const bool underTmp = sandbox.rfind("/tmp/", 0) == 0;
  const int kept = underTmp ? open(sandbox.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  if (underTmp && kept < 0) return Failed("opening the sandbox");
  if (underTmp) {
    g_RealTmp = open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    g_SandboxName = sandbox.substr(5);
    if (g_SandboxName.find('/') == std::string::npos) std::atexit(&RemoveRealSandbox);
  }
  if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return Failed("mounting a tmpfs on /tmp");
  if (!underTmp) return {};
  std::error_code error;
  std::filesystem::create_directories(sandbox, error);
  const std::string source = "/proc/self/fd/" + std::to_string(kept);
  const int bound = mount(source.c_str(), sandbox.c_str(), nullptr, MS_BIND | MS_REC, nullptr);
  const std::string failed = bound == 0 ? std::string() : Failed("binding the sandbox back");
  close(kept);
  return failed;
}

}  // namespace programtest
