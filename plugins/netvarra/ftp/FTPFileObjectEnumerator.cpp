#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"

#include <strings.h>

#include <new>
#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "plugins/netvarra/ftp/FTPConnection.h"
#include "plugins/netvarra/ftp/FTPConnectionManager.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPListingReceiver.h"
#include "plugins/netvarra/ftp/FTPReplyCode.h"
#include "plugins/netvarra/ftp/FTPWorkerSteps.h"
#include "plugins/netvarra/sockets/EventFunctions.h"
#include "plugins/netvarra/sockets/FifoBuffer.h"

TWL_IMPLEMENT_CLASS(CFTPFileObjectEnumerator, CTypedObject)

namespace {

[[noreturn]] void ThrowInvalidUrl(const std::string& shown) {
  std::string text = LocalText("FTPError.InvalidURL", "Invalid URL (%URL%)").c_str();
  const size_t at = text.find("%URL%");
  if (at != std::string::npos) text.replace(at, 5, shown);
  ThrowError<CError>(LocalText("FTPError.Caption", "FTP error"), CStr(text.c_str()));
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void ThrowListingTooLong() {
  ThrowError<CError>(LocalText("FTPError.Caption", "FTP error"),
                     LocalText("FTPError.ListingTooLong", "The folder listing is too long."));
}

}  // namespace

// A doubled quote inside the name stands for one quote, so a folder whose
// name holds a quote still gets its whole name.
std::string QuotedFolderOfReply(std::string_view reply) {
  size_t at = 0;
  while (at < reply.size() && IsBlank(reply[at])) ++at;
  while (at < reply.size() && reply[at] >= '0' && reply[at] <= '9') ++at;
  while (at < reply.size() && IsBlank(reply[at])) ++at;
  if (at >= reply.size() || reply[at] != '"') return {};
  std::string name;
  for (++at; at < reply.size(); ++at) {
    const char c = reply[at];
    if (c == '\r' || c == '\n') return {};
    if (c != '"') {
      name += c;
      continue;
    }
    if (at + 1 < reply.size() && reply[at + 1] == '"') {
      name += '"';
      ++at;
      continue;
    }
    return name;
  }
  return {};
}

CFTPFileObjectEnumerator::~CFTPFileObjectEnumerator() { Stop(); }

void CFTPFileObjectEnumerator::ParseUrl(const char* url) {
  if (!url || strncasecmp(url, "ftp://", 6) != 0) ThrowInvalidUrl(url ? url : "");
  const std::string rest(url + 6);
  const size_t slash = rest.find('/');
  const std::string hostPart = rest.substr(0, slash);
  m_Path = slash == std::string::npos ? "" : rest.substr(slash + 1);
  m_Host = hostPart;
  m_Port = 21;
  const size_t colon = hostPart.rfind(':');
  if (colon == std::string::npos) return;
  const std::string digits = hostPart.substr(colon + 1);
  // A port the network cannot carry is as invalid as no port.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(digits) > 65535)
    ThrowInvalidUrl(rest);
  m_Port = std::stoi(digits);
  m_Host = hostPart.substr(0, colon);
}

void CFTPFileObjectEnumerator::Start(CFTPListingReceiver* receiver, const char* url, const char* user,
                                     const char* password, DWORD typeMask, bool passive, CFTPConnectionManager* pool,
                                     DWORD timeoutMs) {
  CriticalSectionLock lock(m_Lock);
  Stop();
  try {
    ParseUrl(url);
    m_URL = url;
    if (m_URL.back() != '/') m_URL += '/';
    m_Receiver = receiver;
    m_User = user ? user : "";
    m_Password = password ? password : "";
    m_Passive = passive;
    m_Timeout = timeoutMs;
    m_State = kLoggingIn;
    m_CommandPending = false;
    m_Entries.Reset(typeMask);
    m_Lines.Reset();
    m_ListingBytes = 0;
    m_Watch.Reset(m_Timeout, GetTickCount());
    m_LocalAddress = SOCKADDR_IN{};
    m_LocalAddress.sin_family = AF_INET;
    m_StopEvent = CreateManualResetEvent();
    m_ListenEvent = CreateManualResetEvent();
    m_DataEvent = CreateManualResetEvent();
    m_Pool = pool;
    m_Connection = pool->GetConnection(m_Host.c_str(), m_Port, m_User.c_str(), m_Password.c_str());
    m_Client = &m_Connection->GetClient();
    m_ResolveEvent = m_Connection->GetResolveEvent();
    m_NotifyEvent = m_Connection->GetNotifyEvent();
    if (m_Connection->GetState() == CFTPConnection::kLoggedIn) SetEvent(m_NotifyEvent);
    m_Thread = BeginThread(nullptr, 0, &CFTPFileObjectEnumerator::WorkerThread, this, 0, nullptr);
    if (!m_Thread)
      ThrowError<CError>(LocalText("CreateThreadFailed.Caption", "Thread error"),
                         LocalText("CreateThreadFailed.Text", "Unable to create thread."));
  } catch (...) {
    Stop();
    throw;
  }
}

// A connection can serve the next user only when no reply is still owed to
// it, or when the one owed can be recognised and dropped.
bool CFTPFileObjectEnumerator::ReuseVerdict() {
  if (!m_Client) return false;
  switch (m_State) {
    case kLoggingIn: return false;
    case kDone: return true;
    case kListing: return TransferLeavesConnectionReusable(m_Download, *m_Client);
    default: return m_CommandPending && m_Client->SkipReply(0, 10000);
  }
}

void CFTPFileObjectEnumerator::Stop() {
  CriticalSectionLock lock(m_Lock);
  if (m_Thread) {
    SetEvent(m_StopEvent);
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
    m_Thread = nullptr;
  }
  if (m_Connection) {
    const bool reusable = ReuseVerdict();
    // The data side first: a server sends its 426 once the data connection
    // is gone.
    m_Download.Close();
    m_ListenSocket.Close();
    m_ListingSocket.Close();
    m_Pool->ReleaseConnection(m_Connection, reusable);
  }
  m_Connection = nullptr;
  m_Client = nullptr;
  m_ResolveEvent = m_NotifyEvent = nullptr;
  CloseEvents({&m_StopEvent, &m_ListenEvent, &m_DataEvent});
  m_Download.Close();
  m_ListenSocket.Close();
  m_ListingSocket.Close();
  m_CommandPending = false;
  m_Lines.Reset();
}

// ---------------------------------------------------------------------------
// Worker thread

DWORD WINAPI CFTPFileObjectEnumerator::WorkerThread(LPVOID enumerator) {
  static_cast<CFTPFileObjectEnumerator*>(enumerator)->RunWorker();
  return 0;
}

// A stop ends the worker without a word to the receiver: the one who stops
// the listing is about to free what the receiver reports to.
void CFTPFileObjectEnumerator::RunWorker() {
  const HANDLE events[5] = {m_StopEvent, m_ListenEvent, m_DataEvent, m_ResolveEvent, m_NotifyEvent};
  CError* failure = nullptr;
  try {
    while (m_State < kDone) {
      const int woken = WaitForEvents(events, 5, false, m_Watch.WaitTime(GetTickCount()));
      if (woken >= 0) {
        if (IsEventSignalled(m_StopEvent, 0)) return;
        m_Watch.Alive(GetTickCount());
        Cycle();
      }
      if (m_State < kDone) WatchConnection();
    }
  } catch (CError* error) {
    failure = error;
  } catch (const std::bad_alloc&) {
    failure = GetOutOfMemoryError().Clone();
  }
  if (const uint32_t leftOut = m_Entries.GetLeftOutCount()) m_Receiver->OnEntriesLeftOut(leftOut);
  if (!failure) {
    m_Receiver->OnDone(true);
    return;
  }
  m_Receiver->OnError(*failure);
  DisposeError(failure);
  m_Receiver->OnDone(false);
}

// The time-out since the last sign of life, and the server's pace from the
// connect on (a lookup cannot trickle): a listing that comes a byte now
// and then times out as well.
void CFTPFileObjectEnumerator::WatchConnection() {
  const DWORD now = GetTickCount();
  const uint64_t delivered = (m_Client ? m_Client->GetReceivedCount() : 0) + m_ListingBytes;
  if (m_Connection->GetState() >= CFTPConnection::kConnecting) m_Watch.StartPace(now, delivered);
  if (m_Watch.IsTimedOut(now) || !m_Watch.KeepsPace(now, delivered, false))
    ThrowError<CError>(LocalText("SocketError.Caption", "Connection error"),
                       LocalText("SocketError.Timeout", "The connection timed out."));
}

void CFTPFileObjectEnumerator::Cycle() {
  switch (m_State) {
    case kLoggingIn:
      if (DriveLogin(*m_Connection)) Advance();
      break;
    case kListing: ProcessTransfer(); break;
    default:
      if (IsEventSignalled(m_NotifyEvent, 0)) {
        ResetEvent(m_NotifyEvent);
        ProcessReplies();
      }
      // The data event means nothing before the listing runs.
      ResetEvent(m_DataEvent);
      break;
  }
}

void CFTPFileObjectEnumerator::ProcessReplies() {
  if (CError* error = m_Client->GetError()) throw error;
  std::string reply;
  if (m_Client->ReadReply(reply)) HandleReply(reply);
  if (m_Client->HasReply()) SetEvent(m_NotifyEvent);
}

void CFTPFileObjectEnumerator::HandleReply(const std::string& reply) {
  m_CommandPending = false;
  const int code = GetReplyCode(reply.c_str());
  if (code < 200 || code >= 300) ThrowError<CFTPError>(code, reply.c_str());
  if (m_State == kAskingFolder) m_Receiver->SetCurrentFolder(code == 257 ? QuotedFolderOfReply(reply).c_str() : "");
  Advance();
}

void CFTPFileObjectEnumerator::ProcessTransfer() {
  const DWORD bits = TakeTransferEvents(m_NotifyEvent, m_ListenEvent, m_DataEvent);
  m_Download.Process(bits);
  if (m_Download.GetState() == CFTPDownload::kFailed) {
    CError* error = m_Download.GetError();
    throw error ? error : new CError("FTP error", "Transfer failed");
  }
  if (m_Download.GetState() >= CFTPDownload::kData && (bits & CFTPDownload::kDataSocket)) {
    ThrowDataSocketErrors(m_ListingSocket);
    ReadLines();
  }
  if (m_Download.GetState() == CFTPDownload::kFinished) Advance();
}

void CFTPFileObjectEnumerator::Advance() {
  const int32_t old = m_State;
  ++m_State;
  switch (old) {
    case kLoggingIn:
      m_Client->SendCommand(("CWD " + FolderBelowHome(m_Connection->GetHomeDirectory(), m_Path)).c_str());
      m_CommandPending = true;
      break;
    case kChangingFolder:
      m_Client->SendCommand("PWD");
      m_CommandPending = true;
      break;
    case kAskingFolder:
      m_Client->SendCommand("TYPE A");
      m_CommandPending = true;
      break;
    case kAsciiType:
      // Only an active transfer needs this machine's address: the one the
      // control connection leaves from, which reaches the server.
      if (!m_Passive) {
        if (!m_Client->GetLocalAddress(m_LocalAddress))
          ThrowError<CError>(LocalText("FTPError.Caption", "FTP error"),
                             LocalText("FTPError.UnsupportedLocalAddressType", "Unsupported local address type"));
        m_LocalAddress.sin_port = 0;
      }
      ResetEvent(m_DataEvent);
      ResetEvent(m_ListenEvent);
      m_Download.Start("LIST", m_Client, &m_ListingSocket, m_DataEvent, &m_ListenSocket, m_ListenEvent, m_Passive,
                       &m_LocalAddress);
      if (m_Download.GetState() == CFTPDownload::kFailed) {
        CError* error = m_Download.GetError();
        throw error ? error : new CError("FTP error", "Transfer failed");
      }
      break;
    case kListing:
      ReadLines();
      m_Lines.Finish([this](std::string_view line) { HandleLine(line); });
      m_Download.Close();
      break;
    default: break;
  }
}

// The bytes leave the FIFO into a buffer of the enumerator's own, which
// keeps its room from one pass to the next: the receiver is never called
// with the socket's lock held, and a long listing costs no memory churn.
void CFTPFileObjectEnumerator::ReadLines() {
  if (!m_ListingSocket.IsOpen()) return;
  m_Taken.clear();
  CFifoBuffer& fifo = m_ListingSocket.LockFifo();
  try {
    BYTE* data = nullptr;
    DWORD length = 0;
    while (fifo.GetReadSpan(&data, &length) && length) {
      m_Taken.append(reinterpret_cast<const char*>(data), length);
      fifo.Consume(length);
    }
  } catch (...) {
    m_ListingSocket.UnlockFifo();
    throw;
  }
  m_ListingSocket.UnlockFifo();
  m_ListingBytes += m_Taken.size();
  m_Lines.Feed(m_Taken.data(), m_Taken.size(), [this](std::string_view line) { HandleLine(line); });
  // A server can send a listing without end: the folder is shown up to a
  // size no real folder reaches, then the listing fails.
  if (m_ListingBytes > kMaxListingBytes) ThrowListingTooLong();
}

// The entries are bounded apart from the bytes: short lines make many
// entries, and each costs whoever keeps it far more than its line.
void CFTPFileObjectEnumerator::HandleLine(std::string_view line) {
  FTPListEntry entry;
  if (!m_Entries.HandleLine(line, entry)) return;
  if (m_Entries.GetEntriesCost() > kMaxEntriesCost) ThrowListingTooLong();
  m_Receiver->AddEntry(entry.name.c_str(), entry.type);
}
