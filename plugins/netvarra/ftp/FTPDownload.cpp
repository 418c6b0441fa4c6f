/*
 * Runs one FTP data transfer from the first command to the end of the data. Passive mode sends
 * PASV and connects out before the transfer command; active mode listens, sends PORT and accepts a
 * connection after the command. The owner passes control, listen and data events to Process, whose
 * handlers call Advance when the current state has what it waited for. The transfer is finished
 * once both the completion reply and the close of the data socket have been seen, in either order.
 * The client and the sockets are the caller's: the sockets are closed here, but not deleted.
 */
#include "plugins/netvarra/ftp/FTPDownload.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/MemoryError.h"
#include "plugins/netvarra/ftp/FTPClient.h"
#include "plugins/netvarra/ftp/FTPError.h"
#include "plugins/netvarra/ftp/FTPReplyCode.h"
#include "plugins/netvarra/ftp/FTPTransferReplies.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/sockets/SocketError.h"

TWL_IMPLEMENT_CLASS(CFTPDownload, CTypedObject)

namespace {

// The events whose failure ends the transfer, in the order they are looked at.
constexpr int kDownloadCheckedEvents[] = {kSocketConnect, kSocketAccept, kSocketWrite, kSocketRead, kSocketClose};

bool IsSet(const SocketEventRecord& record, int index) { return (record.pending & (1u << index)) != 0; }

void ThrowFailedEvents(const SocketEventRecord& record) {
  for (int index : kDownloadCheckedEvents)
    if (IsSet(record, index) && record.errors[index] != 0)
      ThrowError<CSocketError>(static_cast<int>(record.errors[index]), CStr());
}

}  // namespace

CFTPDownload::~CFTPDownload() {
  Close();
  if (m_PendingError) DisposeError(m_PendingError);
}

void CFTPDownload::Start(const char* command, CFTPClient* client, CSimpleSocket* dataSocket, HANDLE dataEvent,
                         CSimpleSocket* listenSocket, HANDLE listenEvent, bool passive, SOCKADDR_IN* localAddress) {
  Close();
  // Close leaves the pending error in place, so it can still be read after a Close; only a new
  // Start or the destructor disposes of it.
  if (m_PendingError) DisposeError(m_PendingError);
  m_PendingError = nullptr;
  m_Command = command ? command : "";
  m_Client = client;
  m_DataSocket = dataSocket;
  m_DataEvent = dataEvent;
  m_ListenSocket = listenSocket;
  m_ListenEvent = listenEvent;
  m_Passive = passive;
  m_LocalAddress = localAddress;
  m_State = kIdle;
  m_CompletionReplySeen = m_AcceptPending = m_DataClosed = false;
  m_PasvReply.clear();
  m_Size = -1;
  Advance();
  // The first step, PASV or PORT, has already run here. The caller gets a copy, and the original
  // stays for GetError.
  if (m_PendingError) throw m_PendingError->Clone();
}

CError* CFTPDownload::GetError() const { return m_PendingError ? m_PendingError->Clone() : nullptr; }

void CFTPDownload::Close() {
  m_State = kIdle;
  if (m_ListenSocket && m_ListenSocket->IsOpen()) m_ListenSocket->Close();
  if (m_DataSocket && m_DataSocket->IsOpen()) m_DataSocket->Close();
  m_ListenSocket = m_DataSocket = nullptr;
}

// Failures of a step do not reach the caller: the first one is kept as the pending error, and the
// state stays kFailed, where further calls do nothing. After Process the owner therefore has to
// look at GetError as well.
void CFTPDownload::Advance() noexcept {
  if (m_State == kFailed) return;
  try {
    Step();
  } catch (CError* error) {
    if (m_PendingError)
      DisposeError(error);
    else
      m_PendingError = error;
    m_State = kFailed;
  } catch (const std::bad_alloc&) {
    if (!m_PendingError) m_PendingError = GetOutOfMemoryError().Clone();
    m_State = kFailed;
  }
}

