// Finding registered drop targets, for the drag and the shell's drops.
// Each answers the target with a reference for the caller, or null.
#pragma once

#include "twlwin/dragdrop.h"

namespace twl::shell {

// The window's own target.
IDropTarget* GetRegisteredDropTarget(HWND window);
// The target of the window at a screen point or of its nearest ancestor
// that has one; `window`, when given, gets the window it is registered for.
IDropTarget* FindDropTarget(POINT point, HWND* window = nullptr);

}  // namespace twl::shell
