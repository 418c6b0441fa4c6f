// The hidden windows of Netvarra's socket and lookup threads belong to
// classes registered once per process (class style CS_NOCLOSE, the main
// module's instance, no icon, cursor, brush or menu).
#pragma once

#include <windows.h>

// True when the class is registered now: by this call, or by another thread
// meanwhile (a failed registration waits 100 ms and looks again). A class
// of that name with another procedure (left by an earlier load of the
// plug-in, which the process outlived) is registered again with this one.
bool RegisterMessageWindowClass(const char* name, WNDPROC procedure);

// A hidden message-only pop-up window of that class at (-500, -500),
// 10 x 10, no owner, carrying `object` as its user data; null when it
// cannot be made.
HWND CreateMessageWindow(const char* className, const char* title, void* object);
