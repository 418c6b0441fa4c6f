// The one mouse-tracking request of the process (TrackMouseEvent): the
// window that wants to hear when the pointer leaves it or rests on it.
// Kept under the window model's lock.
#pragma once

#include <cstdint>

#include "WindowManager.h"

namespace twl::user {

// Each mouse event tells where it goes (0: no window) and where the
// pointer is; a pending leave or hover is posted to the tracked window.
void NoteMouseTargetLocked(uint32_t target, POINT screen);

// Something outside the windows took the pointer (a menu the desktop
// shows): its moves reach no window until it is let go, so the tracked
// window hears now that the pointer left it.
void PointerTakenFromWindows();

}  // namespace twl::user
