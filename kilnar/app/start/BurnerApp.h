// Kilnar's application object: its start prepares the texts (the resource
// library kilnarresen.dll beside the program takes over from the program's
// own German texts when it is there), makes the program folder the current
// folder and, when there is something to burn, removes what runs killed
// while they burned left behind, creates the burn job with its recorder
// manager, and runs the main dialog modally. One per process,
// on the user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/mfc/WinApp.h"

class BurnJob;

class CBurnerApp : public CWinApp {
 public:
  CBurnerApp();
  ~CBurnerApp() override;

  // The start, steps in order, ending with the main dialog run until it
  // closes; false always (nothing runs after it), and at once for an
  // empty command line. The burn job exists afterwards unless the command
  // line was empty.
  BOOL InitInstance() override;
  bool InitInstance(const std::string& commandLine) {
    SetCommandLine(commandLine);
    return InitInstance() != FALSE;
  }
  // Frees the resource library.
  int ExitInstance() override;

  BurnJob* GetBurnJob() const { return m_BurnJob.get(); }
  const std::string& GetCommandLine() const { return CommandLine(); }
  // The folder of the program file, with its last separator.
  static std::string GetProgramFolder();
  HMODULE GetResourceLibrary() const { return m_ResourceLibrary; }

 private:
  std::unique_ptr<BurnJob> m_BurnJob;
  HMODULE m_ResourceLibrary = nullptr;
};
