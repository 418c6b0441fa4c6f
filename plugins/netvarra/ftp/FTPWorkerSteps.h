// The steps an FTP worker thread takes the same way whatever it fetches
// (a file for a stream, a folder for a listing): driving the pooled
// connection's login, the folder to change to, the events a data transfer
// is given, the socket errors of its data phase, and whether a connection
// broken off in a transfer can still be pooled.
#pragma once

#include <windows.h>

#include <string>

class CFTPConnection;
class CFTPClient;
class CFTPDownload;
class CSimpleSocket;

// Lets a connection that is not logged in yet take its next step; true
// once it is logged in. Throws the connection's error when it failed.
bool DriveLogin(CFTPConnection& connection);

// The folder a path after the host names: the home directory for an empty
// path, the path itself when it begins with "/", else the path below home.
std::string FolderBelowHome(const std::string& home, const std::string& path);

// CFTPDownload::Process's bits for the events that are set, each reset.
DWORD TakeTransferEvents(HANDLE notify, HANDLE listen, HANDLE data);

// Throws a CSocketError for an event the data socket recorded with an
// error; the record is kept for the socket's next reader.
void ThrowDataSocketErrors(CSimpleSocket& socket);

// Whether a connection whose transfer was left in this state can serve the
// next user: no transfer or a finished one, or one broken off in its data
// phase whose 426 the client agrees to skip.
bool TransferLeavesConnectionReusable(const CFTPDownload& transfer, CFTPClient& client);
