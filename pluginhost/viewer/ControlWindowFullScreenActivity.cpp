// A plug-in that draws over the full-screen window (a menu, a dialog of its
// own) marks its activity there and hands the window its input, so that
// the window neither leaves full screen nor loses keys meanwhile. Only the
// viewer's current user may: the state lock keeps the user from changing
// while the manager is told.
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"

namespace {

bool IsUserHandle(CControlWindowUser* user, const void* caller) {
  return caller && user && user->GetHandle() == caller;
}

}  // namespace

void CControlWindowSystem::FullScreenActivityOn(DWORD value, const void* caller) {
  CriticalSectionLock lock(m_StateLock);
  if (IsUserHandle(m_Users[m_Mode], caller)) m_FullScreen->PostActivityOn(value);
}

void CControlWindowSystem::ForwardFullScreenInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  const void* caller) {
  CriticalSectionLock lock(m_StateLock);
  if (IsUserHandle(m_Users[m_Mode], caller)) m_FullScreen->ForwardInput(window, message, wParam, lParam);
}

void CControlWindowSystem::FullScreenActivityOff(const void* caller) {
  CriticalSectionLock lock(m_StateLock);
  if (IsUserHandle(m_Users[m_Mode], caller)) m_FullScreen->PostActivityOff();
}
