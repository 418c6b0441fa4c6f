// Holds the host's display lock for a scope: the lock that guards what a
// plug-in shares between its drawing and its other threads (DirectDraw
// surfaces above all). Nestable, as the host's lock is.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace pluginsdk {

class DisplayLocked {
 public:
  explicit DisplayLocked(const HostApiTable& host) : m_Host(host) { m_Host.HOST_LockDisplay(); }
  ~DisplayLocked() { m_Host.HOST_UnlockDisplay(); }
  DisplayLocked(const DisplayLocked&) = delete;
  DisplayLocked& operator=(const DisplayLocked&) = delete;

 private:
  const HostApiTable& m_Host;
};

}  // namespace pluginsdk
