// Processes of one desktop see each other's top-level windows and reach
// them with WM_COPYDATA; a process that vanished leaves nothing behind;
// another desktop sees nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <sys/wait.h>
#include <twlwin/testing.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "SteppedClock.h"
#include "support/Polls.h"
#include "support/TestPaths.h"
#include "support/TestWindowClass.h"

namespace {

constexpr char kOwnerClass[] = "Desktop Test Owner Class";
constexpr ULONG_PTR kCommandLineTag = 4675;
constexpr LONG kMarker = 0x4B494C4E;

std::string received;
HWND receivedFrom = nullptr;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (data->dwData != kCommandLineTag) return 0;
    received.assign(static_cast<const char*>(data->lpData), data->cbData);
    receivedFrom = reinterpret_cast<HWND>(wParam);
    PostQuitMessage(0);
    return 1234;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateOwner(const char* title) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = OwnerProc;
  wc.cbWndExtra = 24;
  wc.lpszClassName = kOwnerClass;
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(WS_EX_APPWINDOW, kOwnerClass, title, WS_POPUP | WS_VISIBLE, -500, -500, 0, 0, nullptr,
                                nullptr, nullptr, nullptr);
  SetWindowLongA(window, 4, kMarker);
  return window;
}

// Finds the first instance's window by its class and the marker in its
// extra bytes, as a second instance does.
HWND FindFirstInstance() {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, kOwnerClass) == 0 && GetWindowLongA(w, 4) == kMarker) return w;
  }
  return nullptr;
}

std::string DesktopFolder() {
  char folder[1024] = {};
  TwlGetDesktopFolder(folder, sizeof folder);
  return folder;
}

int CountPublishedWindows() {
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator(DesktopFolder() + "/windows"))
    if (entry.path().extension() == ".win") ++count;
  return count;
}

}  // namespace

