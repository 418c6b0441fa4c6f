// Drawing into the viewer window and using its window handle, on the
// caller's own thread. A granted access holds the display lock and then the
// state lock until it ends, in that order, the order everyone else takes
// them in too: a drawing thread and a display restoration on the main
// thread never wait on each other, and no mode change happens mid-draw.
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"

namespace {

constexpr DWORD kMisuseLogCategory = 0x100;

void FailText(const char* key, const char* text) {
  SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(key, text).c_str());
}

}  // namespace

void CControlWindowSystem::EnterAccessLocks() {
  CDisplayLock::Enter();
  m_StateLock.Enter();
}

void CControlWindowSystem::LeaveAccessLocks() {
  m_StateLock.Leave();
  CDisplayLock::Leave();
}

// With the access locks held: whether the caller may use the window at all,
// with the thread error set when not.
bool CControlWindowSystem::MayAccessWindow(const void* caller, bool checkBusy) {
  CControlWindowUser* user = m_Users[m_Mode];
  if (!caller || !user || user->GetHandle() != caller) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
    return false;
  }
  if (checkBusy && m_BusyCount > 0) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_BUSY, nullptr);
    return false;
  }
  if (!m_Shown) {
    FailText("CControlWindowSystem.ViewerWindowNotShown", "Viewer window is not visible");
    return false;
  }
  return true;
}

bool CControlWindowSystem::BeginDraw(void** target, const void* caller) {
  if (!target) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  *target = nullptr;
  EnterAccessLocks();
  bool granted = MayAccessWindow(caller, true);
  if (granted && !m_Provider) {
    FailText("CControlWindowSystem.NoProvider", "No viewer window provider.");
    granted = false;
  }
  if (granted) granted = m_Controller.BeginDraw(target);
  if (!granted) {
    LeaveAccessLocks();
    return false;
  }
  ++m_OpenDraws;
  return true;
}

void CControlWindowSystem::EndDraw(const RECT* area, const void* caller) {
  EnterAccessLocks();
  // The locks are this thread's own: with a draw open, it is this
  // thread's draw.
  if (m_OpenDraws > 0) {
    if (!IsAccessOwner(caller)) LogAccessMisuse();
    if (m_Provider) m_Controller.EndDraw(area);
    --m_OpenDraws;
    LeaveAccessLocks();  // BeginDraw's hold
  }
  LeaveAccessLocks();
}

bool CControlWindowSystem::GetWindowHandle(uintptr_t argument, const void* caller) {
  EnterAccessLocks();
  bool granted = MayAccessWindow(caller, false);
  if (granted && !m_HandleAccess) {
    FailText("CControlWindowSystem.NoHandleNotRequested",
             "Viewer window handle not available - handle access has not been requested when the viewer window was "
             "created.");
    granted = false;
  }
  if (granted && !m_Provider) {
    FailText("CControlWindowSystem.NoProvider", "No viewer window provider.");
    granted = false;
  }
  if (granted) granted = m_Provider->GetWindowHandle(argument);
  if (!granted) {
    LeaveAccessLocks();
    return false;
  }
  ++m_OpenHandleAccesses;
  return true;
}

void CControlWindowSystem::ReleaseWindowHandle(const void* caller) {
  EnterAccessLocks();
  if (m_OpenHandleAccesses > 0) {
    if (!IsAccessOwner(caller)) LogAccessMisuse();
    if (m_Provider) m_Provider->ReleaseWindowHandle();
    --m_OpenHandleAccesses;
    LeaveAccessLocks();  // GetWindowHandle's hold
  }
  LeaveAccessLocks();
}

int CControlWindowSystem::GetAccessCount() {
  CriticalSectionLock lock(m_StateLock);
  return m_OpenDraws + m_OpenHandleAccesses;
}

bool CControlWindowSystem::IsAccessOwner(const void* caller) {
  CControlWindowUser* user = m_Users[m_Mode];
  return caller && user && user->GetHandle() == caller;
}

// An access ended with a null or strange handle is still this thread's:
// keeping it would keep the state lock and stop the main thread at the next
// mode change, so it ends all the same and the log says who erred.
void CControlWindowSystem::LogAccessMisuse() {
  LogFormat(kMisuseLogCategory, "%s\n",
            LocalText("CControlWindowSystem.AccessMisuse",
                      "viewer window access ended without the handle of the user that holds it; released")
                .c_str());
}
