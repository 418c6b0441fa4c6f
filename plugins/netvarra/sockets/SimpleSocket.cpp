/*
 * Runs one Winsock socket through window notices: a thread per socket pumps a message-only window
 * to which Winsock posts the socket's events. A notice goes from the window procedure to
 * OnNetworkEvent and on to RecordEvent, which keeps it under the event lock and signals the
 * owner's events; the owner then collects it with GetEvents. Create or Attach comes first, since
 * the window must exist before the selection can name it. Close ends the thread first, then waits
 * for receives still in the network, and closes the handle last. Methods call each other with
 * locks held, so both locks must stay re-entrant.
 */
#include "plugins/netvarra/sockets/SimpleSocket.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "plugins/netvarra/sockets/EventFunctions.h"
#include "plugins/netvarra/sockets/MessageWindowClass.h"
#include "plugins/netvarra/sockets/ResolveHost.h"
#include "plugins/netvarra/sockets/SocketError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CSimpleSocket, CTypedObject)

namespace {

// Shared by the windows of all sockets; each window finds its own socket through its user data.
constexpr const char* kWindowClass = "34745 SimpleSocket message window class";

[[noreturn]] void ThrowThreadError() {
  ThrowError<CError>(LocalText("CreateThreadFailed.Caption", "Thread error"),
                     LocalText("CreateThreadFailed.Text", "Unable to create thread."));
}

// Takes the code as an argument, so that callers read WSAGetLastError before unlocking or looking
// up a text can overwrite it. Errors are thrown as pointers, and a catch of CError* gets this one
// as well.
[[noreturn]] void ThrowSocketError(int code, const char* key, const char* defaultText) {
  ThrowError<CSocketError>(code, LocalText(key, defaultText));
}

// Runs on the message thread. The user data is null while the window is being made and again
// before it is destroyed, so messages of those moments reach only DefWindowProcA.
LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* socket = reinterpret_cast<CSimpleSocket*>(GetWindowLongPtrA(window, GWL_USERDATA));
  if (socket && message == CSimpleSocket::kNoticeMessage) {
    const DWORD bits = WSAGETSELECTEVENT(lParam);
    // Exactly one event bit, of a known index.
    if (bits && !(bits & (bits - 1))) {
      // The bit's position is the event index: FD_CONNECT is 0x10, which gives 4, kSocketConnect.
      // Bits from 6 up have no slot in the record's six error words and are dropped.
      const int index = __builtin_ctz(bits);
      if (index < 6) socket->OnNetworkEvent(index, WSAGETSELECTERROR(lParam));
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Called before each message thread starts, because that thread's window needs the class; when it
// is already registered with this procedure, the call changes nothing.
void RegisterSocketWindowClass() {
  if (!RegisterMessageWindowClass(kWindowClass, SocketWindowProc))
    ThrowError<CError>(LocalText("RegisterClassFailed.Caption", "Window error"),
                       LocalText("RegisterClassFailed.Text", "Unable to register window class"));
}

}  // namespace

CSimpleSocket::CSimpleSocket() = default;

CSimpleSocket::~CSimpleSocket() {
  // Joins the message thread before the started event is closed, since that thread signals the
  // event. Overrides of Close in subclasses no longer run here.
  CSimpleSocket::Close();
  if (m_StartedEvent) CloseEvent(m_StartedEvent);
}

void CSimpleSocket::Create(int family, int type, int protocol) {
  CriticalSectionLock socketLock(m_SocketLock);
  // Also drops the notify events, so SetNotify and SetReadNotify must be called after Create, not
  // before it.
  Close();
  try {
    RegisterSocketWindowClass();
    m_Family = family;
    m_Type = type;
    m_Protocol = protocol;
    m_Handle = socket(family, type, protocol);
    if (m_Handle == INVALID_SOCKET)
      ThrowSocketError(WSAGetLastError(), "SocketError.AsyncSelect", "unable to set up event handling");
    // Set only once there is a handle: Close calls closesocket just when this is true, so a failed
    // socket call leaves nothing to close.
    m_Open = true;
    StartMessageThread();
    SelectEvents();
  } catch (CError*) {
    Close();
    throw;
  }
}

void CSimpleSocket::Attach(SOCKET handle) {
  CriticalSectionLock socketLock(m_SocketLock);
  Close();
  // Open at once: a failure below closes the handle it was given.
  m_Handle = handle;
  m_Open = true;
  try {
    RegisterSocketWindowClass();
    StartMessageThread();
    SelectEvents();
  } catch (CError*) {
    Close();
    throw;
  }
}

// Needs m_Window, hence a started message thread. WSAAsyncSelect also switches the socket to
// non-blocking mode, which the WSAEWOULDBLOCK branches of the other methods count on.
void CSimpleSocket::SelectEvents() {
  if (WSAAsyncSelect(m_Handle, m_Window, kNoticeMessage, kSelectedEvents) != 0)
    ThrowSocketError(WSAGetLastError(), "SocketError.AsyncSelect", "unable to set up event handling");
}

// Can be called repeatedly and on a socket that was never opened, as each part checks what exists.
// It must not run on the message thread, which would then wait for its own end.
void CSimpleSocket::Close() {
  CriticalSectionLock socketLock(m_SocketLock);
  m_Closing = true;
  if (m_Thread) {
    {
      CriticalSectionLock eventLock(m_EventLock);
      // Posted under the event lock, because the thread clears m_Window under it. The lock is
      // released before the wait below: the thread needs it to finish, and holding it would
      // deadlock.
      if (m_Window) PostMessageA(m_Window, WM_QUIT, 0, 0);
    }
    WaitForSingleObject(m_Thread, INFINITE);
    CloseHandle(m_Thread);
    m_Thread = nullptr;
  }
  // A start error that StartMessageThread did not get to throw still belongs to the socket.
  if (m_StartError) {
    DisposeError(m_StartError);
    m_StartError = nullptr;
  }
  if (m_Open) {
    // A blocking receive of another thread ends with the shutdown; a
    // close alone would leave it waiting.
    bool receiving;
    {
      std::lock_guard<std::mutex> receives(m_ReceivesLock);
      receiving = m_ReceivesInNetwork > 0;
    }
    if (m_BlockingReads || receiving) shutdown(m_Handle, SD_BOTH);
    // Safe to wait with the socket lock held: a receive on its way out takes only m_ReceivesLock.
    WaitForReceivesToEnd();
    m_BlockingReads = false;
    m_Open = false;
    closesocket(m_Handle);
    m_Handle = INVALID_SOCKET;
  }
  CriticalSectionLock eventLock(m_EventLock);
  // The event handles belong to the owner; they are forgotten here, not closed.
  m_NotifyEvent = nullptr;
  m_NotifyMask = 0;
  m_ReadNotify[0] = m_ReadNotify[1] = nullptr;
  m_Record = SocketEventRecord{};
}

// Leaves the socket lock alone, so it returns even while another thread holds that lock for long,
// as ConnectByName does during its lookup.
void CSimpleSocket::BeginClose() {
  m_Closing = true;
  CriticalSectionLock eventLock(m_EventLock);
  if (m_Window) PostMessageA(m_Window, WM_QUIT, 0, 0);
}

// Uses the family, type and protocol of the last Create. Attach does not store any, so after
// Attach alone the defaults apply: AF_INET, SOCK_STREAM, 0.
void CSimpleSocket::Recreate() {
  CriticalSectionLock socketLock(m_SocketLock);
  Close();
  Create(m_Family, m_Type, m_Protocol);
}

// Holds the socket lock during the lookup, so a Close from another thread waits for it. Any
// failure, the lookup's included, leaves the socket closed, even if it was open before the call.
void CSimpleSocket::ConnectByName(const char* host, USHORT port) {
  CriticalSectionLock socketLock(m_SocketLock);
  try {
    HOSTENT* entry = ResolveHostBlocking(host ? host : "");
    // An answer without a four-byte address is as good as none.
    if (!entry || entry->h_length != 4 || !entry->h_addr_list || !entry->h_addr_list[0])
      ThrowError<CError>(LocalText("SocketError.Caption", "Socket error"),
                         LocalText("SocketError.FindHost", "Unable to resolve host name."));
    SOCKADDR_IN address{};
    address.sin_family = entry->h_addrtype;
    address.sin_port = htons(port);
    // Copied out at once, since the entry lives in storage that this thread's next lookup reuses.
    std::memcpy(&address.sin_addr, entry->h_addr_list[0], 4);
    Create(entry->h_addrtype, SOCK_STREAM, 0);
    Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
  } catch (CError*) {
    Close();
    throw;
  }
}

// Returning means connected or still connecting; a later failure comes as a connect event with its
// code. The event lock is held throughout, so a notice that arrives early is recorded only after
// this call is done.
void CSimpleSocket::Connect(const SOCKADDR* address, int length) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (connect(m_Handle, address, length) == 0) {
    // Connected at once: the event the window would have brought. Through
    // the event's own handling, so that subclasses learn of it too.
    OnNetworkEvent(kSocketConnect, 0);
    return;
  }
  // Read before the lock is left, since other calls on this thread may replace the last error.
  const int code = WSAGetLastError();
  if (code == WSAEWOULDBLOCK) return;
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Connect", "Unable to establish connection.");
}

void CSimpleSocket::Bind(const SOCKADDR* address, int length) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (bind(m_Handle, address, length) == 0) return;
  const int code = WSAGetLastError();
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Bind", "Unable to bind to local address.");
}

