/*
 * Puts a receive FIFO and a send queue between a socket and its owner. OnNetworkEvent routes read,
 * write, connect and close events to virtual handlers whose result says whether the event is
 * recorded: reads go through ReceiveIntoFifo, writes flush the queue that SendOrQueueLocked fills.
 * Receive, Discard and UnlockFifo let the owner take from the FIFO and, through ResumeReceiving,
 * restart a receive that stopped at the cap. Where both locks are needed, the socket lock comes
 * first, then the event lock, which guards the FIFO, the queue and the flags.
 */
#include "plugins/netvarra/sockets/BufferedSocket.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/errors/LocalText.h"
#include "plugins/netvarra/sockets/SocketError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CBufferedSocket, CSimpleSocket)

namespace {

// What the network took: WSAEWOULDBLOCK is 0 bytes, any other failure is thrown.
DWORD SendSome(SOCKET handle, const BYTE* bytes, DWORD length, int flags) {
  const int count =
      send(handle, reinterpret_cast<const char*>(bytes), static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), flags);
  if (count >= 0) return static_cast<DWORD>(count);
  const int code = WSAGetLastError();
  if (code == WSAEWOULDBLOCK) return 0;
  ThrowError<CSocketError>(code, LocalText("SocketError.Write", "Unable to send data."));
}

}  // namespace

CBufferedSocket::CBufferedSocket() = default;

CBufferedSocket::~CBufferedSocket() { CBufferedSocket::Close(); }

void CBufferedSocket::Attach(SOCKET handle) { AttachBuffered(handle, kBlockSize, false); }

void CBufferedSocket::Create(int family, int type, int protocol) {
  CreateBuffered(family, type, protocol, kBlockSize);
}

void CBufferedSocket::ConnectByName(const char* host, USHORT port) { ConnectByNameBuffered(host, port, kBlockSize); }

void CBufferedSocket::AttachBuffered(SOCKET handle, DWORD blockSize, bool connected) {
  CriticalSectionLock socketLock(m_SocketLock);
  Close();
  {
    CriticalSectionLock eventLock(m_EventLock);
    // SetBlockSize also drops bytes left unread from the previous connection; Close does not clear
    // the FIFO itself.
    m_Fifo.SetBlockSize(blockSize);
  }
  CSimpleSocket::Attach(handle);
  CriticalSectionLock eventLock(m_EventLock);
  m_Connected = connected;
}

void CBufferedSocket::CreateBuffered(int family, int type, int protocol, DWORD blockSize) {
  CriticalSectionLock socketLock(m_SocketLock);
  Close();
  {
    CriticalSectionLock eventLock(m_EventLock);
    m_Fifo.SetBlockSize(blockSize);
  }
  CSimpleSocket::Create(family, type, protocol);
}

void CBufferedSocket::ConnectByNameBuffered(const char* host, USHORT port, DWORD blockSize) {
  CriticalSectionLock socketLock(m_SocketLock);
  Close();
  {
    CriticalSectionLock eventLock(m_EventLock);
    m_Fifo.SetBlockSize(blockSize);
  }
  CSimpleSocket::ConnectByName(host, port);
}

void CBufferedSocket::Close() {
  CriticalSectionLock socketLock(m_SocketLock);
  CSimpleSocket::Close();
  CriticalSectionLock eventLock(m_EventLock);
  FreeSendQueue();
  m_Connected = false;
  m_ReceivePaused = m_ResumePosted = false;
  m_HeldCloseCode = -1;
  m_ReceivedCount = 0;
}

void CBufferedSocket::FreeSendQueue() {
  // One entry at a time: a long queue must not recurse through its links.
  while (m_First) m_First = std::move(m_First->next);
  m_Last = nullptr;
}

DWORD CBufferedSocket::Receive(void* buffer, DWORD length, int flags) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (flags & MSG_PEEK) return m_Fifo.Peek(buffer, length);
  const DWORD count = m_Fifo.Read(buffer, length);
  ResumeReceiving();
  return count;
}

DWORD CBufferedSocket::Discard(DWORD count) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  const DWORD skipped = m_Fifo.Skip(count);
  ResumeReceiving();
  return skipped;
}

void CBufferedSocket::ResumeReceiving() {
  // With the cap at 16 * 16384 = 262144 bytes, a paused receive resumes once 131072 or fewer are
  // unread; the gap keeps it from stopping and starting at every small read. m_ResumePosted holds
  // it to one notice until ReceiveIntoFifo runs.
  if (!m_ReceivePaused || m_ResumePosted || m_Fifo.GetCount() > kMaxFifoBytes / 2) return;
  m_ResumePosted = true;
  PostReadNotice();
}

uint64_t CBufferedSocket::GetReceivedCount() {
  CriticalSectionLock eventLock(m_EventLock);
  return m_ReceivedCount;
}

DWORD CBufferedSocket::Send(const void* buffer, DWORD length, int flags) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  SendOrQueueLocked(static_cast<const BYTE*>(buffer), length, flags);
  return length;
}

void CBufferedSocket::SendOrQueueLocked(const BYTE* bytes, DWORD length, int flags) {
  DWORD sent = 0;
  // Only an empty queue lets bytes go straight out; otherwise they would overtake those waiting.
  // If 600 of 1000 bytes are taken, the entry below holds a copy of the other 400, since the
  // caller's buffer need not outlive the call. When SendSome throws, nothing is queued.
  if (!m_First && m_Connected) sent = SendSome(GetHandle(), bytes, length, flags);
  if (sent == length) return;
  auto entry = std::make_unique<QueuedSend>();
  entry->bytes = std::make_unique<BYTE[]>(length - sent);
  std::memcpy(entry->bytes.get(), bytes + sent, length - sent);
  entry->count = length - sent;
  entry->flags = flags;
  QueuedSend* added = entry.get();
  if (m_Last)
    m_Last->next = std::move(entry);
  else
    m_First = std::move(entry);
  m_Last = added;
}

