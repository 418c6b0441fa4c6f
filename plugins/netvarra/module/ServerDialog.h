// Opening the one "Server properties" dialog for a new or a saved FTP
// server, and what its buttons do: "OK" stores the entries (after the
// user has settled any clash) and saves the servers, "Cancel" only closes.
// User-interface thread.
#pragma once

#include <windows.h>

#include "pluginhost/abi/PlugInAbi.h"

class CFTPLogin;

namespace netvarra {

// `caller` is the object the host is told is asking (the browsing
// provider). False, with "Unable to create server dialog" in the log, when
// the window cannot be made.
bool OpenServerDialog(const CFTPLogin& login, HWND owner, PLUGIN_HANDLE caller);
void AddServer(HWND owner, PLUGIN_HANDLE caller);
// Nothing happens for a key no saved server has.
void EditServer(HWND owner, const char* key, PLUGIN_HANDLE caller);
// The drawn controls go with the skin and come back with the next one.
void DestroyServerDialogControls();
void BuildServerDialogControls();
// Closes the dialog when it is open (the module is unloading).
void CloseServerDialog();

}  // namespace netvarra
