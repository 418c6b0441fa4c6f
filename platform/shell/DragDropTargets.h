// Finding registered drop targets, for the drag and the shell's drops.
// Each answers the target with a reference for the caller, or null.
#pragma once

#include "twlwin/dragdrop.h"

namespace twl::shell {

// The window's own target.
IDropTarget* GetRegisteredDropTarget(HWND window);
// The target of the window at a screen point or of its nearest ancestor
// that has one.
IDropTarget* FindDropTarget(POINT point);

}  // namespace twl::shell
