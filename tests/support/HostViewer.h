// Installs a test's own viewer window system as the one the host's viewer
// and full-screen slots serve plug-ins from while the object lives; at the
// end the one installed before is back.
#pragma once

#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace twltest {

class HostViewer {
 public:
  explicit HostViewer(CControlWindowSystem& viewer) : m_Installed(viewer) {}
  HostViewer(const HostViewer&) = delete;
  HostViewer& operator=(const HostViewer&) = delete;

 private:
  CHostContextScope<CControlWindowSystem> m_Installed;
};

}  // namespace twltest
