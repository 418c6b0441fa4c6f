// Netvarra's module-wide state: the counted module start and stop that
// both of its objects share (the timer window and Winsock live from the
// first start to the last stop), the saved FTP servers and the pool of
// logged-in connections. The host and the module are the framework's
// (pluginsdk::GetMainHost, GetMainModule).
// Start and stop run on the host's user-interface thread; the timer window
// belongs to the thread that made the first start.
#pragma once

#include "foundation/runtime/Error.h"
#include "pluginhost/abi/PlugInAbi.h"
#include "plugins/netvarra/ftp/FTPConnectionManager.h"
#include "plugins/netvarra/ftp/FTPLoginDataBase.h"
#include "plugins/pluginsdk/OstrellMain.h"

namespace netvarra {

// The password anonymous FTP logins send, for streams and folder listings
// alike: shaped as a mail address, as servers expect.
inline constexpr const char* kAnonymousPassword = "netvarra-user@guest.nt";

// False with the thread error set when the first start fails; nothing is
// counted then.
bool ModuleStart();
void ModuleStop();
// How many starts are not stopped yet.
int ModuleStartCount();

// The saved FTP servers: loaded from the plug-ins folder at the first
// start, saved and emptied at the last stop.
CFTPLoginDataBase& FTPLogins();
// Writes the saved servers to the plug-ins folder now; false when the file
// could not be written, which is logged and becomes the thread error.
bool SaveLogins();
// The logged-in FTP connections kept for reuse: three at most, each for
// 60 s, checked on the module's 500 ms timer.
CFTPConnectionManager& FTPConnections();

}  // namespace netvarra
