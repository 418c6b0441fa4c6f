// The mouse cursor: which one shows (SetCursor) and whether (ShowCursor).
// One cursor for the desktop; a window sets it when the window manager
// sends it WM_SETCURSOR for a mouse move or click over it (DefWindowProcA
// asks the parent first, then sets the class cursor over the client area
// and the arrow elsewhere). Any thread.
#pragma once

#include "types.h"

// Answers the cursor shown before; a null cursor shows none.
TWLAPI HCURSOR SetCursor(HCURSOR cursor);
TWLAPI HCURSOR GetCursor();
// Moves the display counter up (show) or down and answers its new value;
// the cursor shows while the counter is 0 or more.
TWLAPI int ShowCursor(BOOL show);

// Mouse tracking: WM_MOUSELEAVE when the pointer leaves the window (the
// next mouse event elsewhere), WM_MOUSEHOVER at the first mouse event over
// it once the hover time has passed since the request; each is reported
// once a request. TME_CANCEL ends a request.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;
TWLAPI BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
#define _TrackMouseEvent TrackMouseEvent
