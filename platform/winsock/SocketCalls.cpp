// The socket calls of <winsock.h> over the system's TCP sockets. Only
// sockets the layer handed out are accepted; any other number fails with
// WSAENOTSOCK, so a stale handle never reaches another library's
// descriptor. Sends never raise SIGPIPE.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Notices.h"
#include "SocketTable.h"
#include "TestHooks.h"
#include "WinsockStartup.h"
#include "WsaErrors.h"
#include "twlwin/api.h"
#include "twlwin/errors.h"

using namespace twl::winsock;

namespace {

using Guard = std::lock_guard<std::mutex>;

constexpr uintptr_t kInvalidSocket = ~static_cast<uintptr_t>(0);
constexpr int kAddressLength = 16;  // a Winsock IPv4 address

// Whether the layer handed the socket out; and, where asked, whether it
// has notices at this moment.
bool IsKnown(uintptr_t s, bool* hasNotices = nullptr) {
  // Handles are pointer-sized while descriptors are ints, so a large value is refused before the
  // cast could turn it into another socket's number: 0x100000005 would otherwise be looked up as
  // 5. kInvalidSocket fails here too.
  if (s > 0x7FFFFFFF) return false;
  Guard guard(Sockets().Lock());
  const SocketEntry* entry = Sockets().FindLocked(static_cast<int>(s));
  // Written only for a known socket, and only a snapshot: the lock is released on return, so
  // callers look the entry up again before they change it.
  if (entry && hasNotices) *hasNotices = entry->polled;
  return entry != nullptr;
}

// Checks the start-up and the handle; sets the error and answers false.
bool Usable(uintptr_t s, bool* hasNotices = nullptr) {
  // FailWith sets the error, and the comma operator drops its -1 so that the function answers
  // false. The start-up comes first, so before WSAStartup even a bad handle gives 10093.
  if (!WinsockStarted()) return FailWith(10093), false;
  if (!IsKnown(s, hasNotices)) return FailWith(10038), false;
  return true;
}

// A Winsock IPv4 address (family as a little-endian short, then port and
// address in network order) as the system's; false for another family or
// a length short of 16 bytes.
bool ReadAddress(const void* address, int length, sockaddr_in& out) {
  if (!address || length < kAddressLength) return FailWith(10014), false;
  const auto* bytes = static_cast<const unsigned char*>(address);
  // Built from single bytes, so neither alignment nor byte order of the host matters: bytes 2 and
  // 0 give 2, AF_INET. Port and address are copied unswapped below because both layouts keep them
  // in network order.
  const int family = bytes[0] | (bytes[1] << 8);
  if (family != AF_INET) return FailWith(10047), false;
  out = sockaddr_in{};
  out.sin_family = AF_INET;
  std::memcpy(&out.sin_port, bytes + 2, 2);
  std::memcpy(&out.sin_addr, bytes + 4, 4);
  return true;
}

// Without an address or a length pointer it writes nothing and still answers true, which lets an
// accept without a peer address succeed. A short buffer fails with 10014 before a byte of it is
// touched.
bool WriteAddress(const sockaddr_in& in, void* address, int* length) {
  if (!address || !length) return true;
  if (*length < kAddressLength) return FailWith(10014), false;
  auto* bytes = static_cast<unsigned char*>(address);
  std::memset(bytes, 0, kAddressLength);
  bytes[0] = AF_INET;
  std::memcpy(bytes + 2, &in.sin_port, 2);
  std::memcpy(bytes + 4, &in.sin_addr, 4);
  *length = kAddressLength;
  return true;
}

int Fd(uintptr_t s) { return static_cast<int>(s); }

// The count a read with TCP_INQ reports counts the end of the stream as a
// byte once the peer has closed: one byte left may be no data at all.
DataLeft DataLeftFrom(int reported) {
  // A report of 0 gives kNone, 1 gives kUnknown and 500 gives kSome.
  if (reported == 0) return DataLeft::kNone;
  return reported > 1 ? DataLeft::kSome : DataLeft::kUnknown;
}

// One read of a socket with notices, and what it learned of the data left
// behind it. A read that found nothing leaves nothing behind: data that
// comes later wakes the poller.
ssize_t ReceiveOnce(int fd, char* buffer, size_t length, int flags, DataLeft& left) {
  iovec part{buffer, length};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t count;
  do {
    count = ::recvmsg(fd, &message, flags);
  } while (count < 0 && errno == EINTR);
  // kUnknown is the starting answer. It stands when the read fails for another reason than an
  // empty socket, or when no TCP_CM_INQ message comes with the data.
  left = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? DataLeft::kNone : DataLeft::kUnknown;
  if (count < 0) return count;
  for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
    if (item->cmsg_level != IPPROTO_TCP || item->cmsg_type != TCP_CM_INQ || item->cmsg_len < CMSG_LEN(sizeof(int)))
      continue;
    int reported = 0;
    std::memcpy(&reported, CMSG_DATA(item), sizeof reported);
    left = DataLeftFrom(reported);
  }
  return count;
}

}  // namespace

