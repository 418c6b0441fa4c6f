/*
 * Keeps a process-wide set of living plug-in windows and routes each window's messages to its own
 * handling or to the plug-in. The constructor enters the window's address, which is also its
 * handle, and the destructor withdraws it before teardown. WindowProc handles the posted requests
 * itself and passes the rest to the procedure, which Create sets last and Destroy clears. Skin
 * changes refresh a locked copy of the margins for other threads to read.
 */
#include "pluginhost/auxwindows/PlugInAuxWindow.h"

#include <set>

#include "display/auxwindow/AuxWindowManager.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/QueuedMessages.h"

TWL_IMPLEMENT_CLASS(CPlugInAuxWindow, CAuxWindow)

namespace plugin_aux_windows {
namespace {

std::set<const void*>& LiveWindows() {
  // Neither the set nor its lock is ever freed, so handles can still be checked while static
  // objects are destroyed at exit.
  static auto* live = new std::set<const void*>;
  return *live;
}

void Add(const void* window) {
  CriticalSectionLock lock(Lock());
  LiveWindows().insert(window);
}

}  // namespace

CriticalSection& Lock() {
  static auto* lock = new CriticalSection;
  return *lock;
}

bool IsLive(HOST_AUXWINDOW handle) {
  CriticalSectionLock lock(Lock());
  return handle && LiveWindows().count(handle) == 1;
}

bool Withdraw(HOST_AUXWINDOW handle) {
  CriticalSectionLock lock(Lock());
  return LiveWindows().erase(handle) == 1;
}

}  // namespace plugin_aux_windows

CPlugInAuxWindow::CPlugInAuxWindow(CWindowHost& host) : CAuxWindow(host) { plugin_aux_windows::Add(this); }

CPlugInAuxWindow::~CPlugInAuxWindow() {
  // Withdrawing first waits for a WithLiveAuxWindow call in progress and refuses later ones before
  // any of the window is torn down.
  plugin_aux_windows::Withdraw(GetHandle());
  CPlugInAuxWindow::Destroy();
}

void CPlugInAuxWindow::Create(HOST_AuxWindowProc procedure, uintptr_t userValue, const char* text, int x, int y,
                              int width, int height, DWORD flags, HWND owner) {
  Destroy();
  try {
    CAuxWindow::Create(text, text, x, y, width, height, owner, nullptr,
                       (flags & kResizable) != 0);
    SetColorListBoxes((flags & kSystemListBoxColors) == 0);
    ApplySkin();
  } catch (...) {
    Destroy();
    throw;
  }
  m_Procedure = procedure;
  m_UserValue = userValue;
}

// The rectangles go first: a plug-in procedure that keeps the window's
// end from the default handling would otherwise leave them queued.
void CPlugInAuxWindow::Destroy() {
  DiscardQueuedInvalidations();
  CAuxWindow::Destroy();
  // Cleared only after the base class has finished, so messages sent while the window ends can
  // still reach the plug-in.
  m_Procedure = nullptr;
  m_UserValue = 0;
}

void CPlugInAuxWindow::GetFrameMetrics(int32_t metrics[4]) {
  CriticalSectionLock lock(m_Lock);
  for (int index = 0; index < 4; ++index) metrics[index] = m_FrameMetrics[index];
}

LRESULT CPlugInAuxWindow::DefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CAuxWindow::WindowProc(message, wParam, lParam);
}

LRESULT CPlugInAuxWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kInvalidateMessage: {
      const RECT* rect = reinterpret_cast<const RECT*>(lParam);
      InvalidateRect(rect);
      delete rect;
      return 0;
    }
    case kSetMinSizeMessage: SetMinSize(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kDestroyMessage:
      Destroy();
      // Nothing may touch a member after this delete.
      if (wParam) delete this;
      return 0;
    case kShowMessage:
      // An opened window comes to the front as well as showing.
      Show(true);
      if (static_cast<DWORD>(lParam) & kShowOpens) BringToTop();
      return 0;
    case kHideMessage: Show(false); return 0;
    default: break;
  }
  // The tile and control queries sent below also arrive here; without a procedure they get the
  // default handling.
  if (m_Procedure) return m_Procedure(m_UserValue, GetHandle(), message, wParam, lParam);
  return DefaultWindowProc(message, wParam, lParam);
}

void CPlugInAuxWindow::OnDestroy() {
  DiscardQueuedInvalidations();
  CAuxWindow::OnDestroy();
  GetHost().GetAuxWindowManager().Remove(this);
}

void CPlugInAuxWindow::DiscardQueuedInvalidations() {
  HWND window = GetWindowHandle();
  if (!window) return;
  TakeQueuedMessages(window, kInvalidateMessage, kInvalidateMessage,
                     [](const MSG& message) { delete reinterpret_cast<const RECT*>(message.lParam); });
}

bool CPlugInAuxWindow::DrawTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) {
  if (!CAuxWindow::DrawTile(backBuffer, x, y, tile)) return false;
  // The request can live on the stack because SendMessageA returns only after the message has been
  // handled.
  HostAuxTileRequest request{backBuffer, x, y, tile};
  return SendMessageA(GetWindowHandle(), kDrawTileMessage, 0, reinterpret_cast<LPARAM>(&request)) != 0;
}

void CPlugInAuxWindow::ApplySkin() {
  CAuxWindow::ApplySkin();
  CopyFrameMetrics();
}

void CPlugInAuxWindow::ReleaseSkin(int phase) {
  CAuxWindow::ReleaseSkin(phase);
  CopyFrameMetrics();
}

void CPlugInAuxWindow::CopyFrameMetrics() {
  // One lock around all four keeps a reader from seeing the margins of two skins mixed.
  CriticalSectionLock lock(m_Lock);
  for (int index = 0; index < 4; ++index) m_FrameMetrics[index] = GetMargin(index);
}

bool CPlugInAuxWindow::HasControlAt(int x, int y) {
  if (CAuxWindow::HasControlAt(x, y)) return true;
  // A negative coordinate survives the casts: x = -1 becomes all one bits and reads as -1 again
  // when cast back to int.
  return SendMessageA(GetWindowHandle(), kHasControlMessage, static_cast<WPARAM>(x), static_cast<LPARAM>(y)) != 0;
}
