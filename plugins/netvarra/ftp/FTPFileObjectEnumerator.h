// CFTPFileObjectEnumerator: lists one FTP folder for a listing receiver. It
// takes a logged-in control connection from the pool, changes to the
// folder, asks where it is (PWD), lists it in ASCII mode over a data
// connection and hands every entry of the answer to the receiver, all on a
// worker thread of its own; besides its time-out the worker ends a server
// that delivers too slowly (ConnectionWatch) or a listing without end.
// Start and Stop run on the caller's thread and stop the worker before they
// touch the connection or the sockets.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/TypedObject.h"
#include "plugins/netvarra/ftp/FTPDownload.h"
#include "plugins/netvarra/ftp/FTPListingEntries.h"
#include "plugins/netvarra/ftp/FTPListingLines.h"
#include "plugins/netvarra/sockets/BufferedSocket.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/streams/ConnectionWatch.h"

class CFTPClient;
class CFTPConnection;
class CFTPConnectionManager;
class CFTPListingReceiver;

class CFTPFileObjectEnumerator : public CTypedObject {
  TWL_DECLARE_CLASS(CFTPFileObjectEnumerator)
 public:
  enum State : int32_t {
    kLoggingIn = 0,
    kChangingFolder = 1,
    kAskingFolder = 2,
    kAsciiType = 3,
    kListing = 4,
    kDone = 5,
  };
  // typeMask bits.
  static constexpr DWORD kWantFiles = 1, kWantFolders = 2;
  // The longest listing taken (above a hundred thousand entries of a Unix
  // listing), and the most its entries may cost whoever keeps them
  // (FTPListingEntries::GetEntriesCost); a listing past either fails with
  // "The folder listing is too long."
  static constexpr uint64_t kMaxListingBytes = 8 * 1024 * 1024;
  static constexpr uint64_t kMaxEntriesCost = 12 * 1024 * 1024;

  CFTPFileObjectEnumerator() = default;
  ~CFTPFileObjectEnumerator() override;
  CFTPFileObjectEnumerator(const CFTPFileObjectEnumerator&) = delete;
  CFTPFileObjectEnumerator& operator=(const CFTPFileObjectEnumerator&) = delete;

  // Throws the invalid-URL error, pool and thread errors; nothing runs then.
  void Start(CFTPListingReceiver* receiver, const char* url, const char* user, const char* password, DWORD typeMask,
             bool passive, CFTPConnectionManager* pool, DWORD timeoutMs);
  // Ends the worker without telling the receiver anything more and hands the
  // connection back, for reuse when no reply is owed to it.
  void Stop();
  CFTPListingReceiver* GetReceiver() const { return m_Receiver; }
  int32_t GetState() const { return m_State; }

 private:
  static DWORD WINAPI WorkerThread(LPVOID enumerator);
  void RunWorker();
  void Cycle();
  void WatchConnection();
  void ProcessReplies();
  void HandleReply(const std::string& reply);
  void ProcessTransfer();
  void Advance();
  void ReadLines();
  void HandleLine(std::string_view line);
  bool ReuseVerdict();
  void ParseUrl(const char* url);

  CriticalSection m_Lock;
  CFTPListingReceiver* m_Receiver = nullptr;
  std::string m_URL, m_User, m_Password, m_Host, m_Path;
  int m_Port = 21;
  bool m_Passive = true;
  DWORD m_Timeout = 30000;
  int32_t m_State = kLoggingIn;
  bool m_CommandPending = false;
  CFTPConnectionManager* m_Pool = nullptr;
  CFTPConnection* m_Connection = nullptr;
  CFTPClient* m_Client = nullptr;
  CSimpleSocket m_ListenSocket;
  CBufferedSocket m_ListingSocket;
  CFTPDownload m_Download;
  SOCKADDR_IN m_LocalAddress{};
  FTPListingLines m_Lines;
  FTPListingEntries m_Entries;
  std::string m_Taken;  // the listing's bytes last taken from the socket
  uint64_t m_ListingBytes = 0;
  ConnectionWatch m_Watch;
  // stop, listen, data (own); resolve, notify (the connection's).
  HANDLE m_StopEvent = nullptr, m_ListenEvent = nullptr, m_DataEvent = nullptr;
  HANDLE m_ResolveEvent = nullptr, m_NotifyEvent = nullptr;
  HANDLE m_Thread = nullptr;
};

// The quoted folder of a 257 answer, as the enumerator reads it: the text
// between the first two double quotes after the code; empty when the
// answer has no quoted name or the line ends inside it.
std::string QuotedFolderOfReply(std::string_view reply);
