// CProgramSubsystems: the subsystems of the player besides its user
// interface, built in their start order and each handed, in its
// constructor, the others it always uses: the system gets the subsystems
// it brings up and takes down (and the user interface it starts), the
// viewer the visualizers and the player system whose users it shows, the
// visualizers the viewer and how they find the plug-ins' visualizers, the
// player system the visualizer feed, and the folder listings the player
// system whose playlist they fill. The system and the viewer are made
// before some of these and use them only once all are made.
//
// What a subsystem uses only while the program runs is handed in one call
// by the start step that needs it, and taken back in one by the matching
// exit step: the viewer gets the user interface's host and full-screen
// manager before it reads its settings (the user interface is made after
// these and goes first), the player system the viewer, the file identifier
// and the folder listings once those are started (they show, identify and
// list only then), and the folder listings the user interface's message
// window with their start (it exists only once the user interface is up).
// A subsystem made alone, as most tests make them, has none of these.
//
// The program object (app/program/Program.h) owns one beside its user
// interface, as a test's or a driver's program object does.
//
// Threading: made and destroyed on the user-interface thread.
#pragma once

#include "app/core/System.h"
#include "app/ui/UserInterfaceSystems.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/visualizers/PlugInVisualizerDiscovery.h"
#include "playback/playersystem/VisualizerPlayback.h"

class CApplicationWindows;
class CUserInterface;
class CHostEnvironment;
class CPlugInRegistry;

class CProgramSubsystems {
 public:
  // `userInterface` is the one the system starts; it is made after these
  // and goes before them. `windows` (app/ui/ApplicationWindows.h) make the
  // system's owner window and the user interface's main windows, and
  // outlive them.
  CProgramSubsystems(CUserInterface& userInterface, CApplicationWindows& windows);
  ~CProgramSubsystems();
  CProgramSubsystems(const CProgramSubsystems&) = delete;
  CProgramSubsystems& operator=(const CProgramSubsystems&) = delete;

  // What the user interface is made with: its windows are owned by
  // `windowOwner`'s window and its trigger slots learn who calls from
  // `plugIns` (in the player the system's environment and plug-ins; a
  // driver's own, which outlive the user interface).
  UserInterfaceSystems ForUserInterface(CHostEnvironment& windowOwner, CPlugInRegistry& plugIns);

  CSystem& System() { return m_System; }
  CDataSystem& Data() { return m_Data; }
  CControlWindowSystem& ControlWindows() { return m_ControlWindows; }
  CVisualizerSystem& Visualizers() { return m_Visualizers; }
  CPlayerSystem& Players() { return m_Players; }
  CPlayListFolderContentEnumerationSystem& FolderListings() { return m_FolderListings; }
  InfoDataBases& Infos() { return m_InfoDataBases; }
  CFileIdentifierSystem& Identifiers() { return m_Identifiers; }
  CFileFilterSystem& Filters() { return m_Filters; }
  CFileObjectEnumerationSystem& Enumeration() { return m_Enumeration; }
  CFileSystem& FileSystem() { return m_FileSystem; }

 private:
  CApplicationWindows& m_Windows;
  // First, so that they go last: every subsystem below may hold records,
  // and every URL the program opens goes through the file system (the data
  // system adds the plug-ins' providers to it and takes them out again).
  CFileSystem m_FileSystem;
  InfoDataBases m_InfoDataBases;
  // In the order they start; they go in reverse. The system is the start
  // and keeps the log the others write to until they are gone; it is
  // handed the others before they are made and uses them only from its
  // start on.
  CSystem m_System;
  CDataSystem m_Data{m_FileSystem};
  CFileObjectEnumerationSystem m_Enumeration;
  CControlWindowSystem m_ControlWindows{&m_Visualizers, &m_Players};
  CPlugInVisualizerDiscovery m_VisualizerDiscovery;
  CVisualizerSystem m_Visualizers{&m_ControlWindows, &m_VisualizerDiscovery};
  // What the player system tells the visualizers while a file plays.
  CVisualizerPlayback m_VisualizerPlayback{m_Visualizers};
  // Before the player system, which queues its playlist's records in it.
  CFileIdentifierSystem m_Identifiers;
  CPlayerSystem m_Players{m_FileSystem, m_InfoDataBases.files, m_InfoDataBases.folders, &m_VisualizerPlayback};
  // Started last, but made before the folder listings, which filter by it.
  CFileFilterSystem m_Filters;
  // After the player system, whose playlist its entries fill.
  CPlayListFolderContentEnumerationSystem m_FolderListings{m_Filters, m_Enumeration, &m_Players};
};
