// Host API slots of plug-ins' aux windows. A window is made on the thread
// that started the program, which runs the user interface; every other
// thread drives it by posted messages, so a plug-in's worker can show,
// hide, redraw and resize its window without touching it. Only handles of
// windows alive now are accepted.
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "foundation/errors/LocalText.h"
#include "pluginhost/auxwindows/PlugInAuxWindow.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/SlotErrors.h"

namespace hostapi {
namespace {

constexpr int kControlColorCount = 5;

// The thread that started the program is the process's first: its thread
// id is the process id.
bool IsProgramThread() { return syscall(SYS_gettid) == getpid(); }

BOOL Post(HOST_AUXWINDOW handle, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL posted = FALSE;
  if (!WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) {
        posted = PostMessageA(window.GetWindowHandle(), message, wParam, lParam);
      }))
    return FailInvalidParameter();
  return posted;
}

// The operations of the window's own thread; the handle is checked there.
CPlugInAuxWindow* LiveWindow(HOST_AUXWINDOW handle) {
  return plugin_aux_windows::IsLive(handle) ? reinterpret_cast<CPlugInAuxWindow*>(handle) : nullptr;
}

}  // namespace

BOOL HOST_CreateAuxWindow(HOST_AuxWindowProc procedure, uintptr_t userValue, const char* text, int32_t x, int32_t y,
                          int32_t width, int32_t height, DWORD flags, PLUGIN_HANDLE caller, HOST_AUXWINDOW* window) {
  if (!procedure || !text || !caller || !window) return FailInvalidParameter();
  if (!IsProgramThread()) {
    SetThreadError(THREAD_ERROR_GENERAL, 0,
                   LocalText("AuxWindowCreate.OnlyFromMainThread", "AuxWindows can only be created from the main thread."));
    return FALSE;
  }
  std::unique_ptr<CPlugInAuxWindow> made(new (std::nothrow) CPlugInAuxWindow(*HostContext().Find<CWindowHost>()));
  if (!made) return FailWithMiscError(MISC_ERROR_OUT_OF_MEMORY);
  return RunSlot(FALSE, [&]() -> BOOL {
    made->Create(procedure, userValue, text, x, y, width, height, flags, HostContext().Find<CHostEnvironment>()->GetOwnerWindow());
    *window = made.release()->GetHandle();
    return TRUE;
  });
}

HWND HOST_AuxWindowGetHandle(HOST_AUXWINDOW handle) {
  HWND found = nullptr;
  WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) { found = window.GetWindowHandle(); });
  return found;
}

BOOL HOST_AuxWindowShow(HOST_AUXWINDOW handle, DWORD flags) {
  return Post(handle, CPlugInAuxWindow::kShowMessage, 0, static_cast<LPARAM>(flags));
}

BOOL HOST_AuxWindowHide(HOST_AUXWINDOW handle) { return Post(handle, CPlugInAuxWindow::kHideMessage, 0, 0); }

BOOL HOST_AuxWindowDoModal(HOST_AUXWINDOW handle, int32_t* result) {
  CPlugInAuxWindow* window = LiveWindow(handle);
  if (!window) return FailInvalidParameter();
  const int ended = window->DoModal();
  if (result) *result = ended;
  return TRUE;
}

void HOST_AuxWindowEndModal(HOST_AUXWINDOW handle, int32_t result) {
  if (CPlugInAuxWindow* window = LiveWindow(handle)) window->EndModal(result);
}

void HOST_AuxWindowGetFrameMetrics(HOST_AUXWINDOW handle, int32_t* metrics) {
  if (!metrics) return;
  WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) { window.GetFrameMetrics(metrics); });
}

// The window frees the copy when it takes the message, and frees those
// still queued when it goes; a copy that could not be posted is freed here.
BOOL HOST_AuxWindowInvalidate(HOST_AUXWINDOW handle, const RECT* rect) {
  std::unique_ptr<RECT> copy;
  if (rect && !(copy = std::unique_ptr<RECT>(new (std::nothrow) RECT(*rect))))
    return FailWithMiscError(MISC_ERROR_OUT_OF_MEMORY);
  const BOOL posted = Post(handle, CPlugInAuxWindow::kInvalidateMessage, 0, reinterpret_cast<LPARAM>(copy.get()));
  if (posted) copy.release();
  return posted;
}

BOOL HOST_AuxWindowRedraw(HOST_AUXWINDOW handle) { return Post(handle, CWindow::kWindowPaintDirtyMessage, 0, 0); }

BOOL HOST_AuxWindowSetMinSize(HOST_AUXWINDOW handle, int32_t width, int32_t height) {
  return Post(handle, CPlugInAuxWindow::kSetMinSizeMessage, static_cast<WPARAM>(width), static_cast<LPARAM>(height));
}

LRESULT HOST_AuxWindowDefProc(HOST_AUXWINDOW handle, UINT message, WPARAM wParam, LPARAM lParam) {
  CPlugInAuxWindow* window = LiveWindow(handle);
  return window ? window->DefaultWindowProc(message, wParam, lParam) : 0;
}

BOOL HOST_AuxWindowSetControlColor(HOST_AUXWINDOW handle, HWND child, int32_t index, DWORD flags) {
  if (!child || index < 0 || index >= kControlColorCount) return FailInvalidParameter();
  if (!WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) { window.SetControlColor(child, index, flags); }))
    return FailInvalidParameter();
  return TRUE;
}

void HOST_AuxWindowRemoveControlColor(HOST_AUXWINDOW handle, HWND child) {
  WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) { window.RemoveControlColor(child); });
}

void HOST_AuxWindowClearControlColors(HOST_AUXWINDOW handle) {
  WithLiveAuxWindow(handle, [&](CPlugInAuxWindow& window) { window.ClearControlColors(); });
}

// Taken out of the list first, so that no other slot reaches the window
// while it goes; the window ends on its own thread.
void HOST_DestroyAuxWindow(HOST_AUXWINDOW handle) {
  HWND windowHandle = nullptr;
  {
    CriticalSectionLock lock(plugin_aux_windows::Lock());
    if (!plugin_aux_windows::IsLive(handle)) return;
    windowHandle = reinterpret_cast<CPlugInAuxWindow*>(handle)->GetWindowHandle();
    plugin_aux_windows::Withdraw(handle);
  }
  if (windowHandle)
    SendMessageA(windowHandle, CPlugInAuxWindow::kDestroyMessage, 1, 0);
  else
    delete reinterpret_cast<CPlugInAuxWindow*>(handle);
}

}  // namespace hostapi
