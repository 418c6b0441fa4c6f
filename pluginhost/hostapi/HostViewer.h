// The viewer window system behind the host table's viewer and full-screen
// slots. Those slots are C functions a plug-in calls with no object of
// ours in hand, so the program installs its viewer window system here (see
// app/program/EntryPoints.h); a test or a tool installs its own. Without
// one the slots answer failure with the reason in the thread's error state.
//
// Threading: installed and removed while no plug-in is loaded; read from
// any thread a plug-in calls on.
#pragma once

class CControlWindowSystem;

// Not owned; null removes it. Answers the one installed before.
CControlWindowSystem* SetHostViewer(CControlWindowSystem* viewer);
// The installed viewer window system; null, with the calling thread's
// error set, when there is none.
CControlWindowSystem* FindHostViewer();
