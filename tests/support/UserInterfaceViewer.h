// A viewer window system of the test's own, handed to the program's user
// interface as the program object hands its own while the object lives; at
// the end the parts handed before are back.
#pragma once

#include "app/core/ProgramParts.h"
#include "app/ui/UserInterface.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltest {

class UserInterfaceViewer {
 public:
  UserInterfaceViewer() : m_Before(GetUserInterface().GetParts()) {
    ProgramParts parts = m_Before;
    parts.controlWindows = &m_Viewer;
    GetUserInterface().SetParts(parts);
  }
  ~UserInterfaceViewer() { GetUserInterface().SetParts(m_Before); }
  UserInterfaceViewer(const UserInterfaceViewer&) = delete;
  UserInterfaceViewer& operator=(const UserInterfaceViewer&) = delete;

  CControlWindowSystem& Get() { return m_Viewer; }

 private:
  CControlWindowSystem m_Viewer;
  ProgramParts m_Before;
};

}  // namespace twltest
