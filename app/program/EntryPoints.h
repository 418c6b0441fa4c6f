// The entry points: the program's objects installed where a C function of
// a plug-in or of the platform calls in with no object of ours in hand.
// Everything else receives what it needs through its constructor or an
// Init argument; these are the exceptions, each with the reason it has no
// other way in, and installed here unless it says where:
// - the host table's stream, proxy and bitmap slots (HOST_OpenStream,
//   HOST_GetFileSystemInfo, HOST_GetProxy, HOST_GetConnectionTimeout,
//   HOST_LoadBitmap...) are called by plug-ins as plain functions: they
//   reach the data system, and through it the file system whose providers
//   open their URLs, through SetHostDataSystem.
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
// - the host table's refresh slots (HOST_RefreshFolder,
//   HOST_RefreshFileObject, HOST_RefreshFileObjectEx) are called by
//   plug-ins as plain functions, from any of their threads: they reach the
//   enumeration system, which carries the notices to the user-interface
//   thread, through SetHostEnumeration.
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
// - the host table's aux window slot (HOST_CreateAuxWindow) is called by
//   plug-ins as a plain function: the windows it makes reach the user
//   interface's window host through SetPlugInAuxWindowHost. The user
//   interface installs it (pluginhost/hostapi/AuxWindowHost.h) for its
//   whole life, because the system's start may load plug-ins that make
//   windows before the user interface starts.
// - the host table's plug-in data key slots (HOST_GetPluginDataKey,
//   HOST_OpenPluginDataKey, HOST_CreatePluginDataKey) are called by
//   plug-ins as plain functions with only their object's handle: they
//   learn which plug-in calls from the plug-in registry installed with
//   SetHostPlugInRegistry. The plug-in loader installs its manager's
//   registry before its first plug-in loads and removes it after its last
//   unloaded, because a plug-in may ask its key from its init on, and
//   every tool loads its plug-ins through a loader of its own. Nothing but
//   those slots reads it (pluginhost/hostapi/PlugInRegistrySlots.h); the
//   trigger slots take the registry the user interface was made with.
// - the host table's display and palette slots (HOST_LockDirectDraw,
//   HOST_GetPrimarySurface, HOST_IsDisplayAvailable, HOST_GetColorKey,
//   HOST_ColorToPixel, HOST_GetPaletteEntries...) are called by plug-ins
//   as plain functions, from any of their threads: they reach the user
//   interface's display state and surfaces (the primary surface, the
//   primary blitter, the drawable skin) through SetHostDisplayState and
//   SetHostDisplaySurfaces. The user interface's DirectDraw start installs
//   them and its end removes them, under the display lock, because the
//   slots may draw only while the display is up. Nothing but those slots
//   reads them (pluginhost/hostapi/HostDisplaySlots.h); everything else is
//   handed the state and surfaces.
// - the snapshots a SIGUSR1 or a "snap" input line asks for describe the
//   user interface's main window: the hook that takes them is made before
//   the program object, so it reaches the user interface through
//   SetSnapshotUserInterface.
//
// Besides these entries, a few services are reached with no object in
// hand, each for a reason of its own, and nothing else may be:
// - the foundation's module globals (foundation/runtime/Globals.h): the
//   class manager, which classes join from their static initialisers
//   before any object of ours exists; the localizer, from which every
//   error and log text is fetched, on any thread, at any depth; and the
//   out-of-memory error, built in advance so that it is thrown without
//   allocating. Each module (the program, each tool and each plug-in) has
//   its own.
// - the log front and the step timer (foundation/appcore/): interfaces
//   below, which the system installs at its start and removes at its end,
//   so that any layer logs and times its steps without a system object;
//   a tool or test that installs none logs and times nothing.
// - the mixer lock (playback/mixer/MixerLock.h): it lives until the
//   process ends, so a player thread that calls late never meets a lock
//   that is gone.
// - the host API's own state (pluginhost/hostapi/HostApiModule.h,
//   DisplaySlotSupport.h, pluginhost/enumeration/EnumerationHandles.h):
//   the handles handed out to plug-ins, checked when they come back, and
//   the disk file creators' callback manager; only host slots and the
//   objects they hand out use them.
// - the application's windows (app/ui/ApplicationWindows.h): the makers of
//   the main windows and of the owner window live in windows/, the layer
//   above the application core, which must not link upward. Every program
//   that links all the layers installs them once, before main
//   (ApplicationWindowsInstall.cpp), because the core's tests and drivers
//   start the core without a program object; a program of the lower
//   layers has none and gets a plain owner window.
// - the surface-drawn controls' services (display/controls/
//   DDControlServices.h): the host API table and module instance given to
//   InitDDControls. The same control library is linked into plug-ins,
//   where the host table is their only way to the host; one set per
//   module.
// - the full-screen manager that set the platform's keyboard hook
//   (display/fullscreen/FullScreenManager.cpp): the hook is a plain
//   function the platform calls with no user data, so it finds the manager
//   that installed it, and only that manager sets or clears it.
// - the crash filter's targets (foundation/appcore/CrashFilter.h): a
//   signal handler has no object in hand.
//
// Threading: installed before the plug-ins load and removed after they
// unloaded, on the user-interface thread.
#pragma once

class CProgram;

// The program object's subsystems; RemoveEntryPoints takes every entry out.
void InstallEntryPoints(CProgram& program);
void RemoveEntryPoints();
