#include "plugins/netvarra/ftp/FTPStream.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "foundation/streams/StreamError.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/ftp/FTPConnection.h"
#include "plugins/netvarra/ftp/FTPConnectionManager.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPListLine.h"
#include "plugins/netvarra/ftp/FTPReplyCode.h"
#include "plugins/netvarra/ftp/FTPWorkerSteps.h"
#include "plugins/netvarra/sockets/EventFunctions.h"
#include "plugins/netvarra/sockets/SocketError.h"
#include "plugins/netvarra/sockets/SocketStreamError.h"

TWL_IMPLEMENT_CLASS(CFTPStream, CFlowingStream)

namespace {

constexpr DWORD kScratchSize = 16384;

[[noreturn]] void ThrowStreamError(DWORD code, CStream& stream) { ThrowError<CStreamError>(code, stream); }

// The parts of "ftp://host[:port]/[dir/]file"; false without a file name or
// with a port that is not a plain decimal number.
bool ParseFtpUrl(const char* url, std::string& host, int& port, std::string& directory, std::string& file) {
  if (!url || strncasecmp(url, "ftp://", 6) != 0) return false;
  const std::string rest(url + 6);
  const size_t slash = rest.find('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string hostPart = rest.substr(0, slash);
  const size_t colon = hostPart.find(':');
  port = 21;
  host = hostPart;
  if (colon != std::string::npos) {
    host = hostPart.substr(0, colon);
    const std::string digits = hostPart.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    port = std::stoi(digits);
    if (port > 65535) return false;
  }
  const std::string path = rest.substr(slash + 1);
  const size_t last = path.rfind('/');
  directory = last == std::string::npos ? "" : path.substr(0, last);
  file = last == std::string::npos ? path : path.substr(last + 1);
  return !host.empty() && !file.empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

CFTPStream::CFTPStream() = default;

CFTPStream::~CFTPStream() { CloseTransfer(); }

bool CFTPStream::Open(const char* url, const char* user, const char* password, bool passive,
                      CFTPConnectionManager* pool, DWORD timeoutMs, bool deleteOnClose) {
  m_DeleteOnClose = false;
  CloseTransfer();
  std::string host, directory, file;
  int port = 21;
  if (!ParseFtpUrl(url, host, port, directory, file) || !pool) return false;

  return StartOpen(deleteOnClose, "Unable to create thread", [&] {
    // A socket error of the connection's start reaches the caller as a
    // stream error of the URL.
    try {
      m_State = kLoggingIn;
      m_URL = url;
      m_User = user ? user : "";
      m_Password = password ? password : "";
      m_Passive = passive;
      m_ListFirst = passive;
      m_Timeout = timeoutMs;
      m_HostName = host;
      m_Port = port;
      m_Directory = directory;
      m_FileName = file;
      m_ShutDown = false;
      m_Opened = true;
      m_Size = -1;
      m_Position = 0;
      m_CommandPending = false;
      m_Listing.clear();
      m_LocalAddress = SOCKADDR_IN{};
      m_LocalAddress.sin_family = AF_INET;
      m_StopEvent = CreateManualResetEvent();
      m_ListenEvent = CreateManualResetEvent();
      m_DataEvent = CreateManualResetEvent();
      m_ListingEvent = CreateManualResetEvent();
      m_ReaderEvent = CreateManualResetEvent();
      m_ReadableEvent = CreateManualResetEvent();
      m_ListingReceived = 0;
      m_DataPhaseSet = false;
      m_DataEnded = false;
      m_Watch.Reset(m_Timeout, GetTickCount());
      m_Pool = pool;
      m_Connection = pool->GetConnection(host.c_str(), port, m_User.c_str(), m_Password.c_str());
      m_Client = &m_Connection->GetClient();
      m_ResolveEvent = m_Connection->GetResolveEvent();
      m_NotifyEvent = m_Connection->GetNotifyEvent();
      if (m_Connection->GetState() == CFTPConnection::kLoggedIn) SetEvent(m_NotifyEvent);
    } catch (CError* error) {
      if (!error->IsKindOf(&CSocketError::ClassRecord)) throw;
      CStreamError* streamError = MakeSocketStreamError(static_cast<CSocketError*>(error)->GetCode(), m_URL);
      DisposeError(error);
      throw streamError;
    }
  });
}

// A connection can serve the next user only when no reply is still owed to
// it, or when the one owed can be recognised and dropped.
bool CFTPStream::ReuseVerdict() {
  if (!m_Connection || !m_Client) return false;
  switch (m_State) {
    case kLoggingIn:
    case kFailed: return false;
    case kListing:
    case kRetrieving: return TransferLeavesConnectionReusable(m_Download, *m_Client);
    case kComplete: return true;
    default: return m_CommandPending && m_Client->SkipReply(0, 10000);
  }
}

void CFTPStream::CloseTransfer() {
  {
    CriticalSectionLock operationLock(m_OperationLock);
    StopWorker();
    CriticalSectionLock stateLock(m_StateLock);
    m_Opened = false;
    if (m_Connection) {
      // Close the data side first: a server sends its 426 once the data
      // connection is gone.
      const bool reusable = ReuseVerdict();
      m_Download.Close();
      m_ListenSocket.Close();
      m_ListingSocket.Close();
      m_DataSocket.Close();
      m_Pool->ReleaseConnection(m_Connection, reusable);
    }
    m_Connection = nullptr;
    m_Client = nullptr;
    m_ResolveEvent = m_NotifyEvent = nullptr;
    CloseEvents({&m_StopEvent, &m_ListenEvent, &m_DataEvent, &m_ListingEvent, &m_ReaderEvent, &m_ReadableEvent});
    m_Download.Close();
    m_ListenSocket.Close();
    m_ListingSocket.Close();
    m_DataSocket.Close();
    m_CommandPending = false;
    m_Listing.clear();
    ClearError();
  }
}

// ---------------------------------------------------------------------------
// Simple operations

void CFTPStream::SetProperty(DWORD index, DWORD value) {
  CFlowingStream::SetProperty(index, value);
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  if (m_DataPhaseSet) UpdateReadNotify();
}

// The reader's own event always, and the data event a reader gave; a
// reader that waits on its data event needs the socket's notices.
void CFTPStream::UpdateReadNotify() {
  const DWORD dataEvent = m_Properties[kDataEventProperty];
  m_DataSocket.SetReadNotify(m_ReadableEvent, dataEvent ? ULongToHandle(dataEvent) : nullptr);
  if (dataEvent) m_DataSocket.SetBlockingReads(false);
}

// Blocking reads for a reader that waits for all it asked for in the data
// phase, unless a data event is given (which only the notices set).
bool CFTPStream::UseBlockingReads(bool waitForAll) {
  if (!waitForAll || !m_DataPhaseSet || m_DataEnded || m_State != kRetrieving || !m_DataSocket.IsOpen() ||
      m_Properties[kDataEventProperty])
    return false;
  m_DataSocket.SetBlockingReads(true);
  return true;
}

void CFTPStream::Flush() {
  CriticalSectionLock stateLock(m_StateLock);
  if (m_ShutDown) ThrowStreamError(CStreamError::kShutdown, *this);
}

bool CFTPStream::SeekWouldWait(LONGLONG, DWORD) { ThrowStreamError(CStreamError::kNotPermitted, *this); }

int32_t CFTPStream::GetState() {
  CriticalSectionLock stateLock(m_StateLock);
  return m_State;
}

// 1 when a byte waits, 0 when the server has closed and nothing is left,
// -1 when nothing waits yet.
int CFTPStream::PeekDataByte() {
  if (!m_DataSocket.IsOpen()) return 0;
  if (m_DataSocket.GetWaitingCount() > 0) return 1;
  if (m_DataEnded) return 0;
  SocketEventRecord record{};
  m_DataSocket.GetEvents(&record, true);
  return (record.pending & (1u << kSocketClose)) ? 0 : -1;
}

LONGLONG CFTPStream::GetLength(bool, HANDLE) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  if (m_Size < 0 && m_State > kBinaryType && m_Download.GetState() > CFTPDownload::kData && PeekDataByte() == 0)
    m_Size = static_cast<int64_t>(m_Position);
  return m_Size;
}

bool CFTPStream::IsAtEnd() {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  if (m_State < kComplete || PeekDataByte() != 0) return false;
  ThrowUnlessWhole();
  return true;
}

// The transfer has ended and every byte is taken: a file whose size the
// server announced (its listing, or the 150 reply) must have come whole.
// Fewer bytes are a transfer cut short, as a 226 after half the file
// leaves it; more are a file that changed since it was listed.
void CFTPStream::ThrowUnlessWhole() {
  if (m_Size < 0 || m_Size == m_Position) return;
  const CStr text = FillPlaceholders(
      LocalText("FTPStreamError.SizeMismatch",
                "The server sent %RECEIVED% bytes of a file it announced with %SIZE% bytes; file path: '%PATH%'"),
      {{"%RECEIVED%", CStr(std::to_string(m_Position).c_str())},
       {"%SIZE%", CStr(std::to_string(m_Size).c_str())},
       {"%PATH%", m_URL}});
  const bool shorter = m_Position < m_Size;
  ThrowError<CStreamError>(shorter ? CStreamError::kConnectionLost : CStreamError::kGenericRead, m_URL.c_str(), text);
}

bool CFTPStream::HasData() {
  CriticalSectionLock stateLock(m_StateLock);
  return m_State >= kRetrieving && PeekDataByte() == 1;
}

// ---------------------------------------------------------------------------
// Reading

// Every pass looks at Shutdown, the worker's error and the state again, so
// a reader never waits for data that cannot come: once the transfer has
// ended and the socket is empty it gets what has arrived.
DWORD CFTPStream::Transfer(char* buffer, DWORD size, bool waitForAll, bool discard) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  if (!size) return 0;
  if (m_State < kRetrieving || m_Download.GetState() < CFTPDownload::kData) {
    if (!waitForAll) return 0;
    while (m_State < kRetrieving || (m_State == kRetrieving && m_Download.GetState() < CFTPDownload::kData)) {
      ResetEvent(m_ReaderEvent);
      if (m_State >= kRetrieving && m_Download.GetState() >= CFTPDownload::kData) break;
      WaitForWorker(stateLock, false);
    }
  }
  char scratch[kScratchSize];
  DWORD delivered = 0;
  // Straight from the data socket into the caller's buffer; a reader that
  // waits for all it asked for waits in the network itself, any other
  // waits only after its events were reset and one more receive found
  // nothing, so that no notice is missed.
  bool eventsReset = false;
  for (bool first = true; delivered < size; first = false) {
    if (!first && !waitForAll) break;
    Guard();
    char* target = discard ? scratch : buffer + delivered;
    const DWORD want = discard ? std::min(size - delivered, kScratchSize) : size - delivered;
    DWORD received = 0;
    try {
      if (UseBlockingReads(waitForAll)) {
        received = ReceiveWaiting(stateLock, m_DataSocket, target, want);
        if (!received) {
          Guard();  // a Shutdown or the worker's failure ended the wait
          // Otherwise the server closed the data connection: the notices
          // come back, so that the worker sees the close and the transfer ends.
          m_DataEnded = true;
          m_DataSocket.SetBlockingReads(false);
        }
      } else if (m_DataSocket.IsOpen()) {
        received = m_DataSocket.Receive(target, want, 0);
      }
    } catch (CError* error) {
      // The pending error of the worker, or a Shutdown, passes as it is.
      if (!error->IsKindOf(&CSocketError::ClassRecord)) throw;
      const int code = static_cast<CSocketError*>(error)->GetCode();
      DisposeError(error);
      throw MakeSocketStreamErrorForStream(code, *this);
    }
    delivered += received;
    m_Position += received;
    if (received) {
      m_Watch.Alive(GetTickCount());
      eventsReset = false;
      continue;
    }
    if (m_State >= kComplete) {
      // What came is the caller's, and a reader that takes a short count
      // as the end hears at once that the file is not whole.
      if (!delivered || waitForAll) ThrowUnlessWhole();
      break;
    }
    if (!waitForAll) break;
    AwaitData(stateLock, eventsReset);
  }
  return delivered;
}

// ---------------------------------------------------------------------------
// Worker thread

DWORD CFTPStream::GetWorkerEvents(HANDLE* events) {
  events[0] = m_StopEvent;
  events[1] = m_ListenEvent;
  events[2] = m_DataEvent;
  events[3] = m_ListingEvent;
  events[4] = m_ResolveEvent;
  events[5] = m_NotifyEvent;
  return 6;
}

bool CFTPStream::IsWorkDone() const { return m_State > kRetrieving; }

void CFTPStream::Fail(CError* error) {
  CriticalSectionLock stateLock(m_StateLock);
  if (error->IsKindOf(&CFTPError::ClassRecord)) {
    auto* ftp = static_cast<CFTPError*>(error);
    const std::string reply = ftp->GetReply().c_str();
    const bool notFound = ftp->GetCode() == 550;
    DisposeError(error);
    try {
      if (notFound) ThrowStreamError(CStreamError::kFileNotFound, *this);
      ThrowUnexpectedReply(reply);
    } catch (CError* mapped) {
      error = mapped;
    }
  } else if (error->IsKindOf(&CSocketError::ClassRecord)) {
    const int code = static_cast<CSocketError*>(error)->GetCode();
    DisposeError(error);
    error = MakeSocketStreamErrorForStream(code, *this);
  }
  SetError(*error);
  DisposeError(error);
  m_State = kFailed;
  m_Download.Close();
  m_ListenSocket.Close();
  m_ListingSocket.Close();
  m_DataSocket.Close();
  NotifyReader();
}

void CFTPStream::ThrowUnexpectedReply(const std::string& reply) {
  CStr text = LocalText("FTPStreamError.UnexpectedReply", "Unexpected FTP reply (%REPLY%); file path: '%PATH%'");
  std::string out = text.c_str();
  const auto replace = [&out](const std::string& key, const std::string& value) {
    const size_t at = out.find(key);
    if (at != std::string::npos) out.replace(at, key.size(), value);
  };
  replace("%PATH%", m_URL.c_str());
  replace("%REPLY%", reply);
  ThrowError<CStreamError>(CStreamError::kGenericOpen, m_URL.c_str(), CStr(out.c_str()));
}

// How long the worker may wait for its events: until the time-out, the
// end of the pace's period, or the size listing's last moment.
DWORD CFTPStream::WaitTime(DWORD now) const {
  DWORD wait = m_Watch.WaitTime(now);
  if (m_State == kListing && !m_ListingAbandoned) {
    const DWORD running = now - m_ListingStart;
    wait = std::min(wait, std::max<DWORD>(running >= ListingTimeLimit() ? 0 : ListingTimeLimit() - running, 1));
  }
  return wait;
}

DWORD CFTPStream::ListingTimeLimit() const { return m_Timeout ? m_Timeout : 1; }

// Every byte the server sent for this stream: replies, the size listing,
// the file.
uint64_t CFTPStream::Delivered() {
  return (m_Client ? m_Client->GetReceivedCount() : 0) + m_ListingReceived + static_cast<uint64_t>(m_Position);
}

// The time-out since the last sign of life, the server's pace (from the
// connect on: a lookup cannot trickle), and the size listing's time. A
// reader that has not taken what waits is not a dead connection, nor a
// slow one: the server only waits for room.
void CFTPStream::WatchConnection() {
  if (m_State >= kComplete) return;
  const DWORD now = GetTickCount();
  if (m_DataSocket.HasBlockingReads() && !m_ReaderWaitsIn) {
    // Nobody reads: the notices take over again, so that a close or new
    // data is seen, and the judgement waits for the next look.
    m_DataSocket.SetBlockingReads(false);
    m_Watch.Alive(now);
    m_Watch.KeepsPace(now, Delivered(), true);
    return;
  }
  const int connection = m_Connection ? m_Connection->GetState() : 0;
  const bool connecting = m_State == kLoggingIn && (connection == CFTPConnection::kResolving ||
                                                    connection == CFTPConnection::kConnecting);
  if (connection >= CFTPConnection::kConnecting) m_Watch.StartPace(now, Delivered());
  const bool unread = m_State == kRetrieving && PeekDataByte() == 1;
  if (m_Watch.IsTimedOut(now)) {
    if (!unread)
      ThrowStreamError(connecting ? CStreamError::kCanEstablishConnection : CStreamError::kDeadConnection, *this);
    m_Watch.Alive(now);
  }
  if (!m_Watch.KeepsPace(now, Delivered(), unread)) ThrowStreamError(CStreamError::kDeadConnection, *this);
  if (m_State == kListing && !m_ListingAbandoned && now - m_ListingStart >= ListingTimeLimit()) {
    AbandonListing();
    if (m_Download.GetState() == CFTPDownload::kFinished) Advance();
  }
}

void CFTPStream::OnWorkerWoken() {
  switch (m_State) {
    case kLoggingIn:
      if (DriveLogin(*m_Connection)) Advance();
      break;
    case kListing:
    case kRetrieving: ProcessTransfer(); break;
    case kChangingFolder:
    case kAsciiType:
    case kBinaryType:
      if (IsEventSignalled(m_NotifyEvent, 0)) {
        ResetEvent(m_NotifyEvent);
        ProcessReplies();
      }
      break;
    default: break;
  }
}

void CFTPStream::ProcessReplies() {
  if (CError* error = m_Client->GetError()) throw error;
  std::string reply;
  if (m_Client->ReadReply(reply)) {
    m_CommandPending = false;
    const int code = GetReplyCode(reply.c_str());
    if (code >= 200 && code < 300) {
      Advance();
    } else if (code == 550 && m_State == kChangingFolder) {
      ThrowStreamError(CStreamError::kFileNotFound, *this);
    } else {
      ThrowUnexpectedReply(reply);
    }
  }
  if (m_Client->HasReply()) SetEvent(m_NotifyEvent);
}

void CFTPStream::ProcessTransfer() {
  const HANDLE dataEvent = m_State == kListing ? m_ListingEvent : m_DataEvent;
  const DWORD bits = TakeTransferEvents(m_NotifyEvent, m_ListenEvent, dataEvent);
  try {
    m_Download.Process(bits);
  } catch (CError* error) {
    if (m_State != kListing) throw;
    // The size listing is only a help: without it the file is still fetched,
    // but not over a control connection that has failed. Its error was told
    // once; swallowed here, the stream would wait for a reply that cannot
    // come and end with the time-out instead of the server's fault.
    if (CError* control = m_Client->GetError()) {
      DisposeError(error);
      throw control;
    }
    DisposeError(error);
    m_Download.Close();
    m_ListingSocket.Close();
    m_Listing.clear();
    Advance();
    return;
  }
  if (m_Download.GetState() == CFTPDownload::kFailed) {
    if (m_State == kListing) {
      m_Download.Close();
      m_ListingSocket.Close();
      m_Listing.clear();
      Advance();
      return;
    }
    CError* error = m_Download.GetError();
    throw error ? error : new CError("FTP error", "Transfer failed");
  }
  if (m_State == kListing) {
    KeepListing();
  } else {
    if (m_Size < 0) m_Size = m_Download.GetSize();
    if (m_Download.GetState() >= CFTPDownload::kData) EnterDataPhase();
    if (m_Download.GetState() >= CFTPDownload::kData && (bits & CFTPDownload::kDataSocket))
      ThrowDataSocketErrors(m_DataSocket);
    // The data phase's start, the end: the reader looks again.
    if (bits) NotifyReader();
  }
  if (m_Download.GetState() == CFTPDownload::kFinished) Advance();
}

// The data connection's reads reach the reader, not the worker: the
// worker's notice is for its start, errors and its end only.
void CFTPStream::EnterDataPhase() {
  if (m_DataPhaseSet) return;
  m_DataPhaseSet = true;
  m_DataSocket.SetNotify(m_DataEvent, CSimpleSocket::kSelectedEvents & ~(1u << kSocketRead));
  UpdateReadNotify();
}

// Moves what the listing socket holds into the kept listing. A listing
// longer than a file's listing can be is given up.
void CFTPStream::KeepListing() {
  char chunk[4096];
  while (!m_ListingAbandoned) {
    const DWORD got = m_ListingSocket.IsOpen() ? m_ListingSocket.Receive(chunk, sizeof chunk, 0) : 0;
    if (!got) return;
    m_ListingReceived += got;
    if (m_Listing.size() + got > kMaxListingBytes) return AbandonListing();
    m_Listing.append(chunk, got);
  }
}

// The size listing is only a help: one that will not end, in bytes or in
// time, is given up. Its data connection closes, the reply that ends the
// listing (whatever it says) is awaited, and the file is fetched without a
// size.
void CFTPStream::AbandonListing() {
  const int32_t transfer = m_Download.GetState();
  if (transfer != CFTPDownload::kData && transfer != CFTPDownload::kReplySeen) return;
  m_ListingAbandoned = true;
  m_Listing.clear();
  m_Download.AbandonData();
}

void CFTPStream::ReadSizeFromListing() {
  KeepListing();
  if (m_ListingAbandoned) m_Listing.clear();
  std::string listing = m_Listing;
  if (!listing.empty() && (listing.size() < 2 || listing.compare(listing.size() - 2, 2, "\r\n") != 0))
    listing += "\r\n";
  for (size_t start = 0; start < listing.size();) {
    const size_t end = listing.find("\r\n", start);
    if (end == std::string::npos) break;
    FTPListEntry entry;
    if (ParseListLine(std::string_view(listing).substr(start, end + 2 - start), entry, FTPListEntry::kUnknown)) {
      // A link's line gives the length of the name it points to, a
      // folder's its own: neither is the size of the bytes RETR sends.
      if (entry.type == FTPListEntry::kFile) m_Size = entry.size;
      break;
    }
    start = end + 2;
  }
  m_Listing.clear();
  m_Download.Close();
  m_ListingSocket.Close();
}

void CFTPStream::StartTransfer(const std::string& command, CSimpleSocket& socket, HANDLE event) {
  // Only an active transfer needs this machine's address: the one the
  // control connection leaves from, which reaches the server.
  if (!m_Passive) {
    if (!m_Client->GetLocalAddress(m_LocalAddress)) ThrowStreamError(CStreamError::kGenericOpen, *this);
    m_LocalAddress.sin_port = 0;
  }
  ResetEvent(event);
  ResetEvent(m_ListenEvent);
  m_Download.Start(command.c_str(), m_Client, &socket, event, &m_ListenSocket, m_ListenEvent, m_Passive,
                   &m_LocalAddress);
}

void CFTPStream::Advance() {
  const int32_t old = m_State;
  m_State = old == kChangingFolder && !m_ListFirst ? kBinaryType : old + 1;
  switch (m_State) {
    case kChangingFolder:
      m_Client->SendCommand(("CWD " + FolderBelowHome(m_Connection->GetHomeDirectory(), m_Directory)).c_str());
      m_CommandPending = true;
      break;
    case kAsciiType:
      m_Client->SendCommand("TYPE A");
      m_CommandPending = true;
      break;
    case kListing:
      m_Listing.clear();
      m_ListingAbandoned = false;
      m_ListingStart = GetTickCount();
      StartTransfer("LIST " + m_FileName, m_ListingSocket, m_ListingEvent);
      break;
    case kBinaryType:
      if (m_ListFirst) ReadSizeFromListing();
      m_Client->SendCommand("TYPE I");
      m_CommandPending = true;
      break;
    case kRetrieving:
      StartTransfer("RETR " + m_FileName, m_DataSocket, m_DataEvent);
      NotifyReader();
      break;
    case kComplete: NotifyReader(); break;
    default: break;
  }
}
