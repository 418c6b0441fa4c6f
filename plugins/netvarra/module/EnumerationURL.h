// How an ftp:// folder URL of the file browser is reached: a saved
// server's alias or host gives the server and its login, no user means an
// anonymous login, and a user@host proxy is reached with the user
// "user@server". Other proxy types cannot list folders.
#pragma once

#include <string>

#include "plugins/netvarra/ftp/FTPStreamProvider.h"

namespace netvarra {

// False with the thread error set when the host's proxy setting cannot be
// read or names a type other than user@host, or when the URL has no host.
// `caller` is the object the host is told is asking.
bool ResolveEnumerationURL(const char* url, FTPTarget& target, const void* caller);

}  // namespace netvarra
