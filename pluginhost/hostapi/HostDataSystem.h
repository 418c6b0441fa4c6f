// The data system behind the host table's stream, proxy and bitmap slots
// (the bitmap slots open their URLs through its file system). Those
// slots are C functions a plug-in calls with no object of ours in hand, so
// the program installs its data system here (see app/program/
// EntryPoints.h); a test or a tool installs its own. Without one the slots
// answer failure with the reason in the thread's error state.
//
// Threading: installed and removed while no plug-in is loaded; read from
// any thread a plug-in calls on.
#pragma once

class CDataSystem;

// Not owned; null removes it. Answers the one installed before.
CDataSystem* SetHostDataSystem(CDataSystem* data);
// The installed data system; null, with the calling thread's error set,
// when there is none.
CDataSystem* FindHostDataSystem();
