// Holds the host's display lock for a scope: the lock that guards the
// picture, its present flag, the stream and the prepared surface between
// the loader and the drawing. Nestable, as the host's lock is.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace pictolan {

class DisplayLocked {
 public:
  explicit DisplayLocked(const HostApiTable& host) : m_Host(host) { m_Host.HOST_LockDisplay(); }
  ~DisplayLocked() { m_Host.HOST_UnlockDisplay(); }
  DisplayLocked(const DisplayLocked&) = delete;
  DisplayLocked& operator=(const DisplayLocked&) = delete;

 private:
  const HostApiTable& m_Host;
};

}  // namespace pictolan
