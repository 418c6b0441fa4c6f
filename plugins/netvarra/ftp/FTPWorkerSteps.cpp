/*
 * Helpers for a worker that drives an FTP transfer by events; they keep no state and act on the
 * objects passed in. DriveLogin takes one step per call, so its caller repeats it until it returns
 * true. During a transfer, signalled events become a bit mask and recorded socket errors become
 * exceptions; afterwards the state the transfer was left in decides whether its connection can be
 * kept.
 */
#include "plugins/netvarra/ftp/FTPWorkerSteps.h"

#include <utility>

#include "plugins/netvarra/ftp/FTPClient.h"
#include "plugins/netvarra/ftp/FTPConnection.h"
#include "plugins/netvarra/ftp/FTPDownload.h"
#include "plugins/netvarra/sockets/EventFunctions.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/sockets/SocketError.h"

bool DriveLogin(CFTPConnection& connection) {
  if (connection.GetState() != CFTPConnection::kLoggedIn) {
    // Both are reset before the step, so that a signal raised while Process runs is still there
    // for the next wait.
    ResetEvent(connection.GetResolveEvent());
    ResetEvent(connection.GetNotifyEvent());
    connection.Process();
    if (connection.GetState() == CFTPConnection::kFailed) {
      CError* error = connection.GetError();
      throw error ? error : new CError("FTP error", "Unable to log in");
    }
  }
  return connection.GetState() == CFTPConnection::kLoggedIn;
}

std::string FolderBelowHome(const std::string& home, const std::string& path) {
  if (path.empty()) return home;
  if (path[0] == '/') return path;
  // "/home/u" and "pub" give "/home/u/pub"; an empty home gives "/pub".
  return home + (home.empty() || home.back() != '/' ? "/" : "") + path;
}

DWORD TakeTransferEvents(HANDLE notify, HANDLE listen, HANDLE data) {
  DWORD bits = 0;
  for (auto [event, bit] : {std::pair{notify, CFTPDownload::kControl}, std::pair{listen, CFTPDownload::kListen},
                            std::pair{data, CFTPDownload::kDataSocket}}) {
    if (IsEventSignalled(event, 0)) {
      ResetEvent(event);
      bits |= bit;
    }
  }
  return bits;
}

void ThrowDataSocketErrors(CSimpleSocket& socket) {
  SocketEventRecord record{};
  socket.GetEvents(&record, true);
  // With several errors recorded, the first in this order is thrown, so a failed connect hides a
  // close error.
  for (int index : {kSocketConnect, kSocketAccept, kSocketWrite, kSocketRead, kSocketClose})
    if ((record.pending & (1u << index)) && record.errors[index] != 0)
      ThrowError<CSocketError>(static_cast<int>(record.errors[index]), CStr());
}

bool TransferLeavesConnectionReusable(const CFTPDownload& transfer, CFTPClient& client) {
  const int32_t state = transfer.GetState();
  if (state == CFTPDownload::kIdle || state == CFTPDownload::kFinished) return true;
  // Broken off mid-transfer: the server owes a 426 for it.
  return state > CFTPDownload::kAccepting && client.SkipReply(426, 426);
}
