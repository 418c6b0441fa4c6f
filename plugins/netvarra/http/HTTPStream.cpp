#include "plugins/netvarra/http/HTTPStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/AsciiCase.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/http/HTTPErrors.h"
#include "plugins/netvarra/http/UrlReference.h"
#include "plugins/netvarra/sockets/EventFunctions.h"
#include "plugins/netvarra/sockets/SocketError.h"
#include "plugins/netvarra/tcp/TCPSettings.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CHTTPStream, CFlowingStream)
TWL_IMPLEMENT_CREATABLE_CLASS(CHTTPStreamProvider, CStreamProvider)

namespace {

constexpr DWORD kHttpScratchSize = 1024;
// What wakes the worker: every event up to the header's end; in the body
// only those that change the state, since the reader takes the data itself
// and wakes on the socket's read events.
constexpr DWORD kNotifyMask = (1u << kSocketRead) | (1u << kSocketWrite) | (1u << kSocketConnect) | (1u << kSocketClose);
constexpr DWORD kBodyNotifyMask = kNotifyMask & ~(1u << kSocketRead);

[[noreturn]] void ThrowHttpStreamError(DWORD code, CStream& stream) { ThrowError<CStreamError>(code, stream); }

[[noreturn]] void ThrowEventError(int code, const char* key, const char* defaultText) {
  ThrowError<CSocketError>(code, LocalText(key, defaultText));
}

}  // namespace

// ---------------------------------------------------------------------------
// Provider

bool CHTTPStreamProvider::CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) {
  if (!url || !StartsWithIgnoringCase(url, "http://") || (flags & kStreamWrite)) return false;
  answer = StreamOpenAnswer{CHTTPStream::kCapabilities, 5000, 1000};
  return true;
}

CStream* CHTTPStreamProvider::Open(const char* url, DWORD flags) {
  return OpenEx(url, flags, nullptr, -1, false, 30000);
}

