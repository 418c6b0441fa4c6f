// The object of each framework window, as the window procedure finds it.
// The object stands in the window's user data; the thread's last window
// and its object are kept besides, so that a window ticked or painted
// again and again finds its object without asking the window manager (a
// lock and a lookup for every message). Only an object bound to its window
// is kept, and it is forgotten when it lets the window go. Windows are
// used on the thread that made them.
#pragma once

#include <windows.h>

class CWindow;

namespace windowobjects {

// The object stored for the window; null before it is stored.
CWindow* Find(HWND window);
// Stores the object for the window.
void Store(HWND window, CWindow* object);
// The object no longer has a window: this thread keeps it no more.
void Forget(const CWindow* object);

}  // namespace windowobjects