// Moves one state on, then skips the states that do not apply; the tests must stay in this order
// because one can lead into the next. Example: in passive mode the data socket closes before the
// 150 arrives. The 150 raises kCommandSent to kAccepting, which becomes kData; the later 226
// raises that to kReplySeen, which becomes kFinished in the same step because m_DataClosed is set.
void CFTPDownload::Step() {
  ++m_State;
  if (m_State == kConnecting && !m_Passive) m_State = kCommandSent;
  if (m_State == kAccepting && m_Passive) m_State = kData;
  if (m_State == kData && m_CompletionReplySeen) m_State = kReplySeen;
  if (m_State == kReplySeen && m_DataClosed) m_State = kFinished;

  std::string command;
  switch (m_State) {
    case kOpening:
      if (m_Passive)
        command = "PASV";
      else
        OpenListenSocket(command);
      break;
    case kConnecting: ConnectDataSocket(); break;
    case kCommandSent: command = m_Command; break;
    case kAccepting:
      // AcceptConnection calls Advance itself, so the state moves on again inside this step. The
      // command is empty here, and nothing is sent afterwards.
      if (m_AcceptPending) AcceptConnection();
      break;
    default: break;
  }
  if (!command.empty()) m_Client->SendCommand(command.c_str());
}

void CFTPDownload::OpenListenSocket(std::string& command) {
  m_ListenSocket->Create(AF_INET, SOCK_STREAM, 0);
  m_ListenSocket->SetNotify(m_ListenEvent, CSimpleSocket::kSelectedEvents);
  m_ListenSocket->Bind(reinterpret_cast<const SOCKADDR*>(m_LocalAddress), sizeof(*m_LocalAddress));
  int length = sizeof(*m_LocalAddress);
  // Writes the port really bound back into the caller's address, as PORT has to name it.
  if (getsockname(m_ListenSocket->GetHandle(), reinterpret_cast<SOCKADDR*>(m_LocalAddress), &length) != 0)
    ThrowError<CSocketError>(WSAGetLastError(), LocalText("SocketError.GetSockAddress",
                                                          "Error retrieving address that socket was bound to"));
  // Listening starts before PORT is sent, since the server may connect as soon as it has read it.
  m_ListenSocket->Listen(5);
  const auto* address = reinterpret_cast<const uint8_t*>(&m_LocalAddress->sin_addr);
  const unsigned port = ntohs(m_LocalAddress->sin_port);
  char text[64];
  // The address is in network order, so its bytes are printed as they lie. The port is split into
  // high and low byte: 50000 becomes 195,80.
  std::snprintf(text, sizeof text, "PORT %d,%d,%d,%d,%d,%d", address[0], address[1], address[2], address[3],
                port >> 8, port & 0xFF);
  command = text;
}

