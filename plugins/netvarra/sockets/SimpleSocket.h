// CSimpleSocket: one non-blocking TCP socket whose network events arrive on
// a hidden window run by a message thread of the socket's own. Each event
// is kept with its Winsock code in an event record, and an owner's event is
// set for the events of its mask, so that the owner can wait for sockets
// and other events together and then read the record.
//
// Threads: the owner's operations take the socket lock, then the event
// lock; the message thread takes only the event lock. Close waits for the
// message thread while holding the socket lock, so the message thread never
// waits for the socket lock; and no work of the message thread goes on once
// Close has begun (IsClosing), so that wait is short. Every call returns at
// once except ConnectByName, whose name lookup blocks, and ReceiveBlocking.
#pragma once

#include <winsock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/TypedObject.h"

// Network event indexes; index n has the event bit 1 << n.
enum SocketEventIndex : int {
  kSocketRead = 0,
  kSocketWrite = 1,
  kSocketOutOfBand = 2,
  kSocketAccept = 3,
  kSocketConnect = 4,
  kSocketClose = 5,
};

// The pending event bits, then the Winsock code of the latest event of each
// index (10000 or more: that event failed).
struct SocketEventRecord {
  DWORD pending;
  DWORD errors[6];
};

class CSimpleSocket : public CTypedObject {
  TWL_DECLARE_CLASS(CSimpleSocket)
 public:
  // The message of the socket's notices and the events it asks for.
  static constexpr UINT kNoticeMessage = 0x8065;
  static constexpr LONG kSelectedEvents = 0x3B;

  CSimpleSocket();
  CSimpleSocket(const CSimpleSocket&) = delete;
  CSimpleSocket& operator=(const CSimpleSocket&) = delete;
  ~CSimpleSocket() override;

  // Takes over a connected handle (an accepted one); it is closed with the
  // socket, also when attaching fails.
  virtual void Attach(SOCKET handle);
  virtual void Create(int family, int type, int protocol);
  virtual void Close();
  // Tells the message thread to end and returns at once, so that its end
  // overlaps the owner's other work; no notice comes after it. Close still
  // follows (and waits for the thread, which has ended by then or soon).
  void BeginClose();
  virtual void Recreate();
  virtual void ConnectByName(const char* host, USHORT port);
  virtual void Connect(const SOCKADDR* address, int length);
  virtual void Bind(const SOCKADDR* address, int length);
  virtual void Listen(int backlog);
  // False when no connection waits.
  virtual bool Accept(SOCKET* handle, SOCKADDR* address, int* length);
  // 0 when nothing waits; 0 after a successful call also means the peer
  // closed. Never waits, with blocking reads on too.
  virtual DWORD Receive(void* buffer, DWORD length, int flags);
  virtual DWORD Discard(DWORD count);
  // 0 when the network takes nothing now.
  virtual DWORD Send(const void* buffer, DWORD length, int flags);
  virtual void SetNotify(HANDLE event, DWORD mask);
  // Up to two more events, set on every read and close notice (and when
  // bytes reach a buffered socket's FIFO), for a reader that takes the data
  // itself and waits only when none is left. Null for none.
  void SetReadNotify(HANDLE reader, HANDLE consumer);
  // Copies the record; unless `keep`, clears the pending bits and resets
  // the notify event.
  virtual void GetEvents(SocketEventRecord* record, bool keep);
  // Called on the message thread for each notice.
  virtual void OnNetworkEvent(int index, int code);

  bool IsOpen();
  // True once the connection is made, whether or not its connect notice
  // has come: a connect to this machine mostly finishes within the call,
  // and its notice still has the trip through the message thread ahead.
  bool IsConnected();
  SOCKET GetHandle() const { return m_Handle; }

  // Blocking reads, for a reader that takes a long run of data itself: the
  // notices stop (the message thread idles) and ReceiveBlocking waits in the
  // network, the cheapest wait there is. Switched off, the notices come
  // back with the socket's present state (data waiting, the peer's close).
  void SetBlockingReads(bool on);
  bool HasBlockingReads();
  // With blocking reads: up to `length` bytes, waiting for the first; 0
  // once the peer has closed or after StopReceiving. Holds neither lock
  // while it waits, so that StopReceiving reaches it from any thread; throws
  // as Receive does. Without: as Receive. Close ends a waiting receive and
  // closes the handle only once the receive has left the network.
  DWORD ReceiveBlocking(void* buffer, DWORD length);
  // Ends every receive, a waiting one too: the socket is shut down both
  // ways. Close still follows.
  void StopReceiving();
  // The bytes a receive would take now; never waits.
  DWORD GetWaitingCount();

 protected:
  // Base behaviour of an event: pending bit, error word, notify (and the
  // read events for a read or close). Takes the event lock.
  void RecordEvent(int index, int code);
  // Sets the read bit and notifies, leaving the read error word alone.
  void MarkReadable();
  // True from the start of Close on: work of the message thread that could
  // go on for long (draining the network) stops, so Close's wait for the
  // thread ends at once.
  bool IsClosing() const { return m_Closing; }
  // A read notice for the message thread, as the network gives one: for a
  // receive that stopped while the network still holds data.
  void PostReadNotice();

  CriticalSection m_SocketLock;
  CriticalSection m_EventLock;

 private:
  // Event lock held.
  void SignalReadNotify();
  void StartMessageThread();
  void SelectEvents();
  static DWORD WINAPI MessageThread(LPVOID socket);
  void RunMessageLoop();

  // Receives waiting in the network without the socket lock. The handle is
  // a number the system gives to the next socket or file opened once it is
  // closed, so Close waits for these to leave before it closes it.
  void WaitForReceivesToEnd();
  std::mutex m_ReceivesLock;
  std::condition_variable m_ReceivesEnded;
  int m_ReceivesInNetwork = 0;

  std::atomic<bool> m_Closing{false};
  bool m_Open = false;
  bool m_BlockingReads = false;
  SOCKET m_Handle = INVALID_SOCKET;
  int m_Family = AF_INET, m_Type = SOCK_STREAM, m_Protocol = 0;
  HANDLE m_NotifyEvent = nullptr;
  DWORD m_NotifyMask = 0;
  HANDLE m_ReadNotify[2] = {nullptr, nullptr};
  HANDLE m_Thread = nullptr;
  // Set by the message thread once it has its window (or failed to make it).
  HANDLE m_StartedEvent = nullptr;
  HWND m_Window = nullptr;
  bool m_ThreadStarted = false;
  CError* m_StartError = nullptr;
  SocketEventRecord m_Record{};
};