TWLAPI uintptr_t TwlWsSocket(int family, int type, int protocol) {
  if (!WinsockStarted()) return FailWith(10093), kInvalidSocket;
  if (family != AF_INET) return FailWith(10047), kInvalidSocket;
  if (type != SOCK_STREAM) return FailWith(10044), kInvalidSocket;
  if (protocol != 0 && protocol != IPPROTO_TCP) return FailWith(10043), kInvalidSocket;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return FailWith(WsaCodeFromErrno(errno)), kInvalidSocket;
  Guard guard(Sockets().Lock());
  Sockets().AddLocked(fd);
  return static_cast<uintptr_t>(fd);
}

TWLAPI int closesocket(uintptr_t s) {
  if (!Usable(s)) return -1;
  Guard guard(Sockets().Lock());
  // Usable let go of the lock, so another thread may have closed the socket since; this second
  // look-up decides. The lock is then kept through close, so a new socket that gets the freed
  // number cannot enter the table before this call is done.
  SocketEntry* entry = Sockets().FindLocked(Fd(s));
  if (!entry) return FailWith(10038);
  StopNotices(Fd(s), *entry);
  Sockets().RemoveLocked(Fd(s));
  ::close(Fd(s));
  return 0;
}

TWLAPI int WSAAsyncSelect(uintptr_t s, HWND window, UINT message, LONG events) {
  if (!Usable(s)) return -1;
  Guard guard(Sockets().Lock());
  SocketEntry* entry = Sockets().FindLocked(Fd(s));
  if (!entry) return FailWith(10038);
  // The socket is made non-blocking before the selection is stored, so when fcntl fails the
  // earlier selection stays as it was. This happens for an events value of 0 too; the caller has
  // to ask ioctlsocket for blocking mode afterwards.
  const int flags = fcntl(Fd(s), F_GETFL);
  if (flags < 0 || fcntl(Fd(s), F_SETFL, flags | O_NONBLOCK) < 0) return FailWith(WsaCodeFromErrno(errno));
  entry->window = window;
  entry->message = message;
  entry->events = events;
  ApplySelection(Fd(s), *entry);
  return 0;
}

TWLAPI int ioctlsocket(uintptr_t s, LONG command, ULONG* argument) {
  if (!Usable(s)) return -1;
  if (!argument) return FailWith(10014);
  if (command == FIONREAD) {
    int count = 0;
    if (::ioctl(Fd(s), FIONREAD, &count) != 0) return FailWith(WsaCodeFromErrno(errno));
    *argument = static_cast<ULONG>(count);
    return 0;
  }
  if (command != FIONBIO) return FailWith(10022);
  Guard guard(Sockets().Lock());
  SocketEntry* entry = Sockets().FindLocked(Fd(s));
  if (!entry) return FailWith(10038);
  // Notices are promised for a non-blocking socket only.
  if (!*argument && entry->events && entry->window) return FailWith(10022);
  const int flags = fcntl(Fd(s), F_GETFL);
  // Only the O_NONBLOCK bit changes. A failed F_GETFL makes this value meaningless, but the next
  // line tests flags before it uses it.
  const int wanted = *argument ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
  if (flags < 0 || fcntl(Fd(s), F_SETFL, wanted) < 0) return FailWith(WsaCodeFromErrno(errno));
  return 0;
}

TWLAPI int TwlWsConnect(uintptr_t s, const void* address, int length) {
  if (!Usable(s)) return -1;
  sockaddr_in target;
  if (!ReadAddress(address, length, target)) return -1;
  int result;
  do {
    result = ::connect(Fd(s), reinterpret_cast<const sockaddr*>(&target), sizeof target);
  } while (result != 0 && errno == EINTR);
  // Saved at once, because the hook and the table calls that follow may change errno.
  const int error = result == 0 ? 0 : errno;
  // No lock is held here or during the connect, so another thread may close the socket in the
  // meantime; the entry below can therefore be null.
  RunConnectStartedHook();
  Guard guard(Sockets().Lock());
  SocketEntry* entry = Sockets().FindLocked(Fd(s));
  // A connect still under way is passed on as false and one already complete as true; other
  // failures leave the entry alone. The caller of a connect under way still gets -1, with 10035.
  if (entry && (result == 0 || error == EINPROGRESS)) AfterConnect(Fd(s), *entry, result == 0);
  return result == 0 ? 0 : FailWith(WsaCodeFromErrno(error));
}

