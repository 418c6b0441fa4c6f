// Keeps a real window off the desktop's task list and pager: the
// _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER states, set on the X window
// before it is first mapped (Qt keeps states it finds there). Nothing
// happens off X11. Qt thread.
#pragma once

#include <xcb/xcb.h>

class QWindow;

namespace twl::qt {

// The atom of a name on the connection, made when it is not there yet;
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name);

void KeepOffTaskList(QWindow* window);

}  // namespace twl::qt
