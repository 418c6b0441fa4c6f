/*
 * Runs the worker loop of a network stream and the reader-side waits that meet it through the
 * state lock, the events and one pending error. The worker waits with no lock, then does each step
 * under the state lock; what the step throws goes to the subclass's Fail. Readers leave the state
 * lock while they wait and take it again before looking at shared state. Closing runs
 * CloseTransfer first and deletes the object, if at all, as the last act.
 */
#include "plugins/netvarra/streams/FlowingStream.h"

#include <new>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/sockets/EventFunctions.h"

TWL_IMPLEMENT_CLASS(CFlowingStream, CStream)

CFlowingStream::CFlowingStream() = default;

// CloseTransfer is the subclass's and can no longer be reached from here, so the worker must have
// ended before destruction gets this far.
CFlowingStream::~CFlowingStream() { ClearError(); }

void CFlowingStream::SetProperty(DWORD index, DWORD value) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  if (index > kDataEventProperty) return;
  m_Properties[index] = value;
  if (!value) return;
  // The condition may have come true before the event was given, and its notice is then past;
  // setting the event now keeps the owner from waiting for it.
  if (index == kDataEventProperty && HasData()) SetEvent(ULongToHandle(value));
  if (index == kErrorEventProperty && m_PendingError.IsSet()) SetEvent(ULongToHandle(value));
}

DWORD CFlowingStream::GetProperty(DWORD index) {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  return index <= kDataEventProperty ? m_Properties[index] : 0;
}

CStr& CFlowingStream::GetURL(CStr& url) {
  CriticalSectionLock stateLock(m_StateLock);
  url = m_URL;
  return url;
}

DWORD CFlowingStream::Read(void* buffer, DWORD size) { return Transfer(static_cast<char*>(buffer), size, true, false); }

DWORD CFlowingStream::ReadSome(void* buffer, DWORD size) {
  return Transfer(static_cast<char*>(buffer), size, false, false);
}

DWORD CFlowingStream::Skip(DWORD count) { return Transfer(nullptr, count, true, true); }

DWORD CFlowingStream::SkipSome(DWORD count) { return Transfer(nullptr, count, false, true); }

void CFlowingStream::Write(const void*, DWORD) { ThrowError<CStreamError>(CStreamError::kNotPermitted, *this); }

LONGLONG CFlowingStream::Seek(LONGLONG, DWORD, HANDLE) { ThrowError<CStreamError>(CStreamError::kNotPermitted, *this); }

LONGLONG CFlowingStream::GetPosition() {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  return m_Position;
}

DWORD CFlowingStream::GetTransferRate() {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  Guard();
  return kTransferRate;
}

void CFlowingStream::Shutdown() {
  CriticalSectionLock stateLock(m_StateLock);
  // The flag is stored under the same lock a woken reader must take again, so its Guard finds the
  // shutdown.
  m_ShutDown = true;
  if (m_StopEvent) SetEvent(m_StopEvent);
  if (m_ReaderEvent) SetEvent(m_ReaderEvent);
  // A reader waiting in the network itself.
  if (m_ReaderWaitsIn) m_ReaderWaitsIn->StopReceiving();
}

DWORD CFlowingStream::GetCapabilities() { return kCapabilities; }

void CFlowingStream::Close() {
  CloseTransfer();
  // Nothing may touch a member after this, and the caller's pointer is dead once a delete-on-close
  // stream returns.
  if (m_DeleteOnClose) delete this;
}

void CFlowingStream::CloseNoThrow() {
  CloseTransfer();
  if (m_DeleteOnClose) delete this;
}

void CFlowingStream::AbandonOpen(CriticalSectionLock& stateLock, CriticalSectionLock& operationLock) {
  // CloseTransfer ends the worker, and the worker needs the state lock for each step; waiting for
  // it with the lock held could never end.
  stateLock.Leave();
  operationLock.Leave();
  CloseTransfer();
}

CStreamError* CFlowingStream::GetPendingError() {
  CriticalSectionLock operationLock(m_OperationLock);
  CriticalSectionLock stateLock(m_StateLock);
  return m_PendingError.Copy();
}

void CFlowingStream::SetError(const CError& error) {
  CriticalSectionLock stateLock(m_StateLock);
  m_PendingError.Set(error, *this);
  SignalEvent(kErrorEventProperty);
}

void CFlowingStream::SignalEvent(DWORD index) {
  CriticalSectionLock stateLock(m_StateLock);
  if (index <= kDataEventProperty && m_Properties[index]) SetEvent(ULongToHandle(m_Properties[index]));
}

void CFlowingStream::ThrowPendingError() {
  CriticalSectionLock stateLock(m_StateLock);
  if (!m_PendingError.IsSet()) return;
  // Only a copy is thrown. The pending error stays set, so later calls fail with it too until it
  // is replaced or cleared.
  CStreamError* copy = m_PendingError.Copy();
  stateLock.Leave();
  if (!copy) ThrowMemoryError();
  throw copy;
}

