// The user interface's viewer window system, installed for the host's
// viewer slots the command's plug-ins call while it lives, as the program
// object installs its own; at the end what was installed before is back.
//
// Threading: the thread that runs the command.
#pragma once

#include "app/ui/UserInterface.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltool {

class HandedViewer {
 public:
  explicit HandedViewer(CUserInterface& ui)
      : m_Viewer(ui.WindowParts().systems.controlWindows), m_Installed(m_Viewer) {}
  HandedViewer(const HandedViewer&) = delete;
  HandedViewer& operator=(const HandedViewer&) = delete;

  CControlWindowSystem& Get() { return m_Viewer; }

 private:
  CControlWindowSystem& m_Viewer;
  CHostContextScope<CControlWindowSystem> m_Installed;
};

}  // namespace twltool