CStream* CHTTPStreamProvider::OpenEx(const char* url, DWORD flags, const char* proxyHost, int proxyPort,
                                     bool ignoreProxyForLocal, DWORD timeoutMs) {
  if ((flags & kStreamCreationMask) != kStreamOpenExistingToo || (flags & kStreamWrite)) return nullptr;
  const bool haveProxy = proxyHost && *proxyHost;
  if (!url || (!StartsWithIgnoringCase(url, "http://") && !(haveProxy && StartsWithIgnoringCase(url, "ftp://"))))
    return nullptr;
  auto* stream = new CHTTPStream;
  try {
    if (stream->Open(url, proxyHost, proxyPort, ignoreProxyForLocal, timeoutMs, true)) return stream;
  } catch (...) {
    delete stream;
    throw;
  }
  delete stream;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Opening and closing

CHTTPStream::CHTTPStream() = default;

CHTTPStream::~CHTTPStream() { CloseTransfer(); }

bool CHTTPStream::Open(const char* url, const char* proxyHost, int proxyPort, bool ignoreProxyForLocal,
                       DWORD timeoutMs, bool deleteOnClose) {
  m_ProxyHost = proxyHost ? proxyHost : "";
  m_ProxyPort = proxyPort == -1 ? 8080 : proxyPort;
  m_IgnoreProxyForLocal = ignoreProxyForLocal;
  PreparedRequest request;
  if (!url || !PrepareRequest(url, !m_ProxyHost.empty(), request)) return false;

  m_DeleteOnClose = false;
  CloseTransfer();
  return StartOpen(deleteOnClose, "Error creating thread", [&] {
    m_Buffer.reset(new char[kReceiveBufferSize]);
    m_Fill = 0;
    m_StopEvent = CreateManualResetEvent();
    m_LookupEvent = CreateManualResetEvent();
    m_SocketEvent = CreateManualResetEvent();
    m_ReaderEvent = CreateManualResetEvent();
    m_ReadableEvent = CreateManualResetEvent();
    m_URL = url;
    m_RequestURL = url;
    m_Timeout = timeoutMs;
    m_Request = request;
    m_Redirects = 0;
    m_ShutDown = false;
    m_Delivered = 0;
    m_Watch.Reset(m_Timeout, GetTickCount());
    ResetTransfer(ChooseRoute());
  });
}

bool CHTTPStream::ChooseRoute() {
  if (!m_ProxyHost.empty() && m_IgnoreProxyForLocal) return false;
  if (!m_ProxyHost.empty()) {
    m_ConnectHost = m_ProxyHost;
    m_ConnectPort = m_ProxyPort;
    m_RequestInUse = &m_Request.proxyRequest;
  } else {
    m_ConnectHost = m_Request.host;
    m_ConnectPort = m_Request.port;
    m_RequestInUse = &m_Request.directRequest;
  }
  return true;
}

void CHTTPStream::ResetTransfer(bool decided) {
  m_State = decided ? kLookingUp : kDecidingProxy;
  ++m_TransferNumber;
  m_Address = 0;
  m_Finder.Start(decided ? m_ConnectHost.c_str() : m_Request.host.c_str(), m_LookupEvent);
  m_Parser.Reset(m_URL);
  m_RequestSent = 0;
  m_Position = 0;
}

void CHTTPStream::CloseTransfer() {
  {
    CriticalSectionLock operationLock(m_OperationLock);
    // The socket's thread ends while the worker does.
    m_Socket.BeginClose();
    StopWorker();
    m_Finder.Cancel();
    CriticalSectionLock stateLock(m_StateLock);
    m_Socket.Close();
    CloseEvents({&m_StopEvent, &m_LookupEvent, &m_SocketEvent, &m_ReaderEvent, &m_ReadableEvent});
    m_Buffer.reset();
    m_Fill = 0;
    m_State = kDecidingProxy;
    ClearError();
  }
}

// ---------------------------------------------------------------------------
// Simple operations

void CHTTPStream::SetProperty(DWORD index, DWORD value) {
  CFlowingStream::SetProperty(index, value);
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  UpdateReadNotify();
}

// The reader's own event always; the data event a reader gave, once the
// body runs (before that nothing can be read). A reader that waits on its
// data event needs the socket's notices: no blocking reads for it.
void CHTTPStream::UpdateReadNotify() {
  const DWORD dataEvent = m_State >= kReadingBody ? m_Properties[kDataEventProperty] : 0;
  m_Socket.SetReadNotify(m_ReadableEvent, dataEvent ? ULongToHandle(dataEvent) : nullptr);
  if (m_Properties[kDataEventProperty]) m_Socket.SetBlockingReads(false);
}

// Blocking reads for a reader that waits for all it asked for in the head
// or the body, unless a data event is given (which only the notices set).
bool CHTTPStream::UseBlockingReads(bool waitForAll) {
  if (!waitForAll || (m_State != kReadingHead && m_State != kReadingBody) || !m_Socket.IsOpen() ||
      m_Properties[kDataEventProperty])
    return false;
  m_Socket.SetBlockingReads(true);
  return true;
}

void CHTTPStream::Flush() {}

bool CHTTPStream::SeekWouldWait(LONGLONG, DWORD) {
  CriticalSectionLock stateLock(m_StateLock);
  if (m_ShutDown) ThrowHttpStreamError(CStreamError::kShutdown, *this);
  return true;
}

bool CHTTPStream::SocketHasByte() { return m_Socket.IsOpen() && m_Socket.GetWaitingCount() > 0; }

LONGLONG CHTTPStream::GetLength(bool, HANDLE) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  const LONGLONG length = m_Parser.GetContentLength();
  if (length >= 0 || m_State != kEnded) return length;
  if (m_Parser.IsChunked() ? m_Parser.IsLastChunkSeen() : (!m_Fill && !SocketHasByte())) return m_Position;
  return -1;
}

