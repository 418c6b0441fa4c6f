// A command's own viewer window system, handed as the program object hands
// its own: to the user interface, which restores its surfaces and brackets
// skin changes around it, and to the host's viewer slots the command's
// plug-ins call. At the end what was handed before is back.
//
// Threading: the thread that runs the command.
#pragma once

#include "app/core/ProgramParts.h"
#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostViewer.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltool {

class HandedViewer {
 public:
  explicit HandedViewer(CUserInterface& ui)
      : m_UserInterface(ui), m_BeforeParts(ui.GetParts()), m_BeforeHost(SetHostViewer(&m_Viewer)) {
    ProgramParts parts = m_BeforeParts;
    parts.controlWindows = &m_Viewer;
    ui.SetParts(parts);
  }
  ~HandedViewer() {
    m_UserInterface.SetParts(m_BeforeParts);
    SetHostViewer(m_BeforeHost);
  }
  HandedViewer(const HandedViewer&) = delete;
  HandedViewer& operator=(const HandedViewer&) = delete;

  CControlWindowSystem& Get() { return m_Viewer; }

 private:
  CUserInterface& m_UserInterface;
  CControlWindowSystem m_Viewer;
  ProgramParts m_BeforeParts;
  CControlWindowSystem* m_BeforeHost;
};

}  // namespace twltool
