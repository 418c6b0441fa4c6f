// The host table Screevo was given.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace screevo {

// Set by PLUGIN_Init; the host keeps it valid until the DLL is unloaded.
extern const HostApiTable* g_Host;
extern HMODULE g_Module;

}  // namespace screevo
