// CPlugInKeyEventListener: a plug-in object's key event listener, made
// through the host API. It passes key events to the plug-in's callback only
// while that object is the viewer's current user, so a plug-in hears the
// keys meant for the picture it shows and no others. Detach makes it inert: a call under way finishes first, none
// follows.
//
// Threading: events come on the user-interface thread; Detach from any.
// The callback runs inside the listener's lock.
#pragma once

#include <windows.h>

#include "app/keys/KeyEvents.h"
#include "foundation/runtime/CriticalSection.h"
#include "pluginhost/abi/PlugInAbi.h"

class CControlWindowSystem;

class CPlugInKeyEventListener : public CKeyEventListener {
  TWL_DECLARE_CLASS(CPlugInKeyEventListener)
 public:
  CPlugInKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue, PLUGIN_HANDLE owner,
                          CControlWindowSystem& viewer);
  void OnKeyEvent(DWORD key, DWORD flags) override;
  void Detach();
  // What the plug-in holds it by.
  HOST_KEYLISTENER GetHandle() { return reinterpret_cast<HOST_KEYLISTENER>(this); }

 private:
  HOST_KeyEventCallback m_Callback;
  const uintptr_t m_UserValue;
  const PLUGIN_HANDLE m_Owner;
  CControlWindowSystem& m_Viewer;
  CriticalSection m_Lock;
};
