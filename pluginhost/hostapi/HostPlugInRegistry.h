// The plug-in registry the host slots learn their callers from. A slot is a
// C function a plug-in calls with no object of ours in hand, so the plug-in
// loader installs its manager's registry here while its plug-ins are
// loaded (see app/program/EntryPoints.h).
//
// Threading: any thread.
#pragma once

class CPlugInRegistry;

// Not owned; null removes it.
void SetHostPlugInRegistry(CPlugInRegistry* registry);
// Removes `registry` only while it is the installed one, so that a loader
// ending never takes away another's.
void RemoveHostPlugInRegistry(CPlugInRegistry* registry);