void CSimpleSocket::Listen(int backlog) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (listen(m_Handle, backlog) == 0) return;
  const int code = WSAGetLastError();
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Listen", "Unable to start listening for connections.");
}

// When it returns false, `handle` is left untouched. The socket stays non-blocking while the
// selection is off, so accept does not wait.
bool CSimpleSocket::Accept(SOCKET* handle, SOCKADDR* address, int* length) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  // Off around the accept, so that the new socket inherits no selection.
  WSAAsyncSelect(m_Handle, nullptr, 0, 0);
  const SOCKET accepted = accept(m_Handle, address, length);
  // Saved now, because the WSAAsyncSelect below can overwrite the last error.
  const int code = accepted == INVALID_SOCKET ? WSAGetLastError() : 0;
  // Selecting again makes Winsock post a new accept notice if further connections are already
  // waiting.
  WSAAsyncSelect(m_Handle, m_Window, kNoticeMessage, kSelectedEvents);
  if (accepted != INVALID_SOCKET) {
    *handle = accepted;
    return true;
  }
  if (code == WSAEWOULDBLOCK) return false;
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Accept", "Unable to accept connection.");
}

DWORD CSimpleSocket::Receive(void* buffer, DWORD length, int flags) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (m_BlockingReads) {
    // Only what waits: a blocking socket must not hold this caller.
    const DWORD waiting = GetWaitingCount();
    if (!waiting) return 0;
    length = std::min(length, waiting);
  }
  // recv takes an int: without the cap, a length of 0xFFFFFFFF would arrive as -1.
  const int count = recv(m_Handle, static_cast<char*>(buffer), static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)),
                         flags);
  if (count >= 0) return static_cast<DWORD>(count);
  const int code = WSAGetLastError();
  if (code == WSAEWOULDBLOCK) return 0;
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Read", "Error reading data from socket");
}

