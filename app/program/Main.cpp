// The `twl` executable: the process entry hands the arguments to WinMain
// as one command line, and SIGINT and SIGTERM end the program through its
// ordered shut-down: they close the main owner window; so does the desktop
// going away, and the exit code then says so. SIGUSR1 writes snapshots of
// the windows when TWL_SNAPSHOT_DIR names a folder.
#include <twlwin/presenter.h>
#include <windows.h>

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "app/core/ProgramEntry.h"
#include "app/core/StartHeap.h"
#include "app/hooks/ReviewerHooks.h"
#include "app/program/Program.h"
#include "app/snapshot/Snapshots.h"
#include "foundation/appcore/EndRequest.h"
#include "windows/owner/MainOwnerWindow.h"

namespace {

// The exit code of a run whose desktop went away under it.
constexpr int kDisplayLostCode = 3;

DWORD mainThreadId = 0;

// An end asked from outside goes through the ordered shut-down: closing the
// owner window ends the program as closing its taskbar button does; before
// it exists (or after) the loop is told directly.
void EndInOrder() {
  RequestProgramEnd();
  HWND owner = GetProcessOwnerWindow();
  if (!owner || !PostMessageA(owner, WM_CLOSE, 0, 0)) PostThreadMessageA(mainThreadId, WM_QUIT, 0, 0);
  // A menu or a file dialog on the desktop holds the loop until the user
  // answers it: it is dismissed, and the loop takes the close.
  TwlDismissPopups();
}

// The stop signals are blocked in every thread (threads inherit the mask)
// and taken by one thread, which asks for the ordered end. Posting from a
// signal handler would not be safe.
void HandleStopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread([stops] {
    for (;;) {
      int signal = 0;
      if (sigwait(&stops, &signal) == 0) EndInOrder();
    }
  }).detach();
}

void CALLBACK OnDisplayLost(void*) { EndInOrder(); }

}  // namespace

int main(int argc, char** argv) {
  // GLib (the media framework's, and the desktop presenter's) takes its
  // small blocks from malloc rather than from slabs and per-thread caches
  // of its own, which each streaming thread filled while a file played and
  // which held some 0.4 MB of private memory that malloc does not hold (the
  // newer GLib does so always). GLib reads this once, at its first small
  // block, so it is set before any thread starts; a user's own choice stays.
  setenv("G_SLICE", "always-malloc", 0);
  // malloc's arenas stay as they are, one for each thread that allocates:
  // GStreamer's streaming threads in the main thread's arena cost some 10 %
  // more CPU while a file plays, and held no less memory.
  ReserveStartHeap();
  // The main thread's queue exists from here on, so a stop signal that
  // comes early still reaches the loop.
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  // With TWL_SNAPSHOT_DIR set, SIGUSR1 writes pictures of the windows;
  // blocked before any thread starts, so only the hook's watcher takes it.
  CSnapshotHook::BlockSnapshotSignal();
  mainThreadId = GetCurrentThreadId();
  HandleStopSignals();
  // Losing the desktop ends the program in order too, with a failure code.
  TwlSetDisplayLostHandler(&OnDisplayLost, nullptr);
  CSnapshotHook snapshots;
  snapshots.Install();
  // On a desktop the windows show as real ones; headless nothing is
  // loaded. Started after the stop signals are blocked, so its threads
  // leave them to the signal thread.
  TwlStartPresenter();
  // A "snap" input line asks for a snapshot as SIGUSR1 does.
  SetSnapshotRequest([] { kill(getpid(), SIGUSR1); });
  StartReviewerHooks();
  std::string commandLine = JoinArguments(argc, argv);
  const int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
  TwlStopPresenter();
  snapshots.Remove();
  return TwlIsDisplayLost() ? kDisplayLostCode : code;
}
