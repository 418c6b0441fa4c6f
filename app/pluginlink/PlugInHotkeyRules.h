// The rules for the hotkeys plug-ins set on their triggers, which keep the
// keyboard partitioned: players take Ctrl keys, visualizers Shift keys,
// nobody Alt keys (the program's own), and only on partitioned triggers,
// which act while their owner is the current player or visualizer.
#pragma once

#include <windows.h>

// True when the hotkey may be set. Otherwise the calling thread's error is
// MiscError AccessDenied (not partitioned) or InvalidParam, its text ending
// in " (" + the rule's reason + ")".
bool CheckPlugInHotkey(bool partitioned, int ownerKind, DWORD modifiers);
