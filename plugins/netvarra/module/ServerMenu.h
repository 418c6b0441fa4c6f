// The context menu of saved FTP servers in "virtual://ftpservers": "Edit
// server data" for one server, "Remove server" or "Remove servers" for the
// selection, and nothing when anything else is selected. Item data are
// heap blocks of keys, each ended by a NUL, the list by an empty key.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace netvarra {

enum ServerMenuCommand : DWORD { kEditServer = 0, kRemoveServers = 1 };

// Adds the items for the selected URLs; `table` receives the commands.
void AddServerMenuItems(HOST_FILEOBJECTMENU menu, DWORD count, const char* const* urls, const void* table);
// Runs a chosen item; `caller` is the object the host is told is asking.
void RunServerMenuCommand(PLUGIN_ITEMDATA data, DWORD command, HWND owner, const void* caller);

// A block the plug-in handed the host as item data.
PLUGIN_ITEMDATA CopyItemData(const char* bytes, size_t count);
void FreeItemData(PLUGIN_ITEMDATA data);

}  // namespace netvarra
