// The work of the host slots of plug-ins' triggers and key listeners
// (CHostUserInterface's operations): triggers go into the user interface's
// trigger manager with their keys in its key bindings file, listeners into
// its key event manager. Plug-ins hold both by handle; a handle the host
// did not hand out, or one already ended, is refused.
//
// Threading: any thread.
#pragma once

#include <windows.h>

#include "pluginhost/abi/PlugInAbi.h"

class CControlWindowSystem;
class CKeyBindings;
class CPlayerSystem;
class CPlugInRegistry;

namespace pluginlink {

// What the slots use: the user interface's key bindings, the player system
// and the viewer whose current plug-ins the partitioned triggers follow,
// and the registry that tells who the calling plug-in is. All outlive the
// slots' use.
struct TriggerSlotParts {
  CKeyBindings& keys;
  CPlayerSystem& players;
  CControlWindowSystem& viewer;
  CPlugInRegistry& plugIns;
};

BOOL CreateHotkey(const TriggerSlotParts& ui, int32_t id, const char* subCategory, const char* name,
                  const char* description, HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags,
                  HOST_TRIGGER* trigger, PLUGIN_HANDLE caller);
BOOL SetHotkey(const TriggerSlotParts& ui, HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers,
               bool asDefault);
BOOL GetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD* key, DWORD* modifiers);
BOOL EnableTrigger(HOST_TRIGGER trigger, BOOL on);
BOOL EndTrigger(const TriggerSlotParts& ui, HOST_TRIGGER trigger, bool deleteKeys);
BOOL AddKeyEventListener(const TriggerSlotParts& ui, HOST_KeyEventCallback callback, uintptr_t userValue,
                         HOST_KEYLISTENER* listener, PLUGIN_HANDLE caller);
BOOL RemoveKeyEventListener(const TriggerSlotParts& ui, HOST_KEYLISTENER listener);

}  // namespace pluginlink
