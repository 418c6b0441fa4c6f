/*
 * Refuses the trigger and listener operations through one shared helper, so the slots can call the
 * base object like a real user interface.
 */
#include "pluginhost/hostapi/HostUserInterface.h"

#include "pluginhost/hostapi/SlotErrors.h"

// `trigger` is not written, so the caller's handle keeps its old value.
BOOL CHostUserInterface::CreateHotkey(int32_t, const char*, const char*, const char*, HOST_TriggerCallback, uintptr_t,
                                      DWORD, HOST_TRIGGER*, PLUGIN_HANDLE) {
  return hostapi::FailInvalidParameter();
}

BOOL CHostUserInterface::SetHotkey(HOST_TRIGGER, int32_t, DWORD, DWORD, bool) {
  return hostapi::FailInvalidParameter();
}

BOOL CHostUserInterface::GetHotkey(HOST_TRIGGER, int32_t, DWORD*, DWORD*) { return hostapi::FailInvalidParameter(); }

BOOL CHostUserInterface::EnableTrigger(HOST_TRIGGER, BOOL) { return hostapi::FailInvalidParameter(); }

// Deleting and releasing are refused alike.
BOOL CHostUserInterface::EndTrigger(HOST_TRIGGER, bool) { return hostapi::FailInvalidParameter(); }

// The callback is not kept and will not be called; the listener handle stays unwritten.
BOOL CHostUserInterface::AddKeyEventListener(HOST_KeyEventCallback, uintptr_t, HOST_KEYLISTENER*, PLUGIN_HANDLE) {
  return hostapi::FailInvalidParameter();
}

BOOL CHostUserInterface::RemoveKeyEventListener(HOST_KEYLISTENER) { return hostapi::FailInvalidParameter(); }
