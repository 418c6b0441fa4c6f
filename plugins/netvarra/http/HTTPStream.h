// CHTTPStream: one file read from a web server with one HTTP/1.1 GET,
// directly or through an HTTP proxy (which also fetches ftp:// URLs), as a
// forward-only stream that the reader takes while the data arrives.
// CHTTPStreamProvider opens such streams for http:// URLs.
//
// A worker thread of the stream drives the transfer: host lookup, the
// proxy decision for local targets, connect, request, status and header
// (through CHTTPResponseParser), redirects. The reader then takes the body
// straight from the socket into its own buffer, as much as there is at
// once; a reader that waits for all it asked for waits in the network
// itself (the socket's blocking reads), one that waits on its data event
// on the socket's read notices. A reader that waits for all once the
// request is sent takes the status and header itself the same way, so
// that the reply wakes it directly; what it meets there (a bad reply, a
// redirect) is handled as the worker would. The worker stays out of the
// body's way and wakes for its end, an error, its time-out and the
// server's pace (ConnectionWatch). Worker failures become the pending error that the
// reader's next operation throws.
//
// Threads: reader operations take the operation lock, then the state lock;
// the worker takes only the state lock. A reader waiting for data holds
// only the operation lock, so Shutdown (state lock only) reaches it from
// any thread and ends the wait at once.
#pragma once

#include <memory>
#include <string>

#include "foundation/streams/StreamProvider.h"
#include "plugins/netvarra/http/HTTPRequest.h"
#include "plugins/netvarra/http/HTTPResponseParser.h"
#include "plugins/netvarra/sockets/AsyncHostFinder.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/streams/ConnectionWatch.h"
#include "plugins/netvarra/streams/FlowingStream.h"

class CHTTPStream : public CFlowingStream {
  TWL_DECLARE_CLASS(CHTTPStream)
 public:
  static constexpr DWORD kReceiveBufferSize = 1024;
  static constexpr int kMaxRedirects = 10;

  CHTTPStream();
  ~CHTTPStream() override;

  // Starts the transfer. False when the URL cannot be used; throws when
  // the thread, events or lookup cannot be started. `proxyHost` null or
  // empty: none; `proxyPort` -1: 8080.
  bool Open(const char* url, const char* proxyHost, int proxyPort, bool ignoreProxyForLocal, DWORD timeoutMs,
            bool deleteOnClose);

  void SetProperty(DWORD index, DWORD value) override;
  void Flush() override;
  bool SeekWouldWait(LONGLONG offset, DWORD origin) override;
  LONGLONG GetLength(bool immediate, HANDLE abortEvent) override;
  bool IsAtEnd() override;
  DWORD GetContentType(CStr& type) override;
  bool HasData() override;

 private:
  enum State { kFailed = -1, kDecidingProxy, kLookingUp, kConnecting, kSending, kReadingHead, kReadingBody, kEnded };

  // Reader side.
  DWORD Transfer(char* buffer, DWORD size, bool waitForAll, bool discard) override;
  DWORD TakeLeftovers(char* buffer, DWORD size, bool discard);
  // The request cut to what is left of a known length.
  DWORD CutToLength(DWORD size) const;
  bool IsBodyComplete() const;
  void EndBodyWhenComplete();
  bool SocketHasByte();
  void UpdateReadNotify();
  bool UseBlockingReads(bool waitForAll);
  bool ReceiveHeadWaiting(CriticalSectionLock& stateLock, bool waitForAll);
  void CloseTransfer() override;

  // Transfer set-up, shared by Open and redirects.
  bool ChooseRoute();
  void ResetTransfer(bool decided);

  // Worker side.
  DWORD GetWorkerEvents(HANDLE* events) override;
  void OnWorkerWoken() override;
  bool IsWorkDone() const override;
  void WatchConnection() override;
  void Fail(CError* error) override;
  void OnLookupDone();
  void OnSocketEvents();
  void Advance();
  void DecideProxy();
  void ConnectSocket();
  void SendRequest();
  void ReceiveHead();
  // The head's bytes just received into the buffer, after those there.
  void TakeHeadBytes(DWORD received);
  bool IsHeadTheReadersToTake() const;
  void WakeWaitingReader();
  void FollowRedirect();

  // Request.
  // The URL asked for last (the first or a redirect's), which a relative
  // Location is read against.
  std::string m_RequestURL;
  PreparedRequest m_Request;
  const std::string* m_RequestInUse = nullptr;
  size_t m_RequestSent = 0;
  std::string m_ProxyHost;
  int m_ProxyPort = 8080;
  bool m_IgnoreProxyForLocal = false;
  std::string m_ConnectHost;
  int m_ConnectPort = 80;
  int m_Redirects = 0;
  // Counts the transfers begun (the first and each redirect), so that the
  // events of a socket already replaced are not handled.
  unsigned m_TransferNumber = 0;

  // Connection.
  CAsyncHostFinder m_Finder;
  DWORD m_Address = 0;
  CSimpleSocket m_Socket;
  HANDLE m_LookupEvent = nullptr, m_SocketEvent = nullptr;
  uint64_t m_Delivered = 0;
  int m_State = kDecidingProxy;

  // Response.
  std::unique_ptr<char[]> m_Buffer;
  DWORD m_Fill = 0;
  CHTTPResponseParser m_Parser;
};

class CHTTPStreamProvider : public CStreamProvider {
  TWL_DECLARE_CLASS(CHTTPStreamProvider)
 public:
  bool CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) override;
  CStream* Open(const char* url, DWORD flags) override;
  // A stream, or null when the flags or the URL do not suit; errors of
  // starting the transfer are thrown.
  CStream* OpenEx(const char* url, DWORD flags, const char* proxyHost, int proxyPort, bool ignoreProxyForLocal,
                  DWORD timeoutMs);
};
