#include "foundation/appcore/MainWindow.h"

#include <atomic>

namespace {

std::atomic<HWND> theMainWindowHandle{nullptr};

}  // namespace

void SetMainWindowHandle(HWND window) { theMainWindowHandle.store(window); }

HWND GetMainWindowHandle() { return theMainWindowHandle.load(); }

bool PostQuitToMainWindow() {
  const HWND window = GetMainWindowHandle();
  // A null window would post to the calling thread's own queue instead.
  if (!window) return false;
  return PostMessageA(window, WM_QUIT, 0, 0) != FALSE;
}
