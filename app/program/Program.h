// CProgram: the program object. It builds the subsystems the program owns,
// hands them to the subsystems that use them, runs the start, the message
// loop and the ordered shut-down, and takes back what it handed in reverse
// when it goes. twl's entry makes one for the process; twltool makes one
// for its commands that start the player's systems, handing it the user
// interface its main owns for the whole run.
//
// The user interface is made last and goes first; it hands itself to the
// windows it makes and to its own parts.
//
// Threading: made, run and destroyed on the user-interface thread; one
// program object at a time.
#pragma once

#include <windows.h>

#include <optional>

#include "app/core/ProgramParts.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/data/DataSystem.h"
#include "playback/folders/PlayListFolderContentEnumerationSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playersystem/VisualizerPlayback.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

class CProgram {
 public:
  // Owns its user interface.
  CProgram();
  // Uses `userInterface`, which outlives it.
  explicit CProgram(CUserInterface& userInterface);
  ~CProgram();
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // The whole run of the player: 0 after a normal run, 1 when the start
  // was refused or failed, the command line went to another instance, or
  // the message loop failed.
  int Run(HINSTANCE instance, const char* commandLine);

  const ProgramParts& GetParts() const { return m_Parts; }
  CSystem& System() { return m_System; }
  CDataSystem& Data() { return m_Data; }
  CControlWindowSystem& ControlWindows() { return m_ControlWindows; }
  CVisualizerSystem& Visualizers() { return m_Visualizers; }
  CPlayerSystem& Players() { return m_Players; }
  CPlayListFolderContentEnumerationSystem& FolderListings() { return m_FolderListings; }
  CUserInterface& UserInterface() { return m_UserInterface; }
  InfoDataBases& Infos() { return m_InfoDataBases; }
  CFileIdentifierSystem& Identifiers() { return m_Identifiers; }
  CFileFilterSystem& Filters() { return m_Filters; }
  CFileObjectEnumerationSystem& Enumeration() { return m_Enumeration; }
  CFileSystem& FileSystem() { return m_FileSystem; }

 private:
  explicit CProgram(CUserInterface* handed);
  void HandParts(const ProgramParts& parts, CPlayerVisualizers* playback);

  // First, so that they go last: every subsystem below may hold records,
  // and every URL the program opens goes through the file system (the data
  // system adds the plug-ins' providers to it and takes them out again).
  CFileSystem m_FileSystem;
  InfoDataBases m_InfoDataBases;
  // In the order they start; they go in reverse. The system is the start
  // and keeps the log the others write to until they are gone.
  CSystem m_System;
  CDataSystem m_Data{m_FileSystem};
  CFileObjectEnumerationSystem m_Enumeration;
  CControlWindowSystem m_ControlWindows;
  CVisualizerSystem m_Visualizers;
  CVisualizerPlayback m_VisualizerPlayback{m_Visualizers};
  // Before the player system, which queues its playlist's records in it.
  CFileIdentifierSystem m_Identifiers;
  CPlayerSystem m_Players{m_FileSystem, m_InfoDataBases.files, m_InfoDataBases.folders};
  // Started last, but made before the folder listings, which filter by it.
  CFileFilterSystem m_Filters;
  // After the player system, whose playlist its entries fill.
  CPlayListFolderContentEnumerationSystem m_FolderListings{m_Filters, m_Enumeration};
  ProgramParts m_Parts;
  // Last, so that it goes first: while it lives it uses all the others.
  std::optional<CUserInterface> m_OwnUserInterface;
  CUserInterface& m_UserInterface;
};

// `commandLine` holds the arguments after the program's name, joined by
// blanks; one program object runs them.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