bool CHTTPStream::IsAtEnd() {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  if (m_State < kReadingBody) return false;
  const LONGLONG length = m_Parser.GetContentLength();
  if (length >= 0 && m_Position >= length) {
    if (m_State == kReadingBody) Advance();
    return true;
  }
  if (m_State == kReadingBody) return false;
  if (m_Fill) return false;
  if (m_Parser.IsChunked()) return m_Parser.IsLastChunkSeen();
  if (SocketHasByte()) return false;
  // The server closed: a body it promised more of is lost, as a read
  // would say.
  if (length >= 0) ThrowHttpStreamError(CStreamError::kConnectionLost, *this);
  return true;
}

DWORD CHTTPStream::GetContentType(CStr& type) {
  CriticalSectionLock stateLock(m_StateLock);
  if (m_State != kReadingBody && m_State != kEnded) {
    type = "";
    return 2;
  }
  type = m_Parser.GetContentType().c_str();
  return type.IsEmpty() ? 1 : 0;
}

bool CHTTPStream::HasData() {
  CriticalSectionLock stateLock(m_StateLock);
  if (m_State != kReadingBody && m_State != kEnded) return false;
  return m_Fill > 0 || SocketHasByte();
}

// ---------------------------------------------------------------------------
// Reading the body

DWORD CHTTPStream::CutToLength(DWORD size) const {
  const LONGLONG length = m_Parser.GetContentLength();
  if (length < 0) return size;
  return static_cast<DWORD>(std::min<LONGLONG>(size, std::max<LONGLONG>(0, length - m_Position)));
}

bool CHTTPStream::IsBodyComplete() const {
  if (m_Parser.IsChunked()) return m_Parser.IsLastChunkSeen();
  const LONGLONG length = m_Parser.GetContentLength();
  return length >= 0 && m_Position >= length;
}

void CHTTPStream::EndBodyWhenComplete() {
  if (m_State == kReadingBody && IsBodyComplete()) Advance();
}

DWORD CHTTPStream::TakeLeftovers(char* buffer, DWORD size, bool discard) {
  const DWORD take = std::min(size, m_Fill);
  if (!take) return 0;
  if (!discard) std::memcpy(buffer, m_Buffer.get(), take);
  std::memmove(m_Buffer.get(), m_Buffer.get() + take, m_Fill - take);
  m_Fill -= take;
  m_Position += take;
  return take;
}

DWORD CHTTPStream::Transfer(char* buffer, DWORD size, bool waitForAll, bool discard) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  size = CutToLength(size);
  if (!size) {
    EndBodyWhenComplete();
    return 0;
  }
  if (m_State < kReadingBody && !waitForAll) return 0;
  while (m_State < kReadingBody) {
    if (ReceiveHeadWaiting(stateLock, waitForAll)) continue;
    ResetEvent(m_ReaderEvent);
    WaitForWorker(stateLock, false);
  }
  // Nothing past the length the header gave, also when it came meanwhile.
  size = CutToLength(size);

  char scratch[kHttpScratchSize];
  DWORD delivered = TakeLeftovers(buffer, size, discard);
  // Straight from the socket into the caller's buffer; the reader waits
  // only when nothing is left, after its events are reset and one more
  // receive found nothing, so that no notice is missed.
  bool eventsReset = false;
  for (bool first = true; delivered < size; first = false) {
    if (m_Parser.IsChunked() && m_Parser.IsLastChunkSeen()) break;
    if (!first && !waitForAll) break;
    Guard();
    char* target = discard ? scratch : buffer + delivered;
    const DWORD want = discard ? std::min(size - delivered, kHttpScratchSize) : size - delivered;
    DWORD received = 0;
    if (UseBlockingReads(waitForAll)) {
      received = ReceiveWaiting(stateLock, m_Socket, target, want);
      if (!received) {
        Guard();  // a Shutdown or the worker's failure ended the wait
        // Otherwise the server closed: the body ends here.
        if (m_State == kReadingBody) Advance();
      }
    } else if (m_Socket.IsOpen()) {
      received = m_Socket.Receive(target, want, 0);
    }
    if (received) {
      m_Delivered += received;
      m_Watch.Alive(GetTickCount());
      eventsReset = false;
    }
    DWORD payload = 0;
    try {
      payload = static_cast<DWORD>(m_Parser.DecodeBody(target, received));
    } catch (CError* error) {
      // What came before a broken body is the caller's, and the error comes
      // with the next call; but a reader that waits for all it asked for
      // takes a short count as the body's end, so it gets the error now.
      if (!delivered || waitForAll) throw;
      DisposeError(error);
      break;
    }
    delivered += payload;
    m_Position += payload;
    EndBodyWhenComplete();
    if (received) continue;
    if (m_State >= kEnded) {
      // The server closed the connection: a body it promised more of is lost.
      if (!IsBodyComplete() && (m_Parser.IsChunked() || m_Parser.GetContentLength() >= 0))
        ThrowHttpStreamError(CStreamError::kConnectionLost, *this);
      break;
    }
    if (!waitForAll) break;
    AwaitData(stateLock, eventsReset);
  }
  EndBodyWhenComplete();
  return delivered;
}

