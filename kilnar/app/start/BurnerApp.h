// Kilnar's application object: its start prepares the texts (the resource
// library kilnarresen.dll beside the program takes over from the program's
// own German texts when it is there), makes the program folder the current
// folder and, when there is something to burn, creates the burn job with
// its recorder manager. The dialog it then runs is not part of it yet; the
// object stays a plain class until the class library stand-in brings its
// application base. One per process, on the user-interface thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

class BurnJob;

class CBurnerApp {
 public:
  CBurnerApp();
  CBurnerApp(const CBurnerApp&) = delete;
  CBurnerApp& operator=(const CBurnerApp&) = delete;
  ~CBurnerApp();

  // The start, steps in order; false always (nothing runs after it), and
  // at once for an empty command line. The burn job exists afterwards
  // unless the command line was empty.
  bool InitInstance(const std::string& commandLine);
  // Frees the resource library.
  int ExitInstance();

  BurnJob* GetBurnJob() const { return m_BurnJob.get(); }
  const std::string& GetCommandLine() const { return m_CommandLine; }
  // The folder of the program file, with its last separator.
  static std::string GetProgramFolder();
  HMODULE GetResourceLibrary() const { return m_ResourceLibrary; }

 private:
  std::unique_ptr<BurnJob> m_BurnJob;
  std::string m_CommandLine;
  HMODULE m_ResourceLibrary = nullptr;
};