TWLTEST_CHILD(second_instance) {
  HWND first = FindFirstInstance();
  if (!first || first != FindWindowA(kOwnerClass, nullptr)) return 10;
  char title[64] = {};
  GetWindowTextA(first, title, sizeof title);
  if (std::string(title) != "First") return 11;
  std::string line = args.empty() ? "" : args[0];
  COPYDATASTRUCT data{kCommandLineTag, static_cast<DWORD>(line.size()), line.data()};
  LRESULT result = SendMessageA(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  if (result != 1234) return 12;
  // The rest of its record (read after the message, which the first waits
  // for): a place off the screen's top left, its style.
  RECT place{};
  if (!GetWindowRect(first, &place) || place.left != -500 || place.top != -500 || place.right != -500) return 13;
  if ((GetWindowLongA(first, GWL_STYLE) & (WS_POPUP | WS_VISIBLE)) != (WS_POPUP | WS_VISIBLE)) return 14;
  return 0;
}

// Sends its line with a limit the first instance, which takes no messages,
// lets pass: the send fails as timed out.
TWLTEST_CHILD(impatient_instance) {
  HWND first = FindFirstInstance();
  if (!first) return 10;
  std::string line = args.empty() ? "" : args[0];
  COPYDATASTRUCT data{kCommandLineTag, static_cast<DWORD>(line.size()), line.data()};
  DWORD_PTR result = 0;
  SetLastError(0);
  if (SendMessageTimeoutA(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 200, &result))
    return 11;
  return GetLastError() == ERROR_TIMEOUT ? 0 : 12;
}

// Vanishes once another process has found its window (and so made it
// write its record).
TWLTEST_CHILD(vanishing_instance) {
  CreateOwner("Vanishing");
  twltest::WriteFile(twltest::SandboxDir() + "/made", "");
  twltest::PollUntil([] { return std::filesystem::exists(twltest::SandboxDir() + "/found"); },
                     std::chrono::seconds(20), std::chrono::milliseconds(5));
  kill(getpid(), SIGKILL);  // no clean-up runs
  return 1;
}

TWLTEST_CHILD(finds_owner) {
  const std::string title = args.empty() ? "" : args[0];
  return FindWindowA(kOwnerClass, title.c_str()) ? 0 : 30;
}

TWLTEST_CHILD(other_desktop) {
  setenv("TWL_DESKTOP", (twltest::SandboxDir() + "/other-desktop").c_str(), 1);
  return FindWindowA(kOwnerClass, nullptr) == nullptr && FindFirstInstance() == nullptr ? 0 : 20;
}

namespace {

// The windows of a case are published to the desktop every process shares:
// they go with the case, and so do the answer it took and the files its
// child processes meet on.
class Desktop : public ::testing::Test {
 protected:
  void TearDown() override {
    twltest::DestroyWindowsOfClass(kOwnerClass);
    UnregisterClassA(kOwnerClass, nullptr);
    received.clear();
    receivedFrom = nullptr;
    std::error_code ignored;
    std::filesystem::remove(twltest::SandboxDir() + "/raised", ignored);
    std::filesystem::remove(twltest::SandboxDir() + "/done", ignored);
    std::filesystem::remove(twltest::SandboxDir() + "/made", ignored);
    std::filesystem::remove(twltest::SandboxDir() + "/found", ignored);
    std::filesystem::remove(twltest::SandboxDir() + "/changed", ignored);
  }
};

// Another process of the desktop looks for this process's window by its
// title and finds it: the first look asks this process for its records.
void FoundByAnotherProcess(const char* title) {
  const int status = twltest::WaitChild(twltest::SpawnChild("finds_owner", {title}));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another process did not find \"" << title << "\"";
}

}  // namespace

TEST_F(Desktop, SecondProcessFindsTheFirstAndItsCopyDataArrivesWhileItWaits) {
  HWND first = CreateOwner("First");
  ASSERT_TRUE(first);
  pid_t child = twltest::SpawnChild("second_instance", {"-play a.mp3"});
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(received, "-play a.mp3");
  int status = twltest::WaitChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A sender that gave up waiting (the first process takes no messages
// meanwhile) is told its copy did not arrive, and it never does: the next
// copy, from a patient sender, is the first the window gets.
TEST_F(Desktop, ACopyDataTheSenderGaveUpOnNeverArrives) {
  HWND first = CreateOwner("First");
  ASSERT_TRUE(first);
  int status = twltest::WaitChild(twltest::SpawnChild("impatient_instance", {"-play given up"}));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the impatient send did not time out";
  // Its send waits in this thread's queue since it came: taking what waits
  // runs it now, unless it was dropped.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(received, "") << "the copy the sender gave up on arrived";
  pid_t child = twltest::SpawnChild("second_instance", {"-play kept"});
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(received, "-play kept");
  status = twltest::WaitChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Desktop, AVanishedProcessIsForgotten) {
  const pid_t child = twltest::SpawnChild("vanishing_instance");
  ASSERT_TRUE(twltest::PollUntil([] { return std::filesystem::exists(twltest::SandboxDir() + "/made"); },
                                 std::chrono::seconds(20)));
  EXPECT_NE(FindWindowA(kOwnerClass, "Vanishing"), nullptr);
  twltest::WriteFile(twltest::SandboxDir() + "/found", "");
  const int status = twltest::WaitChild(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(CountPublishedWindows(), 1);  // its window record is still there
  EXPECT_EQ(FindWindowA(kOwnerClass, "Vanishing"), nullptr);
  EXPECT_EQ(CountPublishedWindows(), 0);
}

TEST_F(Desktop, AnotherDesktopSeesNoneOfOurWindows) {
  ASSERT_TRUE(CreateOwner("First"));
  ASSERT_EQ(FindWindowA(kOwnerClass, "First") != nullptr, true);
  int status = twltest::WaitChild(twltest::SpawnChild("other_desktop"));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// This process's key on the desktop: the name of its liveness file.
std::string OwnProcessKey() {
  for (auto& entry : std::filesystem::directory_iterator(DesktopFolder() + "/windows"))
    if (entry.path().extension() == ".alive") return entry.path().stem().string();
  return "";
}

std::string KernelWaitOf(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/wchan");
  std::string where;
  std::getline(in, where);
  return where;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

// A record file whose writing never finishes (a FIFO nobody reads stands
// where the record is written) must not hold up other threads: records are
// written with the window model free.
TEST_F(Desktop, WritingAWindowRecordHoldsUpNoOtherThread) {
  std::promise<HWND> made;
  std::promise<void> go;
  std::atomic<pid_t> moverThread{0};
  std::thread mover([&] {
    moverThread = gettid();
    HWND window = CreateOwner("Slow");
    made.set_value(window);
    go.get_future().wait();
    SetWindowPos(window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DestroyWindow(window);
  });
  HWND window = made.get_future().get();
  ASSERT_TRUE(window);
  FoundByAnotherProcess("Slow");
  char name[32];
  std::snprintf(name, sizeof name, "/W%08x.win.tmp-", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
  std::string stuck = DesktopFolder() + "/windows" + name + OwnProcessKey();
  ASSERT_EQ(mkfifo(stuck.c_str(), 0600), 0) << stuck;
  go.set_value();
  ASSERT_TRUE(WaitUntil([&] { std::string where = KernelWaitOf(moverThread);
    return where == "wait_for_partner" || where == "fifo_open"; }, std::chrono::seconds(20)))
      << "the mover never started writing the record";

  std::atomic<bool> answered{false};
  std::thread asker([&] {
    RECT r;
    GetWindowRect(window, &r);
    answered = true;
  });
  bool answeredInTime = WaitUntil([&] { return answered.load(); }, std::chrono::seconds(10));
  // Let the writer finish whatever happened.
  int fd = open(stuck.c_str(), O_RDONLY);
  char sink[4096];
  while (fd >= 0 && read(fd, sink, sizeof sink) > 0) {
  }
  if (fd >= 0) close(fd);
  asker.join();
  mover.join();
  EXPECT_TRUE(answeredInTime) << "another thread waited for the record file";
}

// Once another process asked for them, each record written makes a new
// file and renames it over the old one; an update that leaves the record
// as it stands writes none, and neither
// does raising, showing or activating a window already at the top (a
// window popped up for every line of a log was re-stamped each time).
TEST_F(Desktop, AnUpdateThatLeavesAWindowsRecordAsItIsWritesNoFile) {
  struct Case {
    const char* behaviour;
    std::function<void(HWND)> change;
    bool written;
  };
  constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE;
  const Case cases[] = {
      {"the title it has", [](HWND w) { SetWindowTextA(w, "Same"); }, false},
      {"the extra bytes it has", [](HWND w) { SetWindowLongA(w, 4, kMarker); }, false},
      {"the style it has", [](HWND w) { SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE)); }, false},
      {"the top it stands at", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kOrderOnly); }, false},
      {"a show while shown at the top", [](HWND w) { ShowWindow(w, SW_SHOW); }, false},
      {"the foreground it has", [](HWND w) { SetForegroundWindow(w); }, false},
      {"the top again", [](HWND w) { BringWindowToTop(w); }, false},
      {"the top above a later window",
       [](HWND w) {
         HWND later = CreateOwner("Later");
         EXPECT_EQ(GetTopWindow(nullptr), later);
         SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, kOrderOnly);
         EXPECT_EQ(GetTopWindow(nullptr), w);
         EXPECT_EQ(GetWindow(w, GW_HWNDNEXT), later);
         DestroyWindow(later);
       },
       true},
      {"a show above a later window",
       [](HWND w) {
         HWND later = CreateOwner("Later");
         ShowWindow(w, SW_SHOW);
         EXPECT_EQ(GetTopWindow(nullptr), w);
         DestroyWindow(later);
       },
       true},
      {"another title", [](HWND w) { SetWindowTextA(w, "Other"); }, true},
      {"other extra bytes", [](HWND w) { SetWindowLongA(w, 4, kMarker + 1); }, true},
  };
  HWND window = CreateOwner("Same");
  ASSERT_TRUE(window);
  FoundByAnotherProcess("Same");
  char name[32];
  std::snprintf(name, sizeof name, "/W%08x.win", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
  const std::string record = DesktopFolder() + "/windows" + name;
  auto fileOf = [&record] {
    struct stat status {};
    return stat(record.c_str(), &status) == 0 ? status.st_ino : ino_t{0};
  };
  for (const auto& c : cases) {
    // Held open, the file before the change keeps its inode number: a
    // second write in one change cannot give the number back to the record.
    const int held = open(record.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0) << c.behaviour;
    const ino_t before = fileOf();
    c.change(window);
    EXPECT_EQ(fileOf() != before, c.written) << c.behaviour;
    close(held);
  }
  std::ifstream stored(record);
  std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\ntitle 4f74686572\n"), std::string::npos) << "the record holds the last title: " << text;
  DestroyWindow(window);
}

// Changes its windows alone on the desktop; once the test found them,
// changes them again.
TWLTEST_CHILD(windows_alone) {
  const std::string sandbox = twltest::SandboxDir();
  auto awaited = [&sandbox](const char* name) {
    return twltest::PollUntil([&] { return std::filesystem::exists(sandbox + "/" + name); },
                              std::chrono::seconds(20), std::chrono::milliseconds(5));
  };
  HWND first = CreateOwner("First");
  HWND second = CreateOwner("Second");
  SetWindowPos(first, HWND_TOP, 10, 20, 30, 40, 0);
  SetWindowTextA(second, "Second, retitled");
  ShowWindow(first, SW_HIDE);
  twltest::WriteFile(sandbox + "/made", "");
  if (!awaited("found")) return 40;
  SetWindowTextA(first, "Renamed");
  DestroyWindow(second);
  twltest::WriteFile(sandbox + "/changed", "");
  return awaited("done") ? 0 : 41;
}

// A process alone on its desktop writes no record of its windows, however
// they change; the first look of another process has each written once, as
// it stands, and from then on each change is written as it is made (a
// window destroyed takes its record with it).
TEST_F(Desktop, WindowRecordsAreWrittenOnlyOnceAnotherProcessLooks) {
  const std::string sandbox = twltest::SandboxDir();
  auto awaited = [&sandbox](const char* name) {
    return twltest::PollUntil([&] { return std::filesystem::exists(sandbox + "/" + name); },
                              std::chrono::seconds(20));
  };
  const pid_t child = twltest::SpawnChild("windows_alone");
  ASSERT_TRUE(awaited("made"));
  EXPECT_EQ(CountPublishedWindows(), 0) << "records written with no other process looking";

  EXPECT_NE(FindWindowA(kOwnerClass, "Second, retitled"), nullptr);
  EXPECT_EQ(CountPublishedWindows(), 2);
  twltest::WriteFile(sandbox + "/found", "");
  ASSERT_TRUE(awaited("changed"));
  // Read from the records as they are: the child was asked once, before.
  EXPECT_NE(FindWindowA(kOwnerClass, "Renamed"), nullptr);
  EXPECT_EQ(FindWindowA(kOwnerClass, "Second, retitled"), nullptr);
  EXPECT_EQ(CountPublishedWindows(), 1);
  twltest::WriteFile(sandbox + "/done", "");
  const int status = twltest::WaitChild(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TWLTEST_CHILD(raise_after_clock_step) {
  desktoptest::StepRealTimeClock(-86400);  // a day back
  HWND later = CreateOwner("Later");
  SetWindowPos(later, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  twltest::WriteFile(twltest::SandboxDir() + "/raised", "");
  twltest::PollUntil([] { return std::filesystem::exists(twltest::SandboxDir() + "/done"); }, std::chrono::seconds(20),
                     std::chrono::milliseconds(5));
  return 0;
}

TEST_F(Desktop, AWindowRaisedLaterIsHigherWhateverTheProcessesClocksSay) {
  HWND earlier = CreateOwner("Earlier");
  ASSERT_TRUE(earlier);
  pid_t child = twltest::SpawnChild("raise_after_clock_step");
  ASSERT_TRUE(WaitUntil([] { return std::filesystem::exists(twltest::SandboxDir() + "/raised"); },
                        std::chrono::seconds(20)));
  HWND later = FindWindowA(kOwnerClass, "Later");
  EXPECT_NE(later, nullptr);
  EXPECT_EQ(GetTopWindow(nullptr), later);
  EXPECT_EQ(GetWindow(later, GW_HWNDNEXT), earlier);
  twltest::WriteFile(twltest::SandboxDir() + "/done", "");
  int status = twltest::WaitChild(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

namespace {

long ResidentKilobytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A connection to this process's own WM_COPYDATA socket.
int ConnectToOwnSocket() {
  const std::string path = DesktopFolder() + "/windows/" + OwnProcessKey() + ".sock";
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The request header of a cross-process WM_COPYDATA: magic, window, sender,
// payload size, tag.
std::vector<unsigned char> RequestHeader(uint32_t window, uint32_t size) {
  std::vector<unsigned char> bytes;
  auto put = [&bytes](uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  put(0x43574C54, 4);
  put(window, 4);
  put(0, 4);
  put(size, 4);
  put(kCommandLineTag, 8);
  return bytes;
}

}  // namespace

// Local processes that connect and hang up, or that announce 64 MiB and
// send nothing, cost only their own connection: no SIGPIPE ends this
// process, no memory is taken for what never arrives, and a real sender
// still gets through.
TEST_F(Desktop, PeersThatHangUpOrClaimWhatTheyNeverSendCostOnlyTheirConnection) {
  HWND first = CreateOwner("First");
  ASSERT_TRUE(first);
  const uint32_t id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(first));
  for (int i = 0; i < 20; ++i) {
    const int fd = ConnectToOwnSocket();
    ASSERT_GE(fd, 0);
    const std::vector<unsigned char> half = RequestHeader(id, 16);
    ASSERT_EQ(write(fd, half.data(), 10), 10);
    close(fd);  // the reply finds nobody
  }

  const long before = ResidentKilobytes();
  std::vector<int> claims;
  for (int i = 0; i < 8; ++i) {
    const int fd = ConnectToOwnSocket();
    ASSERT_GE(fd, 0);
    const std::vector<unsigned char> header = RequestHeader(id, 64u << 20);
    ASSERT_EQ(write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    claims.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long during = ResidentKilobytes();
  for (int fd : claims) close(fd);
  EXPECT_LT(during - before, 64 * 1024) << "kilobytes taken for 8 x 64 MiB that never came";

  pid_t child = twltest::SpawnChild("second_instance", {"-p"});
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(received, "-p");
  const int status = twltest::WaitChild(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
