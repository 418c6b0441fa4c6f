/*
 * Lets signals and input lines drive the program from outside: SIGINT and SIGTERM close the main
 * dialog, SIGUSR1 saves pictures of the visible windows and a description of the dialog. A watcher
 * thread receives the signals and posts messages to a hidden window, whose HookProc does the work
 * on the thread that created it. StartKilnarHooks therefore belongs on the user-interface thread,
 * which must run a message loop, and before other threads start, so that they inherit the blocked
 * signals.
 */
#include "KilnarHooks.h"

#include <pthread.h>
#include <signal.h>
#include <twlwin/presenter.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/Window.h"
#include "platform/mfc/WinApp.h"
#include "platform/reviewer/DialogSnapshots.h"
#include "platform/reviewer/InputLine.h"
#include "platform/reviewer/InputReader.h"

namespace {

constexpr char kHookClass[] = "KilnarReviewerHooks";
constexpr UINT kCloseMessage = WM_USER + 1;
constexpr UINT kSnapMessage = WM_USER + 2;
constexpr UINT_PTR kCloseRetryTimer = 1;
constexpr UINT kCloseRetryMilliseconds = 50;

// The hooks' window on the user-interface thread; the other threads only
// post to it.
std::atomic<HWND> g_hookWindow{nullptr};
// Needs no atomic: only TakeSnapshot uses it, and that runs from HookProc on the window's thread.
int g_snapshots = 0;

std::string SnapshotFolder() {
  const char* folder = std::getenv("TWL_SNAPSHOT_DIR");
  // Without the variable the folder is empty and TakeSnapshot does nothing.
  return folder ? folder : "";
}

HWND MainDialog() {
  CWinApp* application = AfxGetApp();
  return application && application->m_pMainWnd ? application->m_pMainWnd->m_hWnd : nullptr;
}

std::string NameOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  if (*text) return SnapshotFileName(text);
  // The handle's number keeps untitled windows that exist together from sharing a file name.
  return "window" + std::to_string(reinterpret_cast<uintptr_t>(window));
}

BOOL CALLBACK CollectVisible(HWND window, LPARAM parameter) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // EnumWindows passes the top-level windows of other processes too; this leaves them out.
  if (process == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
  return TRUE;
}

void PaintPending(HWND window) {
  // UpdateWindow paints only the window it is given, and only if part of it is out of date, so
  // each visible child needs its own call. Otherwise the picture could show controls not yet
  // drawn.
  UpdateWindow(window);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) PaintPending(child);
}

void TakeSnapshot() {
  const std::string folder = SnapshotFolder();
  if (folder.empty()) return;
  // One number for all windows of a snapshot: pictures ending in "-3.png" belong together.
  const int number = ++g_snapshots;
  std::vector<HWND> windows;
  EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    PaintPending(window);
    const std::string path = folder + "/" + NameOf(window) + "-" + std::to_string(number) + ".png";
    if (!TwlSaveWindowPng(window, path.c_str())) std::fprintf(stderr, "kilnar: cannot write %s\n", path.c_str());
  }
  HWND dialog = MainDialog();
  if (dialog && !WriteDialogSnapshot(folder, DescribeDialog(dialog)))
    std::fprintf(stderr, "kilnar: cannot write the dialog snapshot in %s\n", folder.c_str());
}

// Closing waits for the dialog when a stop comes before it is shown.
void CloseMainDialog(HWND hooks) {
  if (HWND dialog = MainDialog()) {
    // Ends the retries once the dialog is there; when no timer was set this has no effect.
    KillTimer(hooks, kCloseRetryTimer);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return;
  }
  // Setting the timer again under the same number replaces it, so several early stops do not pile
  // up timers.
  SetTimer(hooks, kCloseRetryTimer, kCloseRetryMilliseconds, nullptr);
}

LRESULT CALLBACK HookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCloseMessage: CloseMainDialog(window); return 0;
    case kSnapMessage: TakeSnapshot(); return 0;
    case WM_TIMER:
      if (wParam == kCloseRetryTimer) CloseMainDialog(window);
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

void Post(UINT message) {
  // A message is dropped while there is no hook window, also when creating it failed.
  if (HWND hooks = g_hookWindow.load()) PostMessageA(hooks, message, 0, 0);
}

void WatchSignals(sigset_t signals) {
  for (;;) {
    int signal = 0;
    // sigwait takes a signal only while it is blocked, hence the mask set in StartKilnarHooks. The
    // loop has no end; the detached thread goes with the process.
    if (sigwait(&signals, &signal) != 0) continue;
    Post(signal == SIGUSR1 ? kSnapMessage : kCloseMessage);
  }
}

void Run(const InputLine& input) {
  switch (input.kind) {
    case InputLine::Kind::kClick:
      // The pointer moves first, so that it is already at the place when the button goes down and
      // up.
      TwlInputMouseMove(input.x, input.y);
      TwlInputMouseButton(VK_LBUTTON, TRUE, input.x, input.y);
      TwlInputMouseButton(VK_LBUTTON, FALSE, input.x, input.y);
      break;
    case InputLine::Kind::kMove: TwlInputMouseMove(input.x, input.y); break;
    case InputLine::Kind::kSnap: Post(kSnapMessage); break;
    default: std::fprintf(stderr, "kilnar: input not taken: only click, move and snap lines are\n"); break;
  }
}

}  // namespace

void StartKilnarHooks() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  // Done before the threads below are made, as a new thread takes over its creator's mask. In a
  // thread without it, SIGTERM or SIGUSR1 would by default end the process.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  WNDCLASSA hookClass{};
  hookClass.lpfnWndProc = HookProc;
  hookClass.lpszClassName = kHookClass;
  RegisterClassA(&hookClass);
  // Created without WS_VISIBLE, so it does not show and CollectVisible passes it by. It is stored
  // before the watcher starts, so the first signal already finds it.
  g_hookWindow.store(CreateWindowExA(0, kHookClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  std::thread(WatchSignals, signals).detach();
  const char* input = std::getenv("TWL_INPUT");
  // The thread gets its own string copies and does not depend on the environment's memory.
  if (input && *input) std::thread(ReadInputLines, std::string(input), std::string("kilnar"), &Run).detach();
}