void CFlowingStream::StartWorker(const char* failureText) {
  // StartOpen calls this with the state lock held, so the new thread stops at its first lock until
  // the open is complete.
  m_Thread = BeginThread(nullptr, 0, &CFlowingStream::WorkerThread, this, 0, nullptr);
  if (!m_Thread)
    ThrowError<CError>(LocalText("CreateThreadFailed.Caption", "Thread error"),
                       LocalText("CreateThreadFailed.Text", failureText));
}

void CFlowingStream::StopWorker() {
  // A null handle makes a repeated call, or one after a failed start, return at once. The caller
  // must not hold the state lock, or the wait would block the worker it waits for.
  if (!m_Thread) return;
  SetEvent(m_StopEvent);
  WaitForSingleObject(m_Thread, INFINITE);
  CloseHandle(m_Thread);
  m_Thread = nullptr;
}

DWORD WINAPI CFlowingStream::WorkerThread(LPVOID stream) {
  static_cast<CFlowingStream*>(stream)->RunWorker();
  return 0;
}

void CFlowingStream::RunWorker() {
  HANDLE events[kMaxWorkerEvents];
  DWORD count;
  {
    CriticalSectionLock stateLock(m_StateLock);
    // The handles are collected once, so the subclass must keep these same events open until the
    // thread ends.
    count = GetWorkerEvents(events);
  }
  for (;;) {
    DWORD wait;
    {
      CriticalSectionLock stateLock(m_StateLock);
      wait = WaitTime(GetTickCount());
    }
    const int woken = WaitForEvents(events, count, false, wait);
    CriticalSectionLock stateLock(m_StateLock);
    // A wait that ends with no event set still runs a step, with null, so that a silent connection
    // is checked for its time-outs.
    if (!RunWorkerStep(woken >= 0 ? events : nullptr)) return;
  }
}

// State lock held. What the step throws becomes the pending error before
// the lock is left: a reader that took the lock in between would find the
// stream still healthy, and the server's bytes the worker took gone.
bool CFlowingStream::RunWorkerStep(const HANDLE* signalled) {
  try {
    if (signalled) {
      // Tested whichever event ended the wait, so a stop goes ahead of network events set at the
      // same moment.
      if (IsEventSignalled(signalled[0], 0)) return false;
      m_Watch.Alive(GetTickCount());
      OnWorkerWoken();
    }
    // Comes before the connection check, so a finished transfer is not failed for being quiet.
    if (IsWorkDone()) return false;
    WatchConnection();
    return true;
  } catch (CError* error) {
    Fail(error);
  } catch (const std::bad_alloc&) {
    // bad_alloc is no CError; handing on the out-of-memory error lets the reader hear of it like
    // any other failure.
    Fail(&GetOutOfMemoryError());
  }
  return false;
}

void CFlowingStream::Guard() {
  if (m_ShutDown) ThrowError<CStreamError>(CStreamError::kShutdown, *this);
  ThrowPendingError();
}

void CFlowingStream::WaitForWorker(CriticalSectionLock& stateLock, bool orData) {
  const HANDLE events[2] = {m_ReaderEvent, m_ReadableEvent};
  // Copied while the lock is still held, since the wait below runs without it.
  const DWORD timeout = m_Timeout;
  stateLock.Leave();
  WaitForEvents(events, orData ? 2 : 1, false, timeout ? timeout : 1);
  stateLock.Enter();
  Guard();
}

void CFlowingStream::AwaitData(CriticalSectionLock& stateLock, bool& eventsReset) {
  // The socket sets its notice without the state lock, so data may arrive between the caller's
  // empty look and these resets, which would erase the notice. The second look finds such data;
  // anything later sets an event again and ends the wait. The caller keeps `eventsReset` across
  // its loop, starting with false.
  if (!eventsReset) {
    ResetEvent(m_ReaderEvent);
    ResetEvent(m_ReadableEvent);
    eventsReset = true;
    return;
  }
  WaitForWorker(stateLock, true);
  eventsReset = false;
}

void CFlowingStream::NotifyReader() {
  SignalEvent(kDataEventProperty);
  if (m_ReaderEvent) SetEvent(m_ReaderEvent);
}

DWORD CFlowingStream::ReceiveWaiting(CriticalSectionLock& stateLock, CSimpleSocket& socket, char* target, DWORD want) {
  // Stored before the lock is left, so Shutdown can find the socket for as long as the reader
  // waits in it.
  m_ReaderWaitsIn = &socket;
  stateLock.Leave();
  DWORD received = 0;
  try {
    received = socket.ReceiveBlocking(target, want);
  } catch (CError* error) {
    stateLock.Enter();
    m_ReaderWaitsIn = nullptr;
    try {
      // When Guard throws, its error replaces the socket's, which is disposed of here; when it
      // returns, the socket's own error goes on up. Either way the caller has the state lock back.
      Guard();
    } catch (...) {
      DisposeError(error);
      throw;
    }
    throw;
  } catch (...) {
    stateLock.Enter();
    m_ReaderWaitsIn = nullptr;
    throw;
  }
  stateLock.Enter();
  m_ReaderWaitsIn = nullptr;
  return received;
}

void CFlowingStream::ClearError() {
  CriticalSectionLock stateLock(m_StateLock);
  m_PendingError.Clear();
}
