// Taking a window's queued messages of some numbers out of the thread's
// queue, as a window does to drop or run its own notices at once.
//
// A filtered look at the queue also hands out the quit the thread was asked
// for (PostQuitMessage, or a WM_QUIT posted to the window) once nothing it
// asked for is left; taken and dropped, the quit would be lost and the
// thread's loop would never end. Here it is put back for that loop.
//
// Threading: on the thread that owns the window.
#pragma once

#include <windows.h>

#include <functional>

// Removes every queued message of `window` numbered `first` to `last` (0
// and 0: every number) and hands each to `take`, in queue order. A quit
// met on the way is handed out only when WM_QUIT lies within `first` to
// `last`; else it is queued again at the end.
void TakeQueuedMessages(HWND window, UINT first, UINT last, const std::function<void(const MSG&)>& take);
