// CDriverProgram: the program object of a driver or a test that drives
// the player's parts by hand: the program's subsystems and a user
// interface over them, made as the program object (Program.h) makes its
// own and torn down in the reverse order, but with no entry point
// installed and nothing started: the driver starts what it drives. The
// subsystems outlive the user interface.
//
// Threading: made, used and destroyed on the user-interface thread.
#pragma once

#include "app/core/ProgramSubsystems.h"
#include "app/ui/ApplicationWindows.h"
#include "app/ui/UserInterface.h"

class CDriverProgram {
 public:
  // The system's owner window and the main windows made by `windows`
  // (app/ui/ApplicationWindows.h), as the program object hands them;
  // without, the plain ones. The user interface's windows are owned by
  // `windowOwner`'s window (by the system's without), which outlives it.
  CDriverProgram() : CDriverProgram(PlainApplicationWindows()) {}
  explicit CDriverProgram(CApplicationWindows& windows) : CDriverProgram(windows, nullptr) {}
  CDriverProgram(CApplicationWindows& windows, CHostEnvironment& windowOwner) : CDriverProgram(windows, &windowOwner) {}
  CDriverProgram(const CDriverProgram&) = delete;
  CDriverProgram& operator=(const CDriverProgram&) = delete;

  CUserInterface& UserInterface() { return m_UserInterface; }
  CSystem& System() { return m_Subsystems.System(); }
  CFileSystem& Files() { return m_Subsystems.FileSystem(); }
  CDataSystem& Data() { return m_Subsystems.Data(); }
  CPlayerSystem& Players() { return m_Subsystems.Players(); }
  CControlWindowSystem& ControlWindows() { return m_Subsystems.ControlWindows(); }
  CVisualizerSystem& Visualizers() { return m_Subsystems.Visualizers(); }
  CFileIdentifierSystem& Identifiers() { return m_Subsystems.Identifiers(); }
  CFileFilterSystem& Filters() { return m_Subsystems.Filters(); }
  CFileObjectEnumerationSystem& Enumeration() { return m_Subsystems.Enumeration(); }
  CPlayListFolderContentEnumerationSystem& FolderListings() { return m_Subsystems.FolderListings(); }
  CPlugInRegistry& PlugInRegistry() { return m_Subsystems.System().GetPlugInManager().GetRegistry(); }

 private:
  CDriverProgram(CApplicationWindows& windows, CHostEnvironment* windowOwner)
      : m_Subsystems(m_UserInterface, windows),
        m_UserInterface(
            m_Subsystems.ForUserInterface(windowOwner ? *windowOwner : m_Subsystems.System().HostEnvironment(),
                                          m_Subsystems.System().GetPlugInManager().GetRegistry())) {}

  CProgramSubsystems m_Subsystems;
  CUserInterface m_UserInterface;
};
