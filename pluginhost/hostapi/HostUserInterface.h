// CHostUserInterface: what the host slots of posted commands, triggers and
// key listeners need of the user interface above the host, which owns the
// trigger and key event systems. Those slots are C functions a plug-in calls
// with no object of ours in hand, so the user interface puts its own in the
// host context while its key bindings are loaded (pluginhost/hostapi/
// HostContext.h); until then (and in tools and tests that put none in)
// this base answers
// for a program without one: there is no window to post commands to, and
// every trigger and listener slot fails with an invalid parameter.
//
// Each trigger and listener operation answers as its slot does, with the
// reason in the calling thread's error state; it never throws.
//
// Threading: install and remove on the user-interface thread while no
// plug-in runs; the operations are asked from any thread.
#pragma once

#include <windows.h>

#include "pluginhost/abi/PlugInAbi.h"

class CHostUserInterface {
 public:
  virtual ~CHostUserInterface() = default;

  // The window that runs the commands plug-ins post; null while none.
  virtual HWND GetCommandWindow() { return nullptr; }

  virtual BOOL CreateHotkey(int32_t id, const char* subCategory, const char* name, const char* description,
                            HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags, HOST_TRIGGER* trigger,
                            PLUGIN_HANDLE caller);
  // The default one is set only where the trigger has no key yet.
  virtual BOOL SetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers, bool asDefault);
  virtual BOOL GetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD* key, DWORD* modifiers);
  virtual BOOL EnableTrigger(HOST_TRIGGER trigger, BOOL on);
  // With its stored keys (deleting), or only the plug-in's hold on it.
  virtual BOOL EndTrigger(HOST_TRIGGER trigger, bool deleteKeys);
  virtual BOOL AddKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue, HOST_KEYLISTENER* listener,
                                   PLUGIN_HANDLE caller);
  virtual BOOL RemoveKeyEventListener(HOST_KEYLISTENER listener);
};