// Does nothing on a closed socket or when the mode is already as asked.
void CSimpleSocket::SetBlockingReads(bool on) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (!m_Open || m_BlockingReads == on) return;
  if (!on) {
    // The selection makes the socket non-blocking again.
    SelectEvents();
    m_BlockingReads = false;
    return;
  }
  ULONG blocking = 0;
  // The order matters: Winsock refuses to make a socket blocking while a selection is active on
  // it.
  if (WSAAsyncSelect(m_Handle, nullptr, 0, 0) != 0 || ioctlsocket(m_Handle, FIONBIO, &blocking) != 0) {
    const int code = WSAGetLastError();
    eventLock.Leave();
    ThrowSocketError(code, "SocketError.AsyncSelect", "unable to set up event handling");
  }
  m_BlockingReads = true;
}

bool CSimpleSocket::HasBlockingReads() {
  CriticalSectionLock socketLock(m_SocketLock);
  return m_BlockingReads;
}

void CSimpleSocket::WaitForReceivesToEnd() {
  std::unique_lock<std::mutex> receives(m_ReceivesLock);
  m_ReceivesEnded.wait(receives, [this] { return m_ReceivesInNetwork == 0; });
}

// Counts itself in under the socket lock, then waits in the network with no lock held. Close takes
// the same lock, so it either sees the count and waits, or has finished before the handle is read.
DWORD CSimpleSocket::ReceiveBlocking(void* buffer, DWORD length) {
  SOCKET handle;
  {
    CriticalSectionLock socketLock(m_SocketLock);
    // Close clears the flag, so a call that comes after it goes to Receive instead of waiting on
    // an old handle.
    if (!m_BlockingReads) return Receive(buffer, length, 0);
    handle = m_Handle;
    std::lock_guard<std::mutex> receives(m_ReceivesLock);
    ++m_ReceivesInNetwork;
  }
  const int count = recv(handle, static_cast<char*>(buffer), static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), 0);
  const int code = count >= 0 ? 0 : WSAGetLastError();
  {
    std::lock_guard<std::mutex> receives(m_ReceivesLock);
    --m_ReceivesInNetwork;
  }
  m_ReceivesEnded.notify_all();
  if (count >= 0) return static_cast<DWORD>(count);
  if (code == WSAEWOULDBLOCK) return 0;
  ThrowSocketError(code, "SocketError.Read", "Error reading data from socket");
}