TWLAPI int TwlWsBind(uintptr_t s, const void* address, int length) {
  if (!Usable(s)) return -1;
  sockaddr_in local;
  if (!ReadAddress(address, length, local)) return -1;
  if (::bind(Fd(s), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    return FailWith(WsaCodeFromErrno(errno));
  return 0;
}

TWLAPI int TwlWsListen(uintptr_t s, int backlog) {
  if (!Usable(s)) return -1;
  if (::listen(Fd(s), backlog) != 0) return FailWith(WsaCodeFromErrno(errno));
  Guard guard(Sockets().Lock());
  if (SocketEntry* entry = Sockets().FindLocked(Fd(s))) {
    entry->listening = true;
    // The poller already has the socket when its selection was made before this call, so the
    // accept step runs now that the entry is marked as listening.
    if (entry->polled) AfterAccept(Fd(s), *entry);
  }
  return 0;
}

TWLAPI uintptr_t TwlWsAccept(uintptr_t s, void* address, int* length) {
  if (!Usable(s)) return kInvalidSocket;
  // Checked before accept4, so that a bad buffer does not cost a connection already taken from the
  // queue.
  if (address && (!length || *length < kAddressLength)) return FailWith(10014), kInvalidSocket;
  sockaddr_in peer{};
  socklen_t peerLength = sizeof peer;
  int fd;
  do {
    fd = ::accept4(Fd(s), reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  const int error = errno;
  Guard guard(Sockets().Lock());
  // Runs after a failed accept as well as a successful one. The entry is looked up only now, since
  // a blocking accept waits without the lock.
  if (SocketEntry* entry = Sockets().FindLocked(Fd(s))) AfterAccept(Fd(s), *entry);
  if (fd < 0) return FailWith(WsaCodeFromErrno(error)), kInvalidSocket;
  Sockets().AddLocked(fd).connected = true;
  WriteAddress(peer, address, length);
  return static_cast<uintptr_t>(fd);
}

TWLAPI int TwlWsRecv(uintptr_t s, char* buffer, int length, int flags) {
  bool hasNotices = false;
  if (!Usable(s, &hasNotices)) return -1;
  if (flags & ~MSG_PEEK) return FailWith(10045);
  if (length < 0 || (length > 0 && !buffer)) return FailWith(10014);
  DataLeft left = DataLeft::kUnknown;
  ssize_t count;
  // The read runs without the lock, so a blocking one does not hold up the other sockets. Only a
  // socket that was polled at the check above takes the path that learns what is left; the plain
  // path leaves kUnknown.
  if (hasNotices) {
    count = ReceiveOnce(Fd(s), buffer, static_cast<size_t>(length), flags & MSG_PEEK, left);
  } else {
    do {
      count = ::recv(Fd(s), buffer, static_cast<size_t>(length), flags & MSG_PEEK);
    } while (count < 0 && errno == EINTR);
  }
  const int error = errno;
  {
    Guard guard(Sockets().Lock());
    // Data, end of stream and failure all pass through here, and errno was copied before because
    // this step may change it.
    if (SocketEntry* entry = Sockets().FindLocked(Fd(s))) AfterReceive(Fd(s), *entry, left);
  }
  if (count < 0) return FailWith(WsaCodeFromErrno(error));
  return static_cast<int>(count);
}

TWLAPI int TwlWsSend(uintptr_t s, const char* buffer, int length, int flags) {
  if (!Usable(s)) return -1;
  if (flags != 0) return FailWith(10045);
  if (length < 0 || (length > 0 && !buffer)) return FailWith(10014);
  ssize_t count;
  do {
    count = ::send(Fd(s), buffer, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (count < 0 && errno == EINTR);
  // A success needs no lock. The count may be smaller than the length, and sending the rest is up
  // to the caller.
  if (count >= 0) return static_cast<int>(count);
  const int error = errno;
  Guard guard(Sockets().Lock());
  SocketEntry* entry = Sockets().FindLocked(Fd(s));
  if (entry && (error == EAGAIN || error == EWOULDBLOCK)) AfterBlockedSend(Fd(s), *entry);
  // Sending after our own shutdown is WSAESHUTDOWN; after the peer's end
  // the connection was reset.
  if (entry && error == EPIPE && entry->sendShutDown) return FailWith(10058);
  return FailWith(WsaCodeFromErrno(error));
}

TWLAPI int TwlWsShutdown(uintptr_t s, int how) {
  if (!Usable(s)) return -1;
  static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) return FailWith(10022);
  if (::shutdown(Fd(s), kHow[how]) != 0) return FailWith(WsaCodeFromErrno(errno));
  Guard guard(Sockets().Lock());
  // Values 1 and 2 end sending, 0 ends only receiving. TwlWsSend reads the flag on EPIPE to choose
  // 10058 over 10054.
  if (SocketEntry* entry = Sockets().FindLocked(Fd(s)); entry && how != 0) entry->sendShutDown = true;
  return 0;
}

namespace {

// getsockname and getpeername: the address as Winsock hands it out.
template <class Query>
int SocketAddressOf(uintptr_t s, void* address, int* length, Query query) {
  if (!Usable(s)) return -1;
  if (!address || !length) return FailWith(10014);
  // The query fills a local address, so the caller's buffer changes only once both the query and
  // the length check have succeeded.
  sockaddr_in found{};
  socklen_t foundLength = sizeof found;
  if (query(Fd(s), reinterpret_cast<sockaddr*>(&found), &foundLength) != 0) return FailWith(WsaCodeFromErrno(errno));
  return WriteAddress(found, address, length) ? 0 : -1;
}

}  // namespace

TWLAPI int TwlWsGetSockName(uintptr_t s, void* address, int* length) {
  return SocketAddressOf(s, address, length, &::getsockname);
}

TWLAPI int TwlWsGetPeerName(uintptr_t s, void* address, int* length) {
  return SocketAddressOf(s, address, length, &::getpeername);
}
