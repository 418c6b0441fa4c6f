// The enumeration system behind the host table's refresh slots
// (HOST_RefreshFolder, HOST_RefreshFileObject, HOST_RefreshFileObjectEx).
// Those slots are C functions a plug-in calls with no object of ours in
// hand, from any of its threads, so the program installs its enumeration
// system here (see app/program/EntryPoints.h); a test or a tool installs
// its own. Only the slots read it (pluginhost/hostapi/EnumerationSlots.cpp).
// Without one the slots answer failure with the reason in the thread's
// error state.
//
// Threading: installed and removed while no plug-in is loaded; read from
// any thread a plug-in calls on.
#pragma once

class CFileObjectEnumerationSystem;

// Not owned; null removes it. Answers the one installed before.
CFileObjectEnumerationSystem* SetHostEnumeration(CFileObjectEnumerationSystem* enumeration);