bool CBufferedSocket::FlushSendQueue() {
  CriticalSectionLock eventLock(m_EventLock);
  while (m_First) {
    QueuedSend& entry = *m_First;
    // An entry of 400 bytes of which 150 are taken stays at the head with sent = 150, and the next
    // flush goes on from there.
    entry.sent += SendSome(GetHandle(), entry.bytes.get() + entry.sent, entry.count - entry.sent, entry.flags);
    if (entry.sent < entry.count) return false;
    // Frees the finished entry, so the reference must not be used after this. When the queue runs
    // empty, m_Last would point to freed memory, hence its reset.
    m_First = std::move(entry.next);
    if (!m_First) m_Last = nullptr;
  }
  return true;
}

// Returns with the event lock held; each call needs its UnlockFifo, or the message thread blocks
// the next time it wants that lock.
CFifoBuffer& CBufferedSocket::LockFifo() {
  m_EventLock.Enter();
  return m_Fifo;
}

void CBufferedSocket::UnlockFifo() {
  ResumeReceiving();
  m_EventLock.Leave();
}

void CBufferedSocket::OnNetworkEvent(int index, int code) {
  bool record = true;
  switch (index) {
    case kSocketRead: record = OnRead(code); break;
    case kSocketWrite: record = OnWrite(code); break;
    case kSocketConnect: record = OnConnect(code); break;
    case kSocketClose: record = OnClose(code); break;
    default: break;
  }
  if (record) RecordEvent(index, code);
}

bool CBufferedSocket::OnConnect(int code) {
  if (code < 10000) {
    CriticalSectionLock eventLock(m_EventLock);
    m_Connected = true;
  }
  return true;
}

bool CBufferedSocket::OnRead(int code) {
  if (code >= 10000) return true;
  // ReceiveIntoFifo marks the socket readable or records an error itself, so the raw event is not
  // recorded as well.
  ReceiveIntoFifo();
  return false;
}

bool CBufferedSocket::OnWrite(int code) {
  CriticalSectionLock eventLock(m_EventLock);
  try {
    FlushSendQueue();
  } catch (CError* error) {
    RecordWriteFailure(error);
    // The event is already recorded with the failure's code; true would record it a second time
    // with the original one.
    return false;
  }
  return true;
}

bool CBufferedSocket::OnClose(int code) {
  if (code >= 10000) return true;
  OnRead(0);
  // Data still in the network comes first: the close is recorded once the
  // owner has made room for it and it has been received.
  CriticalSectionLock eventLock(m_EventLock);
  if (!m_ReceivePaused) return true;
  m_HeldCloseCode = code;
  return false;
}

// Takes over the error and disposes of it, so the code is read first. An error of another class
// has no socket code to give and is recorded as 10045.
void CBufferedSocket::RecordWriteFailure(CError* error) {
  const int code = error->IsKindOf(&CSocketError::ClassRecord) ? static_cast<CSocketError*>(error)->GetCode() : 10045;
  DisposeError(error);
  RecordEvent(kSocketWrite, code);
}

// Drains the network into the FIFO: repeated, 1 ms apart, while the
// receive fills the whole free span, since more may be waiting; until the
// FIFO holds its cap, or the socket is closing.
void CBufferedSocket::ReceiveIntoFifo() {
  for (;;) {
    CriticalSectionLock eventLock(m_EventLock);
    m_ResumePosted = false;
    if (IsClosing()) return;
    if (m_Fifo.GetCount() >= kMaxFifoBytes) {
      m_ReceivePaused = true;
      return;
    }
    m_ReceivePaused = false;
    BYTE* span;
    DWORD length;
    try {
      m_Fifo.GetWriteSpan(&span, &length);
    } catch (CError* error) {
      DisposeError(error);
      RecordEvent(kSocketRead, WSAENOBUFS);
      return;
    }
    const int got = recv(GetHandle(), reinterpret_cast<char*>(span), static_cast<int>(length), 0);
    const int code = got < 0 ? WSAGetLastError() : 0;
    if (got < 0 && code != WSAEWOULDBLOCK) {
      RecordEvent(kSocketRead, code);
      return;
    }
    const DWORD count = got > 0 ? static_cast<DWORD>(got) : 0;
    if (count) {
      m_ReceivedCount += count;
      // The received count takes in what a filter drops: of 1000 bytes with 900 passed, it grows
      // by 1000 and the FIFO by 900.
      const DWORD passed = FilterReceived(span, count);
      if (passed) {
        m_Fifo.Commit(passed);
        MarkReadable();
      }
      AfterReceiveStep();
    }
    // Compares what recv gave, not what the filter passed, with the span. A would-block and an end
    // of stream both count as 0 and end the loop here, as the span is never empty. The exchange
    // leaves -1, so a held close is told once.
    if (count < length) {
      // The network is drained: a close held back can be told now.
      if (m_HeldCloseCode >= 0) RecordEvent(kSocketClose, std::exchange(m_HeldCloseCode, -1));
      return;
    }
    eventLock.Leave();
    SleepEx(1, FALSE);
  }
}