void CFTPDownload::ConnectDataSocket() {
  uint8_t numbers[6];
  if (!ParsePassiveReply(m_PasvReply, numbers)) ThrowError<CFTPError>(227, m_PasvReply.c_str());
  // The reply's port on the control connection's peer: a server's reply
  // must not send the client to another host.
  SOCKADDR_IN address{};
  if (!m_Client->GetPeerAddress(address)) ThrowError<CFTPError>(227, m_PasvReply.c_str());
  // The last two numbers are the high and low byte of the port: 4 and 1 give 4 * 256 + 1 = 1025.
  address.sin_port = htons(static_cast<USHORT>(numbers[4] * 256 + numbers[5]));
  m_DataSocket->Create(AF_INET, SOCK_STREAM, 0);
  m_DataSocket->SetNotify(m_DataEvent, CSimpleSocket::kSelectedEvents);
  m_DataSocket->Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

// Takes one reply a call and sets the client's notify event again when more wait. Errors found by
// the handlers are thrown to the owner, who then owns them; they do not become the pending error.
void CFTPDownload::Process(DWORD flags) {
  if ((flags & kControl) && m_State >= kIdle && m_State < kFinished) {
    if (CError* error = m_Client->GetError()) throw error;
    std::string reply;
    if (m_Client->ReadReply(reply)) HandleReply(reply);
    if (m_Client->HasReply() && m_Client->GetNotifyEvent()) SetEvent(m_Client->GetNotifyEvent());
  }
  if ((flags & kListen) && m_ListenSocket && m_ListenSocket->IsOpen()) HandleListenEvents();
  if ((flags & kDataSocket) && m_DataSocket && m_DataSocket->IsOpen()) HandleDataEvents();
}

// Gives up the rest of the data and counts the socket as closed. In kReplySeen that finishes the
// transfer at once; in kData the completion reply is still awaited.
void CFTPDownload::AbandonData() {
  if (m_State != kData && m_State != kReplySeen) return;
  if (m_DataSocket && m_DataSocket->IsOpen()) m_DataSocket->Close();
  m_DataClosed = true;
  if (m_State == kReplySeen) Advance();
}

void CFTPDownload::HandleReply(const std::string& reply) {
  const int code = GetReplyCode(reply.c_str());
  switch (m_State) {
    case kOpening:
      if (m_Passive) {
        if (code != 227) break;
        m_PasvReply = reply;
        return Advance();
      }
      if (code >= 200 && code < 300) return Advance();
      break;
    case kData:
      if (code >= 200 && code < 300) return Advance();
      break;
    case kCommandSent:
      if (code < 100 || code > 199) break;
      if (code == 125 || code == 150) m_Size = ParseTransferSize(reply);
      return Advance();
    case kAccepting:
      if (code < 200 || code >= 300) break;
      // A short transfer can be complete on the server before its connection is accepted here. The
      // state stays at kAccepting, and the step after the accept goes through kData straight to
      // kReplySeen.
      m_CompletionReplySeen = true;
      return;
    default: break;
  }
  // Also reached by a reply in a state that expects none, such as kConnecting or kReplySeen.
  ThrowError<CFTPError>(code, reply.c_str());
}

void CFTPDownload::HandleListenEvents() {
  SocketEventRecord record{};
  m_ListenSocket->GetEvents(&record, false);
  if (m_State < kOpening || m_State > kAccepting) return;
  ThrowFailedEvents(record);
  // Some servers connect as soon as they read PORT, before they answer it:
  // that connection is remembered too and taken once the command is out.
  if (IsSet(record, kSocketAccept)) {
    m_AcceptPending = true;
    if (m_State == kAccepting) AcceptConnection();
  }
}

void CFTPDownload::AcceptConnection() {
  SOCKET handle = INVALID_SOCKET;
  bool accepted = false;
  try {
    accepted = m_ListenSocket->Accept(&handle, nullptr, nullptr);
  } catch (CError* error) {
    // The code is read before the error is disposed of, so the new error, which speaks of the
    // transfer connection, keeps the socket's own code where there was one.
    const int code = error->IsKindOf(&CSocketError::ClassRecord) ? static_cast<CSocketError*>(error)->GetCode() : 10053;
    DisposeError(error);
    ThrowError<CSocketError>(code, LocalText("SocketError.AcceptFailed",
                                             "Transfer connection has been unexpectedly closed by remote host."));
  }
  if (!accepted) return;  // a notice without a connection: wait for the next
  // A transfer uses a single connection, so listening ends with the first one accepted.
  m_ListenSocket->Close();
  m_DataSocket->Attach(handle);
  m_DataSocket->SetNotify(m_DataEvent, CSimpleSocket::kSelectedEvents);
  m_AcceptPending = false;
  Advance();
}

void CFTPDownload::HandleDataEvents() {
  // The record stays as it is: a fast server's data and close can come
  // in the same record as the connect, and the owner reads it too.
  SocketEventRecord record{};
  m_DataSocket->GetEvents(&record, true);
  if (m_State == kConnecting) {
    ThrowFailedEvents(record);
    if (!IsSet(record, kSocketConnect)) return;
    Advance();
  }
  // A passive connection exists before the transfer command is sent, so its close counts from
  // kCommandSent on; an active one only exists after the accept. The Advance above falls through
  // to here because the same record may already hold the close.
  const bool dataPhase = m_Passive ? m_State > kConnecting : m_State > kAccepting;
  if (!dataPhase || m_State >= kFinished) return;
  ThrowFailedEvents(record);
  // The record is not cleared, so the close shows up again on later calls; m_DataClosed makes it
  // count once.
  if (!IsSet(record, kSocketClose) || m_DataClosed) return;
  m_DataClosed = true;
  if (m_State == kReplySeen) Advance();
}
