// The desktop presenter's cost. Presenting a full 1024 x 768 change of a
// model window (reading the model's pixels straight into the real window's
// backing store and flushing it) against a plain Qt raster blit of the
// same pixels from a QImage: the presenter should reach at least 0.8 of
// the plain rate. And the CPU an idle twl on a desktop uses: with nothing
// changing, the presenter's thread sleeps in Qt's event loop and only the
// main window's 50 ms tick wakes the program. Beside it, over the same
// seconds, a process that does nothing but wake every 50 ms: what the
// tick's wake-ups alone cost this machine, below which no program with the
// tick can go (counted as twl's is, the scheduler's CPU time).
//
// Runs on the X server DISPLAY names, else on an Xvfb of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RealWindow.h"
#include "twlwin/presenter.h"

extern char** environ;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const RECT kAll{0, 0, kWidth, kHeight};

std::vector<pid_t> peers;

pid_t Spawn(std::vector<std::string> words, bool quiet = true) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

bool EnsureDisplay() {
  if (const char* display = std::getenv("DISPLAY"); display && *display) return true;
  int ready[2];
  if (pipe(ready) != 0) return false;
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  pid_t server = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x768x24", "-nolisten",
                        "tcp", "-br"});
  close(ready[1]);
  std::string number;
  char c = 0;
  while (server && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) return false;
  peers.push_back(server);
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// At most 30 s: a loaded machine's X server may take seconds to map it.
void WaitExposed(QWindow& window) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window.isExposed() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// A shown model window covering the screen, painted in bands.
HWND ModelWindow() {
  static HWND window = [] {
    WNDCLASSA cls{};
    cls.lpfnWndProc = DefWindowProcA;
    cls.lpszClassName = "PresenterBenchWindow";
    RegisterClassA(&cls);
    HWND made = CreateWindowExA(0, "PresenterBenchWindow", "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetWindowDC(made);
    for (int band = 0; band < 16; ++band) {
      RECT part{0, band * kHeight / 16, kWidth, (band + 1) * kHeight / 16};
      HBRUSH brush = CreateSolidBrush(RGB(band * 16, 255 - band * 16, 128));
      FillRect(dc, &part, brush);
      DeleteObject(brush);
    }
    ReleaseDC(made, dc);
    return made;
  }();
  return window;
}

void BM_PresentFullModelChange(benchmark::State& state) {
  twl::qt::FocusHandOver focus(nullptr);
  twl::qt::RealWindow window(ModelWindow(), [](HWND) {}, focus);
  window.FollowModel();
  WaitExposed(window);
  if (!window.isExposed()) state.SkipWithError("the window was never exposed");
  for (auto _ : state) window.Present(kAll);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_PresentFullModelChange)->Unit(benchmark::kMicrosecond);

class PlainWindow : public QWindow {
 public:
  PlainWindow() : store_(this) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(0, 0, kWidth, kHeight);
  }
  void Blit(const QImage& image) {
    if (store_.size() != size()) store_.resize(size());
    QRect all(0, 0, kWidth, kHeight);
    store_.beginPaint(all);
    QPainter painter(store_.paintDevice());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    painter.end();
    store_.endPaint();
    store_.flush(all);
  }

 private:
  QBackingStore store_;
};

void BM_PlainQtRasterBlit(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  TwlReadWindowPixels(ModelWindow(), &kAll, reinterpret_cast<DWORD*>(image.bits()), static_cast<int>(image.bytesPerLine()));
  PlainWindow window;
  window.show();
  WaitExposed(window);
  if (!window.isExposed()) state.SkipWithError("the window was never exposed");
  for (auto _ : state) window.Blit(image);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
}
BENCHMARK(BM_PlainQtRasterBlit)->Unit(benchmark::kMicrosecond);

// A child that sleeps 50 ms at a time, for a minute at most, so that it
// ends even when this program does not live to kill it; 0 when fork fails.
// It runs nothing but nanosleep, which a child of a threaded program may.
pid_t SpawnWaker() {
  const pid_t pid = fork();
  if (pid == 0) {
    const timespec period{0, 50 * 1000 * 1000};
    for (int wake = 0; wake < 1200; ++wake) nanosleep(&period, nullptr);
    _exit(0);
  }
  return pid > 0 ? pid : 0;
}

// The CPU time a process has used, all its threads, in seconds (to the
// nanosecond: /proc's clock ticks of 10 ms are coarser than the figure's
// goal); negative when it cannot be read.
double CpuSeconds(pid_t pid) {
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1.0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

bool Maps(pid_t pid, const char* library) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find(library) != std::string::npos;
}

std::string ProgramFolder() {
  char path[4096] = "";
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, length > 0 ? static_cast<size_t>(length) : 0);
  return self.substr(0, self.find_last_of('/')) + "/../bin";
}

// twl started on the desktop, left alone for a while after it settled:
// the CPU it used in that time, per second of wall time.
void BM_IdleTwlCpu(benchmark::State& state) {
  char folder[] = "/tmp/twl-idle-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string sandbox = folder;
  setenv("TWL_DESKTOP", (sandbox + "/desktop").c_str(), 1);
  setenv("TWL_REGISTRY", (sandbox + "/registry.sqlite").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", sandbox.c_str(), 1);
  setenv("TWL_SOUND_SINK", "null", 1);
  unsetenv("TWL_HEADLESS");
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // no bus to start for Qt's accessibility
  pid_t twl = Spawn({ProgramFolder() + "/twl"});
  if (!twl) {
    state.SkipWithError("twl did not start");
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up settles
  const pid_t waker = SpawnWaker();
  const double seconds = 3.0;
  double used = 0.0, wakerUsed = 0.0;
  for (auto _ : state) {
    const double before = CpuSeconds(twl), wakerBefore = CpuSeconds(waker);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double after = CpuSeconds(twl), wakerAfter = CpuSeconds(waker);
    if (before < 0.0 || after < 0.0) state.SkipWithError("the CPU time of twl cannot be read");
    if (!waker || wakerBefore < 0.0 || wakerAfter < 0.0) state.SkipWithError("the waker's CPU time cannot be read");
    used = after - before;
    wakerUsed = wakerAfter - wakerBefore;
  }
  state.counters["presenter_loaded"] = Maps(twl, "libtwlqt") ? 1 : 0;
  state.counters["cpu_ms_per_s"] = 1000.0 * used / seconds;
  state.counters["waker_ms_per_s"] = 1000.0 * wakerUsed / seconds;
  kill(twl, SIGTERM);
  waitpid(twl, nullptr, 0);
  if (waker) {
    kill(waker, SIGKILL);
    waitpid(waker, nullptr, 0);
  }
  std::string remove = "rm -rf '" + sandbox + "'";
  if (std::system(remove.c_str()) != 0) state.SkipWithError("sandbox not removed");
}
BENCHMARK(BM_IdleTwlCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  if (!EnsureDisplay()) {
    std::fprintf(stderr, "no X server: set DISPLAY or install Xvfb\n");
    return 1;
  }
  static char platformOption[] = "-platform";
  static char xcb[] = "xcb";
  std::vector<char*> qtArguments{argv[0], platformOption, xcb, nullptr};
  int qtCount = 3;
  QGuiApplication application(qtCount, qtArguments.data());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (pid_t peer : peers) {
    kill(peer, SIGTERM);
    waitpid(peer, nullptr, 0);
  }
  return 0;
}
