// The version-1 function tables of the kinds a version-1 plug-in on this
// framework offers. Version 1 knows one object per kind and passes it no
// context: each entry finds the main object's first object of its kind and
// runs the version-2 entry for it, so that both versions share one guard
// and one dispatch. A table's address is its object's handle, the caller
// argument of host functions.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace pluginsdk {

extern const PlayerInterface kPlayerTable1;
extern const FileIdentifierInterface kFileIdentifierTable1;
extern const FileFilterInterface kFileFilterTable1;

// The version-1 table of a kind; null for a kind it has none for.
const void* VersionOneTable(DWORD kind);

}  // namespace pluginsdk
