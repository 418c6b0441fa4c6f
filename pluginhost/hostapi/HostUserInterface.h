// CHostUserInterface: what the host slots of posted commands, triggers and
// key listeners need of the user interface above the host. The user
// interface installs its own while its key bindings are loaded; until then
// (and in tools and tests that install none) this base answers for a
// program without one: there is no window to post commands to.
//
// Threading: install and remove on the user-interface thread while no
// plug-in runs; the operations are asked from any thread.
#pragma once

#include <windows.h>

class CHostUserInterface {
 public:
  virtual ~CHostUserInterface() = default;

  // The window that runs the commands plug-ins post; null while none.
  virtual HWND GetCommandWindow() { return nullptr; }
};

// Not owned; null puts the base back.
void SetHostUserInterface(CHostUserInterface* userInterface);
CHostUserInterface& GetHostUserInterface();
