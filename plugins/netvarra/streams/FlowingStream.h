// CFlowingStream: the base of Netvarra's network streams, read in one
// direction while a worker thread of the stream talks to the server. It
// keeps the error the worker met for the reader (every reader-side
// operation of a subclass begins by throwing a copy of it, or the error of
// a Shutdown before it) and the two events a reader may give through the
// property slots: 0 is set while an error is pending, 1 when data can be
// read. What the streams share besides: their URL, time-out and position,
// the worker thread with the event that stops it and the two that wake the
// reader, reads and skips (all through Transfer), and Shutdown, which
// reaches a reader waiting in the network too.
//
// Locks: reader-side operations take the operation lock, then the state
// lock; the worker thread takes only the state lock. Events are set under
// the state lock; readers wait on them holding no lock.
#pragma once

#include "foundation/emulators/PendingStreamError.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamFlags.h"
#include "plugins/netvarra/sockets/SimpleSocket.h"
#include "plugins/netvarra/streams/ConnectionWatch.h"

class CFlowingStream : public CStream {
  TWL_DECLARE_CLASS(CFlowingStream)
 public:
  static constexpr DWORD kCapabilities = kStreamRead | kStreamFlowing;
  static constexpr DWORD kTransferRate = 5000;

  CFlowingStream();
  ~CFlowingStream() override;

  // Stores the event; a data event is set at once when data can be read,
  // an error event when an error is pending.
  void SetProperty(DWORD index, DWORD value) override;
  DWORD GetProperty(DWORD index) override;
  CStreamError* GetPendingError() override;
  CStr& GetURL(CStr& url) override;
  DWORD GetCapabilities() override;
  DWORD Read(void* buffer, DWORD size) override;
  DWORD ReadSome(void* buffer, DWORD size) override;
  DWORD Skip(DWORD count) override;
  DWORD SkipSome(DWORD count) override;
  // A stream only read, from its start to its end.
  void Write(const void* buffer, DWORD size) override;
  LONGLONG Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) override;
  LONGLONG GetPosition() override;
  DWORD GetTransferRate() override;
  // Only the state lock: a reader waiting for data holds the operation lock.
  void Shutdown() override;
  // Both delete a stream opened to be deleted on close.
  void Close() override;
  void CloseNoThrow() override;
  // Whether data can be read now.
  virtual bool HasData() = 0;

 protected:
  // Ends the worker and the connection, closes the events.
  virtual void CloseTransfer() = 0;
  // For a failed Open: both locks left, then CloseTransfer.
  void AbandonOpen(CriticalSectionLock& stateLock, CriticalSectionLock& operationLock);
  // The part of an Open that starts the transfer: under both locks,
  // `prepare` sets the stream up and the worker starts (`threadFailureText`
  // as StartWorker takes it). Whatever either throws abandons the open and
  // goes on up; only a started stream takes `deleteOnClose`. True.
  template <class Prepare>
  bool StartOpen(bool deleteOnClose, const char* threadFailureText, Prepare prepare) {
    CriticalSectionLock operationLock(m_OperationLock);
    CriticalSectionLock stateLock(m_StateLock);
    try {
      prepare();
      StartWorker(threadFailureText);
    } catch (...) {
      AbandonOpen(stateLock, operationLock);
      throw;
    }
    m_DeleteOnClose = deleteOnClose;
    return true;
  }
  // Every read and skip: up to `size` bytes into `buffer` (none kept with
  // `discard`), all of them with `waitForAll` unless the data ends first.
  virtual DWORD Transfer(char* buffer, DWORD size, bool waitForAll, bool discard) = 0;
  // The worker's parts, each called with the state lock held. It waits
  // for its events (the stop event first) for at most WaitTime; when one is
  // set, the server showed life and OnWorkerWoken handles them; it ends
  // once IsWorkDone, else looks at the connection (WatchConnection throws
  // to end it). What it throws goes to Fail, which makes it the reader's
  // pending error.
  static constexpr DWORD kMaxWorkerEvents = 8;
  virtual DWORD GetWorkerEvents(HANDLE* events) = 0;
  virtual DWORD WaitTime(DWORD now) const { return m_Watch.WaitTime(now); }
  virtual void OnWorkerWoken() = 0;
  virtual bool IsWorkDone() const = 0;
  virtual void WatchConnection() = 0;
  virtual void Fail(CError* error) = 0;
  // Starts the worker thread (RunWorker); when it cannot, throws a thread error with
  // `failureText` as the text's default.
  void StartWorker(const char* failureText);
  // Sets the stop event and waits for the worker's end.
  void StopWorker();
  // For the worker thread: keeps `error` (of any class) as the pending
  // stream error, replacing one before, and sets the error event.
  void SetError(const CError& error);
  // Sets the event of property slot 0 or 1, when there is one.
  void SignalEvent(DWORD index);
  // Throws a copy of the pending error, when there is one.
  void ThrowPendingError();
  // The reader's check before each step: a Shutdown's error, then the
  // pending error.
  void Guard();
  // Waits with the state lock left until the worker lets the reader go on
  // (or, `orData`, the socket's read notice says data came), for at most
  // the time-out; then Guard.
  void WaitForWorker(CriticalSectionLock& stateLock, bool orData);
  // A reader that found nothing to take: the first time its events are
  // reset and it looks once more, so that no notice is missed; the next
  // time it waits (WaitForWorker, with the socket's notice).
  void AwaitData(CriticalSectionLock& stateLock, bool& eventsReset);
  // For the worker: the reader may go on (its data event and the reader event).
  void NotifyReader();
  // A reader that waits in the network for its next bytes (the socket's
  // blocking reads), with the state lock left so that the worker and
  // Shutdown go on meanwhile; either ends the wait by stopping or closing
  // the socket, and then the reader hears their error (Guard), not the
  // socket's.
  DWORD ReceiveWaiting(CriticalSectionLock& stateLock, CSimpleSocket& socket, char* target, DWORD want);
  void ClearError();

  CriticalSection m_StateLock;
  CriticalSection m_OperationLock;
  // The socket a reader waits in (ReceiveWaiting), else null (state lock).
  CSimpleSocket* m_ReaderWaitsIn = nullptr;
  HANDLE m_Thread = nullptr;
  CStr m_URL;
  DWORD m_Timeout = 30000;
  // Ends the worker.
  HANDLE m_StopEvent = nullptr;
  // Set whenever the reader may go on: the data's start and end, an error,
  // Shutdown (by the worker); data or the close (by the socket itself).
  HANDLE m_ReaderEvent = nullptr, m_ReadableEvent = nullptr;
  // The time-out and the server's pace, over every byte it sent.
  ConnectionWatch m_Watch;
  // The bytes the reader has taken.
  LONGLONG m_Position = 0;
  bool m_ShutDown = false;
  bool m_DeleteOnClose = false;

 private:
  static DWORD WINAPI WorkerThread(LPVOID stream);
  void RunWorker();
  // One look after a wait, `signalled` the worker's events when one was
  // set (else null); false once the worker is to end.
  bool RunWorkerStep(const HANDLE* signalled);

  PendingStreamError m_PendingError;
};
