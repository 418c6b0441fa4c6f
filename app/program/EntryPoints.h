// The entry points: the program's objects installed where a C function of
// a plug-in or of the platform calls in with no object of ours in hand.
// Everything else receives what it needs through its constructor or an
// Init argument; these are the exceptions, each installed here and nowhere
// else, with the reason it has no other way in:
// - the host table's stream and proxy slots (HOST_OpenStream,
//   HOST_GetProxy, HOST_GetConnectionTimeout) are called by plug-ins as
//   plain functions: they reach the data system through SetHostDataSystem.
// - the host table's viewer and full-screen slots (HOST_Viewer...,
//   HOST_GetFullScreenWindowHandle, HOST_FullScreen...) are called by
//   plug-ins as plain functions, from any of their threads: they reach the
//   viewer window system through SetHostViewer.
//
// Threading: installed before the plug-ins load and removed after they
// unloaded, on the user-interface thread.
#pragma once

#include "app/core/ProgramParts.h"

// An empty set removes every entry.
void InstallEntryPoints(const ProgramParts& parts);
