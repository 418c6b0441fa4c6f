// CProgram: the program object. It builds the subsystems the program owns,
// each handed the others it uses (app/core/ProgramSubsystems.h), and the
// user interface over them, installs the host's entry points, runs the
// start, the message loop and the ordered shut-down, and takes the entry
// points back when it goes. twl's entry makes one for the process; twltool makes one
// for its commands that start the player's systems.
//
// The user interface is made last and goes first; it hands the program's
// subsystems to the windows it makes and to its own parts. The program
// object hands the application windows (windows/) to the subsystems: the
// system makes its owner window with them, the user interface its main
// windows.
//
// Threading: made, run and destroyed on the user-interface thread; one
// program object at a time.
#pragma once

#include <windows.h>

#include "app/core/ProgramSubsystems.h"
#include "app/ui/UserInterface.h"
#include "windows/ApplicationWindowMakers.h"

class CHostEnvironment;
class CPlugInRegistry;

class CProgram {
 public:
  CProgram();
  // For a driver that owns the windows by a window of its own and loads
  // plug-ins with a loader of its own: the user interface takes its owner
  // from `windowOwner` and its callers from `plugIns`, both of which
  // outlive the program object.
  CProgram(CHostEnvironment& windowOwner, CPlugInRegistry& plugIns);
  ~CProgram();
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // The whole run of the player: 0 after a normal run, 1 when the start
  // was refused or failed, the command line went to another instance, or
  // the message loop failed.
  int Run(HINSTANCE instance, const char* commandLine);

  CSystem& System() { return m_Subsystems.System(); }
  CDataSystem& Data() { return m_Subsystems.Data(); }
  CControlWindowSystem& ControlWindows() { return m_Subsystems.ControlWindows(); }
  CVisualizerSystem& Visualizers() { return m_Subsystems.Visualizers(); }
  CPlayerSystem& Players() { return m_Subsystems.Players(); }
  CPlayListFolderContentEnumerationSystem& FolderListings() { return m_Subsystems.FolderListings(); }
  CUserInterface& UserInterface() { return m_UserInterface; }
  InfoDataBases& Infos() { return m_Subsystems.Infos(); }
  CFileIdentifierSystem& Identifiers() { return m_Subsystems.Identifiers(); }
  CFileFilterSystem& Filters() { return m_Subsystems.Filters(); }
  CFileObjectEnumerationSystem& Enumeration() { return m_Subsystems.Enumeration(); }
  CFileSystem& FileSystem() { return m_Subsystems.FileSystem(); }

 private:
  CProgram(CHostEnvironment* windowOwner, CPlugInRegistry* plugIns);

  // First, so that they go last; in the order they start.
  CProgramSubsystems m_Subsystems{m_UserInterface, ApplicationWindowMakers()};
  // Last, so that it goes first: while it lives it uses all the others.
  CUserInterface m_UserInterface;
};

// `commandLine` holds the arguments after the program's name, joined by
// blanks; one program object runs them.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
