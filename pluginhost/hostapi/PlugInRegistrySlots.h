// The host slots' way to the registry installed with SetHostPlugInRegistry
// (pluginhost/hostapi/HostPlugInRegistry.h). Only the slots include this;
// everything else is handed the registry it asks.
#pragma once

class CPlugInRegistry;

namespace hostapi {

// The installed registry, or null while none is (no caller is known then).
CPlugInRegistry* FindPlugInRegistry();

}  // namespace hostapi
