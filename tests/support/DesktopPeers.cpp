#include "support/DesktopPeers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/PngPixels.h"
#include "support/TestPaths.h"

extern char** environ;

namespace qttest {

bool HaveProgram(const std::string& name) {
  return twltest::RunCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::string PngColour(const std::string& png, int x, int y) {
  const twltest::PngPixels picture = twltest::ReadPngPixels(png);
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {};
  char text[16];
  std::snprintf(text, sizeof text, "#%06X\n", picture.At(x, y));
  return text;
}

namespace {
thread_local std::chrono::steady_clock::time_point waitEnds;
}

void StartWait() { waitEnds = std::chrono::steady_clock::now() + std::chrono::seconds(30); }

bool WaitStep() {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return std::chrono::steady_clock::now() < waitEnds;
}

Desktop::~Desktop() {
  x_.Disconnect();
  for (auto it = peers_.rbegin(); it != peers_.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
}

pid_t Desktop::Spawn(const std::vector<std::string>& words) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (auto& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The peers' chatter stays out of the test's output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 0;
  peers_.push_back(pid);
  return pid;
}

bool Desktop::Start() {
  int ready[2];
  if (pipe(ready) != 0) return false;
  std::vector<std::string> words{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-br", "-noreset"};
  // Only the write end goes to the server; posix_spawn keeps fds open.
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  pid_t pid = Spawn(words);
  close(ready[1]);
  std::string number;
  char c = 0;
  while (pid && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // The presenter runs on this desktop, not headless, and its tray icons
  // use the XEmbed tray.
  unsetenv("TWL_HEADLESS");
  unsetenv("WAYLAND_DISPLAY");
  // No session bus: Qt would otherwise try to start one through the X
  // server for its accessibility bridge and wait on it.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::string runtime = twltest::MakeTempDir("runtime");
  chmod(runtime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  return true;
}

bool Desktop::StartWindowManager() {
  if (!Spawn({"openbox", "--sm-disable"})) return false;
  if (!WaitFor([&] { return x_.RootHas("_NET_SUPPORTING_WM_CHECK"); })) return false;
  // openbox names its check window before its start is over, and drops a
  // map asked of it until then: a test's first window, mapped once, would
  // stay unmapped for good. A window of the test's own is mapped again
  // now and then until openbox manages it; from then on it handles every
  // map.
  const std::string probe = x_.MapProbe();
  if (probe.empty()) return false;
  auto asked = std::chrono::steady_clock::now();
  const bool managed = WaitFor([&] {
    if (!x_.WmState(probe).empty()) return true;
    if (std::chrono::steady_clock::now() - asked >= std::chrono::milliseconds(200)) {
      x_.Map(probe);
      asked = std::chrono::steady_clock::now();
    }
    return false;
  });
  x_.Destroy(probe);
  auto listed = [&] {
    const std::vector<std::string> clients = x_.ClientStacking();
    return std::find(clients.begin(), clients.end(), probe) != clients.end();
  };
  return managed && WaitFor([&] { return !listed(); });
}

bool Desktop::StartTray() {
  if (!Spawn({"trayer", "--edge", "bottom", "--align", "left", "--widthtype", "request", "--expand", "true"}))
    return false;
  return WaitFor([&] { return !x_.OfClass("trayer").empty(); });
}

void Desktop::StopServer() {
  if (peers_.empty()) return;
  const pid_t server = peers_.front();
  x_.Disconnect();
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  peers_.erase(peers_.begin());
}

std::string Desktop::PopupWindows() {
  std::string ids;
  for (const std::string& id : x_.Popups()) ids += id + "\n";
  return ids;
}

long Desktop::PixelsUnlike(const std::string& id, const std::string& png) {
  const twltest::PngPixels picture = twltest::ReadPngPixels(png);
  const XQueries::Picture real = x_.Image(id);
  if (picture.pixels.empty() || real.width != picture.width || real.height != picture.height) return -1;
  long unlike = 0;
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    if (picture.pixels[i] != 0 && real.pixels[i] != picture.pixels[i]) ++unlike;
  return unlike;
}

std::string Desktop::Run(const std::string& commandLine) {
  std::string output;
  int status = twltest::RunCommand(commandLine, &output);
  EXPECT_EQ(status, 0) << commandLine << "\n" << output;
  return output;
}

bool Desktop::Try(const std::string& commandLine, std::string* output) {
  std::string ignored;
  return twltest::RunCommand(commandLine + " 2>/dev/null", output ? output : &ignored) == 0;
}

}  // namespace qttest