// Can take both locks because a waiting ReceiveBlocking holds neither. The handle stays open and
// m_Open stays true until Close.
void CSimpleSocket::StopReceiving() {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  if (m_Open) shutdown(m_Handle, SD_BOTH);
}

DWORD CSimpleSocket::GetWaitingCount() {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  ULONG count = 0;
  // A closed socket and a failed query both count as nothing waiting.
  if (!m_Open || ioctlsocket(m_Handle, FIONREAD, &count) != 0) return 0;
  return count;
}

// Returns how many bytes were really dropped. With 1500 waiting and a count of 4000, it reads
// 1024, then 476, and stops at that short read with 1500.
DWORD CSimpleSocket::Discard(DWORD count) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  char scratch[1024];
  DWORD done = 0;
  while (done < count) {
    const DWORD want = std::min<DWORD>(count - done, sizeof scratch);
    // Named with its class, so that it reads the network even where a subclass overrides Receive.
    const DWORD got = CSimpleSocket::Receive(scratch, want, 0);
    done += got;
    if (got < want) break;
  }
  return done;
}

// May take only part of the data, so the caller must go on from the returned count. After a 0 for
// a full network, a write notice tells when to try again.
DWORD CSimpleSocket::Send(const void* buffer, DWORD length, int flags) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  const int count =
      send(m_Handle, static_cast<const char*>(buffer), static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), flags);
  if (count >= 0) return static_cast<DWORD>(count);
  const int code = WSAGetLastError();
  if (code == WSAEWOULDBLOCK) return 0;
  eventLock.Leave();
  ThrowSocketError(code, "SocketError.Write", "Unable to write data to socket.");
}

void CSimpleSocket::SetNotify(HANDLE event, DWORD mask) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  m_NotifyEvent = event;
  m_NotifyMask = mask;
  // Events recorded before this call would otherwise be missed: with a connect pending (0x10) and
  // a mask of 0x11, the event is set at once.
  if (event && (m_Record.pending & mask)) SetEvent(event);
}

void CSimpleSocket::SetReadNotify(HANDLE reader, HANDLE consumer) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  m_ReadNotify[0] = reader;
  m_ReadNotify[1] = consumer;
  if (m_Record.pending & ((1u << kSocketRead) | (1u << kSocketClose))) SignalReadNotify();
}

void CSimpleSocket::SignalReadNotify() {
  for (HANDLE event : m_ReadNotify)
    if (event) SetEvent(event);
}

void CSimpleSocket::GetEvents(SocketEventRecord* record, bool keep) {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  *record = m_Record;
  if (keep) return;
  // Copying, clearing and resetting share one hold of the event lock, so no event can slip in
  // between and lose its signal. The error words stay, so a code counts only when its pending bit
  // is set in the copy.
  m_Record.pending = 0;
  if (m_NotifyEvent) ResetEvent(m_NotifyEvent);
}

// Subclasses override this to act on an event. It mostly runs on the message thread, but Connect
// calls it on the owner's thread with both locks held.
void CSimpleSocket::OnNetworkEvent(int index, int code) { RecordEvent(index, code); }

// The index must be 0 to 5. Two events of one index before a GetEvents merge into one bit, and the
// later code wins. Close, index 5, sets bit 0x20 and also wakes the readers, so that they notice
// the end.
void CSimpleSocket::RecordEvent(int index, int code) {
  CriticalSectionLock eventLock(m_EventLock);
  const DWORD bit = 1u << index;
  m_Record.pending |= bit;
  m_Record.errors[index] = static_cast<DWORD>(code);
  if (m_NotifyEvent && (m_NotifyMask & bit)) SetEvent(m_NotifyEvent);
  if (index == kSocketRead || index == kSocketClose) SignalReadNotify();
}

void CSimpleSocket::PostReadNotice() {
  CriticalSectionLock eventLock(m_EventLock);
  // FD_READ with a zero high word reads as a read event without error. Once the window is gone,
  // nothing is posted.
  if (m_Window) PostMessageA(m_Window, kNoticeMessage, static_cast<WPARAM>(m_Handle), FD_READ);
}