// The reader's own receive of the head once the request is out, waiting in
// the network as for the body; false when the head is not its to take (the
// request still goes out, or a data event is given): it waits for the
// worker then. What ends the transfer here (a bad reply, a close, a failed
// redirect) ends it as the worker's failure would, for the worker too.
bool CHTTPStream::ReceiveHeadWaiting(CriticalSectionLock& stateLock, bool waitForAll) {
  if (m_State != kReadingHead || !UseBlockingReads(waitForAll)) return false;
  try {
    const DWORD received = ReceiveWaiting(stateLock, m_Socket, m_Buffer.get() + m_Fill, kReceiveBufferSize - m_Fill);
    Guard();  // a Shutdown or the worker's failure ended the wait
    // Otherwise nothing means the server closed before the head's end.
    if (!received) ThrowHttpStreamError(CStreamError::kConnectionLost, *this);
    m_Watch.Alive(GetTickCount());
    TakeHeadBytes(received);
  } catch (CError* error) {
    // A Shutdown, or the worker's failure, is told already.
    if (m_ShutDown || m_State == kFailed) throw;
    Fail(error);
    Guard();
  } catch (const std::bad_alloc&) {
    Fail(&GetOutOfMemoryError());
    Guard();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Worker thread

DWORD CHTTPStream::GetWorkerEvents(HANDLE* events) {
  events[0] = m_StopEvent;
  events[1] = m_LookupEvent;
  events[2] = m_SocketEvent;
  return 3;
}

void CHTTPStream::OnWorkerWoken() {
  if (IsEventSignalled(m_LookupEvent, 0)) OnLookupDone();
  if (IsEventSignalled(m_SocketEvent, 0)) OnSocketEvents();
}

// A reader that failed the transfer in the head ends the worker too.
bool CHTTPStream::IsWorkDone() const { return m_State >= kEnded || m_State == kFailed; }

void CHTTPStream::Fail(CError* error) {
  CriticalSectionLock stateLock(m_StateLock);
  SetError(*error);
  DisposeError(error);
  m_State = kFailed;
  m_Socket.Close();  // a reader waiting in the network wakes
  NotifyReader();
}

// The time-out since the last sign of life, and the server's pace. A
// reader that has not taken what waits is not a dead connection, nor a
// slow one: the server only waits for room.
void CHTTPStream::WatchConnection() {
  const DWORD now = GetTickCount();
  if (m_Socket.HasBlockingReads() && !m_ReaderWaitsIn) {
    // Nobody reads: the notices take over again, so that a close or new
    // data is seen, and the judgement waits for the next look.
    m_Socket.SetBlockingReads(false);
    m_Watch.Alive(now);
    m_Watch.KeepsPace(now, m_Delivered, true);
    return;
  }
  const bool unread = m_State == kReadingBody && (m_Fill || SocketHasByte());
  if (m_Watch.IsTimedOut(now)) {
    if (!unread)
      ThrowHttpStreamError(
          m_State <= kConnecting ? CStreamError::kCanEstablishConnection : CStreamError::kDeadConnection, *this);
    m_Watch.Alive(now);
  }
  if (!m_Watch.KeepsPace(now, m_Delivered, unread)) ThrowHttpStreamError(CStreamError::kDeadConnection, *this);
}

void CHTTPStream::OnLookupDone() {
  CriticalSectionLock stateLock(m_StateLock);
  ResetEvent(m_LookupEvent);
  if (m_State != kDecidingProxy && m_State != kLookingUp) return;
  m_Address = 0;
  if (HOSTENT* entry = m_Finder.GetResult()) {
    if (entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list || !entry->h_addr_list[0])
      ThrowHttpStreamError(CStreamError::kGenericOpen, *this);
    std::memcpy(&m_Address, entry->h_addr_list[0], 4);
  }
  Advance();
}

void CHTTPStream::OnSocketEvents() {
  CriticalSectionLock stateLock(m_StateLock);
  ResetEvent(m_SocketEvent);
  SocketEventRecord record{};
  m_Socket.GetEvents(&record, false);
  const unsigned transfer = m_TransferNumber;
  const auto isSet = [&](int index) { return (record.pending & (1u << index)) != 0; };
  const auto failed = [&](int index) { return record.errors[index] >= 10000; };
  if (isSet(kSocketConnect)) {
    if (failed(kSocketConnect))
      ThrowEventError(static_cast<int>(record.errors[kSocketConnect]), "SocketError.Connect", "Error connecting to host");
    if (m_State == kConnecting) Advance();
  }
  if (isSet(kSocketRead)) {
    if (failed(kSocketRead))
      ThrowEventError(static_cast<int>(record.errors[kSocketRead]), "SocketError.Read", "Socket read error");
    if (m_State == kReadingHead) {
      if (!IsHeadTheReadersToTake()) ReceiveHead();
    } else if (m_State == kReadingBody) {
      NotifyReader();
    }
  }
  // A redirect has closed the socket whose events these were.
  if (m_TransferNumber != transfer) return;
  if (isSet(kSocketWrite)) {
    if (failed(kSocketWrite))
      ThrowEventError(static_cast<int>(record.errors[kSocketWrite]), "SocketError.Write", "Socket write error");
    if (m_State == kSending) SendRequest();
  }
  if (isSet(kSocketClose)) {
    if (failed(kSocketClose))
      ThrowEventError(static_cast<int>(record.errors[kSocketClose]), "SocketError.Close",
                      "Connection has been closed unexpectedly");
    if (m_State == kReadingBody) Advance();
    else if (m_State >= kDecidingProxy && m_State <= kReadingHead && !IsHeadTheReadersToTake())
      ThrowHttpStreamError(CStreamError::kConnectionLost, *this);
  }
}

void CHTTPStream::Advance() {
  const int old = m_State++;
  switch (old) {
    case kDecidingProxy: DecideProxy(); break;
    case kLookingUp: ConnectSocket(); break;
    case kConnecting:
      // Connected: from here on the server's pace counts.
      m_Watch.StartPace(GetTickCount(), m_Delivered);
      SendRequest();
      break;
    case kSending:
      WakeWaitingReader();
      ReceiveHead();
      break;
    case kReadingHead:
      m_Socket.SetNotify(m_SocketEvent, kBodyNotifyMask);
      UpdateReadNotify();
      break;
    case kReadingBody: NotifyReader(); break;
    default: break;
  }
}

void CHTTPStream::DecideProxy() {
  if (m_Address && CTCPSettings::IsLocalAddress(m_Address)) {
    // Only the proxy can fetch another scheme.
    if (m_Request.notHTTP) ThrowHttpStreamError(CStreamError::kGenericOpen, *this);
    m_ConnectHost = m_Request.host;
    m_ConnectPort = m_Request.port;
    m_RequestInUse = &m_Request.directRequest;
    Advance();
    return;
  }
  m_ConnectHost = m_ProxyHost;
  m_ConnectPort = m_ProxyPort;
  m_RequestInUse = &m_Request.proxyRequest;
  m_Address = 0;
  m_Finder.Start(m_ConnectHost.c_str(), m_LookupEvent);
}

void CHTTPStream::ConnectSocket() {
  if (!m_Address) {
    if (CError* error = m_Finder.GetError()) throw error;
    ThrowHttpStreamError(CStreamError::kCanEstablishConnection, *this);
  }
  m_Socket.Create(AF_INET, SOCK_STREAM, 0);
  m_Socket.SetNotify(m_SocketEvent, kNotifyMask);
  UpdateReadNotify();
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<USHORT>(m_ConnectPort));
  address.sin_addr.S_un.S_addr = m_Address;
  m_Socket.Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
  // Made within the call (a server on this machine, mostly): the request
  // goes now, not after the connect notice's round trip through the
  // socket's thread; that notice, when it comes, finds the state moved on.
  if (m_State == kConnecting && m_Socket.IsConnected()) Advance();
}

void CHTTPStream::SendRequest() {
  const std::string& request = *m_RequestInUse;
  while (m_RequestSent < request.size()) {
    const DWORD sent = m_Socket.Send(request.data() + m_RequestSent, static_cast<DWORD>(request.size() - m_RequestSent), 0);
    if (!sent) return;
    m_RequestSent += sent;
  }
  Advance();
}

// A reader waiting in the network for the head takes its bytes and sees
// the server's close itself; the worker's notices of them are stale.
bool CHTTPStream::IsHeadTheReadersToTake() const { return m_State == kReadingHead && m_ReaderWaitsIn; }

// The request is out: a reader waiting for the worker may take the head
// itself now.
void CHTTPStream::WakeWaitingReader() {
  if (m_ReaderEvent) SetEvent(m_ReaderEvent);
}

void CHTTPStream::ReceiveHead() {
  while (m_State == kReadingHead) {
    const DWORD received = m_Socket.Receive(m_Buffer.get() + m_Fill, kReceiveBufferSize - m_Fill, 0);
    if (!received) return;
    TakeHeadBytes(received);
  }
}

void CHTTPStream::TakeHeadBytes(DWORD received) {
  m_Delivered += received;
  m_Fill += received;
  const size_t used = m_Parser.ParseHead(m_Buffer.get(), m_Fill);
  std::memmove(m_Buffer.get(), m_Buffer.get() + used, m_Fill - used);
  m_Fill -= static_cast<DWORD>(used);
  if (!m_Parser.IsHeadDone()) return;
  if (m_Parser.IsRedirect()) return FollowRedirect();
  // What came with the header is the body's start.
  m_Fill = static_cast<DWORD>(m_Parser.DecodeBody(m_Buffer.get(), m_Fill));
  Advance();
  NotifyReader();
  if (m_Parser.IsChunked() ? m_Parser.IsLastChunkSeen() : m_Parser.GetContentLength() == 0) Advance();
}

void CHTTPStream::FollowRedirect() {
  if (++m_Redirects > kMaxRedirects) ThrowHTTPError(kTooManyRedirects);
  if (m_Parser.GetLocation().empty()) ThrowHTTPError(kRedirectNoLocation);
  // A relative reference names a URL beside the one just asked for.
  const std::string location = ResolveUrlReference(m_RequestURL, m_Parser.GetLocation());
  PreparedRequest request;
  if (!PrepareRequest(location.c_str(), !m_ProxyHost.empty(), request)) ThrowHTTPError(kRedirectInvalidURL);
  m_RequestURL = location;
  m_Finder.Cancel();
  m_Socket.Close();
  ClearError();
  // The stop event stays as it is: a Shutdown meanwhile still ends the worker.
  ResetEvent(m_LookupEvent);
  ResetEvent(m_SocketEvent);
  m_Fill = 0;
  m_Request = request;
  ResetTransfer(ChooseRoute());
}
