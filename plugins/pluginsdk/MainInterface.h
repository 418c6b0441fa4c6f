// The plug-in's main table, which PLUGIN_GetMainInterface hands the host
// when the plug-in has a main object: a version-1 table when the main
// object's API version is one of version 1, else a version-2 one. Each
// entry answers as the framework's contract says also without one.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace pluginsdk {

const PlugInMainInterface& GetMainTable();

}  // namespace pluginsdk