void CSimpleSocket::MarkReadable() {
  CriticalSectionLock eventLock(m_EventLock);
  const DWORD bit = 1u << kSocketRead;
  m_Record.pending |= bit;
  if (m_NotifyEvent && (m_NotifyMask & bit)) SetEvent(m_NotifyEvent);
  SignalReadNotify();
}

bool CSimpleSocket::IsOpen() {
  CriticalSectionLock socketLock(m_SocketLock);
  CriticalSectionLock eventLock(m_EventLock);
  return m_Open;
}

bool CSimpleSocket::IsConnected() {
  CriticalSectionLock socketLock(m_SocketLock);
  if (!m_Open) return false;
  // Only a connected socket has a peer: one still connecting, or one whose
  // connect failed, has none.
  SOCKADDR_IN peer{};
  int length = sizeof peer;
  return getpeername(m_Handle, reinterpret_cast<SOCKADDR*>(&peer), &length) == 0;
}

// Returns once the thread has its window, or throws. On a throw m_Thread may still be set; Create
// and Attach then call Close, which joins and releases it.
void CSimpleSocket::StartMessageThread() {
  {
    CriticalSectionLock eventLock(m_EventLock);
    m_ThreadStarted = false;
    m_StartError = nullptr;
  }
  m_Closing = false;
  if (!m_StartedEvent) m_StartedEvent = CreateManualResetEvent();
  // The event is kept from one start to the next, so it is reset before the thread begins; later,
  // the reset could wipe out the new thread's signal.
  ResetEvent(m_StartedEvent);
  m_Thread = BeginThread(nullptr, 0, &CSimpleSocket::MessageThread, this, 0, nullptr);
  if (!m_Thread) ThrowThreadError();
  // Waited on events, not in sleeps: every socket of a transfer starts its
  // thread, and a sleep would add its whole length to each (it also runs on
  // the program's clock, which a test may hold still). The thread's end
  // ends the wait too, should it end without a word.
  const HANDLE started[2] = {m_StartedEvent, m_Thread};
  WaitForEvents(started, 2, false, INFINITE);
  CriticalSectionLock eventLock(m_EventLock);
  // The wait also ends when the thread does; this flag tells a report from a silent end.
  if (!m_ThreadStarted) {
    eventLock.Leave();
    ThrowThreadError();
  }
  // Taken out of the member, so that the catcher owns the error and Close does not dispose of it
  // too.
  if (CError* error = std::exchange(m_StartError, nullptr)) {
    eventLock.Leave();
    throw error;
  }
}

DWORD WINAPI CSimpleSocket::MessageThread(LPVOID socket) {
  static_cast<CSimpleSocket*>(socket)->RunMessageLoop();
  return 0;
}

// Makes, serves and destroys the window on one thread, as Windows requires: messages go to the
// thread that made a window, and only that thread may destroy it.
void CSimpleSocket::RunMessageLoop() {
  {
    // Held until the outcome is complete, so the starter, which takes this lock after its wait,
    // sees the window, flag and error together.
    CriticalSectionLock eventLock(m_EventLock);
    m_Window = CreateMessageWindow(kWindowClass, "SimpleSocket message window", this);
    if (!m_Window) {
      m_StartError = new CError("Windows error", "Unable to create window.");
      if (!m_StartError) m_StartError = &GetOutOfMemoryError();
    }
    // Means that the thread has reported, not that it succeeded; m_StartError tells of a missing
    // window.
    m_ThreadStarted = true;
    SetEvent(m_StartedEvent);
    if (!m_Window) return;
  }
  // GetMessageA returns 0 for the WM_QUIT of Close or BeginClose. m_Window is read without the
  // lock, since only this thread writes it.
  MSG msg;
  // -1 means the window is gone: no message can come for it any more.
  for (BOOL got; (got = GetMessageA(&msg, m_Window, 0, 0)) != 0 && got != -1;) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  CriticalSectionLock eventLock(m_EventLock);
  // DestroyWindow sends messages to the window procedure; with the user data cleared, they no
  // longer reach the socket.
  SetWindowLongPtrA(m_Window, GWL_USERDATA, 0);
  DestroyWindow(m_Window);
  // Cleared under the event lock, so that Close, BeginClose and PostReadNotice do not post to a
  // destroyed window.
  m_Window = nullptr;
}
