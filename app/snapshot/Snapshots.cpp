#include "app/snapshot/Snapshots.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/hooks/ReviewerHooks.h"
#include "app/hooks/SnapshotTexts.h"
#include "app/ui/MainWindowSet.h"
#include "display/window/Window.h"
#include "foundation/runtime/Error.h"
#include "platform/reviewer/InputReader.h"
#include "platform/reviewer/WholeFile.h"
#include "twlwin/presenter.h"

namespace {

struct FoundWindows {
  DWORD process;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM parameter) {
  auto* found = reinterpret_cast<FoundWindows*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == found->process && IsWindowVisible(window)) found->windows.push_back(window);
  return TRUE;
}

// A window of this thread that was just shown or changed paints what it
// still owes, children too, before its picture is taken: a snapshot right
// after a key shows what the key did. Other threads' windows are left to
// their own loops.
void PaintPending(HWND window) {
  if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  UpdateWindow(window);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) PaintPending(child);
}

// The framework's windows go by their own names ("MainWindow").
std::string NameOf(HWND window) {
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &CWindow::StaticWindowProc) {
    if (auto* framework = reinterpret_cast<CWindow*>(GetWindowLongPtrA(window, GWL_USERDATA)))
      if (!framework->GetName().IsEmpty()) return SnapshotFileName(framework->GetName().c_str());
  }
  const CStr text = CWindow::GetWindowText(window);
  if (!text.IsEmpty()) return SnapshotFileName(text.c_str());
  std::string name = "window";
  name += std::to_string(reinterpret_cast<uintptr_t>(window));
  return name;
}

std::atomic<int> snapshotCount{0};
const CMainWindowSet* snapshotMainWindows = nullptr;

}  // namespace

// Every file appears whole, and the screen's picture comes last: a reader
// that finds it finds the request's other files complete.
int WriteSnapshots(const char* folder) {
  if (!folder || !*folder) return 0;
  const int number = ++snapshotCount;
  const std::string prefix = std::string(folder) + "/";
  std::string suffix = "-";
  suffix += std::to_string(number);
  suffix += ".png";
  FoundWindows found{GetCurrentProcessId(), {}};
  EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&found));
  for (HWND window : found.windows) PaintPending(window);
  bool written = true;
  for (HWND window : found.windows) {
    const std::string name = prefix + NameOf(window) + "-" + std::to_string(number);
    written = WriteWholeFile(name + ".png",
                             [window](const std::string& part) { return TwlSaveWindowPng(window, part.c_str()) != 0; }) &&
              written;
    written = WriteWholeFile(name + ".txt", DescribeWindow(window)) && written;
  }
  // Beside the pictures: the main window's controls and the tray icons.
  CWindow* mainWindow = snapshotMainWindows ? snapshotMainWindows->GetMainWindow(0) : nullptr;
  written = WriteSnapshotTexts(mainWindow, GetModuleHandleA(nullptr), number) && written;
  written = WriteWholeFile(prefix + "screen" + suffix,
                           [](const std::string& part) { return TwlSaveScreenPng(part.c_str()) != 0; }) &&
            written;
  return written ? number : 0;
}

void SetSnapshotMainWindows(const CMainWindowSet* windows) { snapshotMainWindows = windows; }

void CSnapshotHook::BlockSnapshotSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

bool CSnapshotHook::Install() {
  const char* folder = std::getenv("TWL_SNAPSHOT_DIR");
  if (!folder || !*folder || m_Watcher.joinable()) return true;
  m_Folder = folder;
  try {
    m_Window.Create(&CSnapshotHook::OnMessage, this);
  } catch (CError* error) {
    DisposeError(error);
    return false;
  }
  m_Stopping = false;
  m_Watcher = std::thread([this] { Watch(); });
  return true;
}

void CSnapshotHook::Remove() {
  if (m_Watcher.joinable()) {
    m_Stopping = true;
    pthread_kill(m_Watcher.native_handle(), SIGUSR1);
    m_Watcher.join();
  }
  m_Window.Destroy();
}

void CSnapshotHook::Watch() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) continue;
    if (m_Stopping) return;
    PostMessageA(m_Window.GetWindowHandle(), kSnapshotMessage, 0, 0);
  }
}

void CSnapshotHook::OnMessage(void* self, UINT message, WPARAM, LPARAM) {
  if (message != kSnapshotMessage) return;
  auto* hook = static_cast<CSnapshotHook*>(self);
  // A reviewer who named a folder that is not there (or not writable)
  // would otherwise wait for pictures that never come.
  if (!WriteSnapshots(hook->m_Folder.c_str()))
    std::fprintf(stderr, "twl: cannot write the snapshots in %s\n", hook->m_Folder.c_str());
}
