// The entry points: the program's objects installed where a C function of
// a plug-in or of the platform calls in with no object of ours in hand.
// Everything else receives what it needs through its constructor or an
// Init argument; these are the exceptions, each with the reason it has no
// other way in, and installed here unless it says where:
// - the host table's stream and proxy slots (HOST_OpenStream,
//   HOST_GetProxy, HOST_GetConnectionTimeout) are called by plug-ins as
//   plain functions: they reach the data system through SetHostDataSystem.
// - the host table's viewer and full-screen slots (HOST_Viewer...,
//   HOST_GetFullScreenWindowHandle, HOST_FullScreen...) are called by
//   plug-ins as plain functions, from any of their threads: they reach the
//   viewer window system through SetHostViewer.
// - the host table's player slots (the players' reports, questions,
//   exclusive file access and mixer controls) and the sound buffers players
//   make are called by plug-ins as plain functions: they reach the player
//   system through SetPlayerServices. The player system's connection to the
//   host (CPlayerSystemConnection, made by the system's start) installs it,
//   because the slots may answer only while the players are joined.
// - the host table's trigger, hotkey, key listener and posted command
//   slots are called by plug-ins as plain functions: they reach the user
//   interface's trigger and key event systems and its message window
//   through SetHostUserInterface. The user interface installs it
//   (app/pluginlink/UserInterfaceForPlugIns.h) while its key bindings are
//   loaded, so that plug-ins started after them find the triggers' file
//   open.
// - the host table's file information slot (HOST_SetFileInfo) is called by
//   plug-ins' identifiers as a plain function, from their threads, and
//   the host environment the system installs at its start is not there
//   before it or in a tool that starts no system: the default environment
//   reaches the program's file records through SetHostFileInfoDataBase.
// - the host table's folder, window, font, message box, icon, file
//   information, aux window and sound buffer slots (HOST_GetFolder,
//   HOST_GetWindowHandle, HOST_GetControlFont, HOST_MessageBox,
//   HOST_AddIcon..., HOST_SetFileInfo, HOST_CreateAuxWindow and the shared
//   sound device's owner window) are called by plug-ins as plain
//   functions, from any of their threads: they reach the system's host
//   environment through SetHostEnvironment. The system installs it in the
//   start step that initialises the host table, because its folders are
//   known only from its start, and removes it when the table is released.
//   Nothing but those slots reads it (pluginhost/hostapi/
//   HostEnvironmentSlots.h); everything else is handed the environment.
// - the host table's plug-in data key slots (HOST_GetPluginDataKey,
//   HOST_OpenPluginDataKey, HOST_CreatePluginDataKey) are called by
//   plug-ins as plain functions with only their object's handle: they
//   learn which plug-in calls from the plug-in registry installed with
//   SetHostPlugInRegistry. The plug-in loader installs its manager's
//   registry before its first plug-in loads and removes it after its last
//   unloaded, because a plug-in may ask its key from its init on, and
//   every tool loads its plug-ins through a loader of its own. Nothing but
//   those slots reads it (pluginhost/hostapi/PlugInRegistrySlots.h); the
//   trigger slots take the registry from the user interface's parts.
// - the snapshots a SIGUSR1 or a "snap" input line asks for describe the
//   user interface's main window: the hook that takes them is made before
//   the program object, so it reaches the user interface through
//   SetSnapshotUserInterface.
//
// Threading: installed before the plug-ins load and removed after they
// unloaded, on the user-interface thread.
#pragma once

#include "app/core/ProgramParts.h"

// An empty set removes every entry.
void InstallEntryPoints(const ProgramParts& parts);
