/*
 * Passes key events to a callback as long as its owner is the viewer's current user and Detach has
 * not cleared it.
 */
#include "app/pluginlink/PlugInKeyEventListener.h"

#include "pluginhost/viewer/ControlWindowSystem.h"

TWL_IMPLEMENT_CLASS(CPlugInKeyEventListener, CKeyEventListener)

CPlugInKeyEventListener::CPlugInKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue,
                                                 PLUGIN_HANDLE owner, CControlWindowSystem& viewer)
    : m_Callback(callback), m_UserValue(userValue), m_Owner(owner), m_Viewer(viewer) {}

void CPlugInKeyEventListener::OnKeyEvent(DWORD key, DWORD flags) {
  if (!m_Owner || !m_Viewer.IsCurrentUser(m_Owner)) return;
  CriticalSectionLock lock(m_Lock);
  // Tested under the lock, because Detach may have cleared the callback since the event came in.
  if (m_Callback) m_Callback(m_UserValue, GetHandle(), key, flags);
}

void CPlugInKeyEventListener::Detach() {
  CriticalSectionLock lock(m_Lock);
  m_Callback = nullptr;
}
