// The plug-in's main table, which PLUGIN_GetMainInterface hands the host
// when the plug-in has a main object: of the interface version the main
// object speaks (version 2 without one). Each entry answers as the
// framework's contract says also without a main object.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace pluginsdk {

const PlugInMainInterface& GetMainTable();

}  // namespace pluginsdk
