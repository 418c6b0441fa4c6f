// CFTPStream: one file read from an FTP server as a forward-only stream.
// It takes a logged-in control connection from the pool, changes to the
// file's folder, learns the file's size from a listing of the file, switches
// to binary and retrieves the file on a worker thread of its own; the reader
// takes the bytes straight from the data socket, and one that waits for all
// it asked for waits in the network itself (the socket's blocking reads).
// Besides its time-out the worker ends a server that delivers too slowly
// (ConnectionWatch), and gives up a size listing that will not end. A file
// whose size was announced ends with an error when its transfer ends with
// another count of bytes.
//
// Locks: reader operations take the operation lock, then the state lock;
// the worker takes only the state lock, once per cycle. A reader waiting
// for data holds only the operation lock, so Shutdown (state lock only)
// reaches it from any thread and ends the wait at once.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <string>

#include "plugins/netvarra/ftp/FTPDownload.h"
#include "plugins/netvarra/sockets/BufferedSocket.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/streams/ConnectionWatch.h"
#include "plugins/netvarra/streams/FlowingStream.h"

class CFTPClient;
class CFTPConnection;
class CFTPConnectionManager;

class CFTPStream : public CFlowingStream {
  TWL_DECLARE_CLASS(CFTPStream)
 public:
  // The longest size listing taken: a longer one is given up (as one that
  // runs longer than the time-out), and the file fetched without a size.
  static constexpr size_t kMaxListingBytes = 64 * 1024;

  enum State : int32_t {
    kFailed = -1,
    kLoggingIn = 0,
    kChangingFolder = 1,
    kAsciiType = 2,
    kListing = 3,
    kBinaryType = 4,
    kRetrieving = 5,
    kComplete = 6,
  };

  CFTPStream();
  ~CFTPStream() override;

  // False when the URL cannot be used (no file name, a bad port); throws
  // when the connection or the worker cannot be started.
  bool Open(const char* url, const char* user, const char* password, bool passive, CFTPConnectionManager* pool,
            DWORD timeoutMs, bool deleteOnClose);

  void SetProperty(DWORD index, DWORD value) override;
  void Flush() override;
  bool SeekWouldWait(LONGLONG offset, DWORD origin) override;
  LONGLONG GetLength(bool immediate, HANDLE abortEvent) override;
  bool IsAtEnd() override;
  bool HasData() override;

  int32_t GetState();

 private:
  // Reader side.
  DWORD Transfer(char* buffer, DWORD size, bool waitForAll, bool discard) override;
  void UpdateReadNotify();
  bool UseBlockingReads(bool waitForAll);
  int PeekDataByte();
  void CloseTransfer() override;
  bool ReuseVerdict();

  // Worker side.
  DWORD GetWorkerEvents(HANDLE* events) override;
  void OnWorkerWoken() override;
  bool IsWorkDone() const override;
  void Fail(CError* error) override;
  DWORD WaitTime(DWORD now) const override;
  DWORD ListingTimeLimit() const;
  uint64_t Delivered();
  void WatchConnection() override;
  void EnterDataPhase();
  void AbandonListing();
  void ProcessTransfer();
  void ProcessReplies();
  void Advance();
  void StartTransfer(const std::string& command, CSimpleSocket& socket, HANDLE event);
  void KeepListing();
  void ReadSizeFromListing();
  [[noreturn]] void ThrowUnexpectedReply(const std::string& reply);
  void ThrowUnlessWhole();

  std::string m_User, m_Password;
  bool m_Passive = true;
  bool m_ListFirst = true;
  std::string m_HostName, m_Directory, m_FileName;
  int m_Port = 21;
  int32_t m_State = kLoggingIn;
  bool m_CommandPending = false;
  int64_t m_Size = -1;
  CFTPConnectionManager* m_Pool = nullptr;
  CFTPConnection* m_Connection = nullptr;
  CFTPClient* m_Client = nullptr;
  CSimpleSocket m_ListenSocket;
  CBufferedSocket m_ListingSocket;
  CSimpleSocket m_DataSocket;
  CFTPDownload m_Download;
  SOCKADDR_IN m_LocalAddress{};
  std::string m_Listing;
  // listen, data, listing data (own); resolve, notify (the connection's).
  HANDLE m_ListenEvent = nullptr, m_DataEvent = nullptr, m_ListingEvent = nullptr;
  HANDLE m_ResolveEvent = nullptr, m_NotifyEvent = nullptr;
  uint64_t m_ListingReceived = 0;
  DWORD m_ListingStart = 0;
  bool m_ListingAbandoned = false;
  // The data phase's notices are set up; the server has closed the data
  // connection (seen by a reader waiting in the network).
  bool m_DataPhaseSet = false;
  bool m_DataEnded = false;
  bool m_Opened = false;
};
