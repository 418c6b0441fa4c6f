// The entry points: the program's objects reached where a C function of
// a plug-in or of the platform calls in with no object of ours in hand.
// Everything else receives what it needs through its constructor or an
// Init argument; these are the exceptions, each with the reason it has no
// other way in:
// - the host table's slots are called by plug-ins as plain functions, from
//   any of their threads: they reach the program through the one host
//   context (pluginhost/hostapi/HostContext.h), which lists its entries,
//   what each serves and who puts it in. The program object fills the
//   entries it owns outright (the data system, the file records, the
//   viewer window system and the enumeration system) here; the start and
//   stop steps put in and take out the ones that live only while their
//   object is up: the system's environment from its start until the host
//   table is released, the user interface's aux window host for its whole
//   life, its display state and surfaces while DirectDraw is up (under the
//   display lock), its triggers and key listeners while its key bindings
//   are loaded, the plug-in loader's registry while its plug-ins are
//   loaded, and the player services while the players are joined. A tool
//   or test that starts no program object fills what it uses; an empty
//   entry answers as a program without that object.
// - the snapshots a SIGUSR1 or a "snap" input line asks for describe the
//   user interface's main window: the hook that takes them is made before
//   the program object, so it reaches the user interface's main windows
//   through SetSnapshotMainWindows.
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
void RemoveEntryPoints(CProgram& program);
