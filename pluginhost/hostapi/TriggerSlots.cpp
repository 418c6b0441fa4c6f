// Host API slots of plug-ins' triggers, hotkeys and key event listeners.
// The trigger and key event systems belong to the user interface above the
// host, so each slot hands its call to the user interface installed.
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/HostUserInterface.h"

namespace hostapi {

// Nothing is checked here and no RunSlot is opened: null pointers and stale handles reach the user
// interface as given, and its answer goes back to the plug-in unchanged. The result of Find is
// followed without a test, so a CHostUserInterface has to be in the host context before a plug-in
// calls any slot below.
BOOL HOST_CreateHotkey(int32_t id, const char* subCategory, const char* name, const char* description,
                       HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags, HOST_TRIGGER* trigger,
                       PLUGIN_HANDLE caller) {
  return HostContext().Find<CHostUserInterface>()->CreateHotkey(id, subCategory, name, description, callback, userValue, flags,
                                                    trigger, caller);
}

BOOL HOST_SetDefaultHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers) {
  // The closing `true` is all that separates this call from HOST_SetHotkey, which passes `false`
  // to the same SetHotkey with the same arguments.
  return HostContext().Find<CHostUserInterface>()->SetHotkey(trigger, index, key, modifiers, true);
}

BOOL HOST_SetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers) {
  return HostContext().Find<CHostUserInterface>()->SetHotkey(trigger, index, key, modifiers, false);
}

BOOL HOST_GetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD* key, DWORD* modifiers) {
  return HostContext().Find<CHostUserInterface>()->GetHotkey(trigger, index, key, modifiers);
}

BOOL HOST_EnableTrigger(HOST_TRIGGER trigger, BOOL on) {
  return HostContext().Find<CHostUserInterface>()->EnableTrigger(trigger, on);
}

// Deleting and releasing both end in EndTrigger; `true` marks the delete and `false` the release.
BOOL HOST_DeleteTrigger(HOST_TRIGGER trigger) { return HostContext().Find<CHostUserInterface>()->EndTrigger(trigger, true); }

BOOL HOST_ReleaseTrigger(HOST_TRIGGER trigger) { return HostContext().Find<CHostUserInterface>()->EndTrigger(trigger, false); }

// As in HOST_CreateHotkey, the plug-in's handle travels along only on creation; the later calls
// carry just the handle of the listener or trigger.
BOOL HOST_AddKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue, HOST_KEYLISTENER* listener,
                              PLUGIN_HANDLE caller) {
  return HostContext().Find<CHostUserInterface>()->AddKeyEventListener(callback, userValue, listener, caller);
}

BOOL HOST_RemoveKeyEventListener(HOST_KEYLISTENER listener) {
  return HostContext().Find<CHostUserInterface>()->RemoveKeyEventListener(listener);
}

}  // namespace hostapi
