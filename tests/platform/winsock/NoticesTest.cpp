// The window notices of WSAAsyncSelect between two sockets of the test on
// 127.0.0.1: their order, their re-enabling and their end; blocking
// receives once the selection has ended.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "NoticeWindow.h"
#include "support/Polls.h"
#include "twlwin/testing_net.h"

using namespace winsocktest;

namespace {

constexpr LONG kAll = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

// Compared as a whole, so one expectation checks the socket, the event and the error together, and
// a notice for the wrong socket fails too.
struct Notice {
  SOCKET socket;
  WORD event;
  WORD error;
  bool operator==(const Notice&) const = default;
};

// GoogleTest prints a Notice through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{socket " << n.socket << " event " << n.event << " error " << n.error << "}";
}

// Holds a listening socket and a window for each test. TearDown closes the listener only: a test
// closes every other socket it opened, or the count of open sockets there is not zero.
class WinsockNotices : public testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    listener = ListenOnLoopback(&port);
    ASSERT_NE(INVALID_SOCKET, listener);
  }
  void TearDown() override {
    closesocket(listener);
    EXPECT_EQ(0u, TwlTestOpenSocketCount());
    // A closed socket must also have left the poller, which could otherwise report events for a
    // number that a later socket reuses.
    EXPECT_EQ(0u, TwlTestPollerRegistrationCount());
  }

  // Skips messages other than kNotice. Each round waits up to `ms` anew, and nullopt means that
  // one whole round brought nothing.
  std::optional<Notice> NextNotice(DWORD ms = 5000) {
    for (;;) {
      auto msg = window.Next(ms);
      if (!msg) return std::nullopt;
      if (msg->message == kNotice)
        return Notice{msg->wParam, WSAGETSELECTEVENT(msg->lParam), WSAGETSELECTERROR(msg->lParam)};
    }
  }

  // A selected client connected to the listener, and the accepted end
  // (blocking, not selected). The connect and first write notices are
  // taken.
  void Connect() {
    client = socket(AF_INET, SOCK_STREAM, 0);
    // Selecting a socket makes it non-blocking. The connect below therefore answers
    // WSAEWOULDBLOCK, and its real outcome arrives as FD_CONNECT.
    ASSERT_EQ(0, WSAAsyncSelect(client, window.Handle(), kNotice, kAll));
    SOCKADDR_IN address = Loopback(port);
    ASSERT_EQ(SOCKET_ERROR, connect(client, reinterpret_cast<SOCKADDR*>(&address), sizeof address));
    ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    EXPECT_EQ((Notice{client, FD_CONNECT, 0}), NextNotice());
    EXPECT_EQ((Notice{client, FD_WRITE, 0}), NextNotice());
    // The listener is not selected here, so this accept may block; the connect notice has already
    // shown that a connection is there to take.
    accepted = accept(listener, nullptr, nullptr);
    ASSERT_NE(INVALID_SOCKET, accepted);
  }

  NoticeWindow window;
  SOCKET listener = INVALID_SOCKET;
  SOCKET client = INVALID_SOCKET;
  SOCKET accepted = INVALID_SOCKET;
  USHORT port = 0;
};

TEST_F(WinsockNotices, ReadComesAgainWhileDataIsLeftAndCloseComesAfterTheData) {
  Connect();
  ASSERT_EQ(5, send(accepted, "hello", 5, 0));
  ASSERT_EQ((Notice{client, FD_READ, 0}), NextNotice());
  char buffer[8] = {};
  // The peek does not consume the two bytes, but it counts as a receive and so enables the next
  // read notice.
  ASSERT_EQ(2, recv(client, buffer, 2, MSG_PEEK));
  EXPECT_EQ((Notice{client, FD_READ, 0}), NextNotice()) << "a peek leaves the data: read again";
  ASSERT_EQ(2, recv(client, buffer, 2, 0));
  EXPECT_EQ((Notice{client, FD_READ, 0}), NextNotice()) << "three bytes left";
  // Of five bytes two were consumed, the peeked ones being read again by the second call, so "llo"
  // is left.
  ASSERT_EQ(3, recv(client, buffer, sizeof buffer, 0));
  EXPECT_EQ("llo", std::string(buffer, 3));
  EXPECT_TRUE(window.Quiet(100)) << "nothing left, no notice";

  ASSERT_EQ(3, send(accepted, "end", 3, 0));
  ASSERT_EQ(0, closesocket(accepted));
  EXPECT_EQ((Notice{client, FD_READ, 0}), NextNotice());
  // FD_CLOSE is posted although the three bytes are still unread. A program that closes its socket
  // on this notice without reading on would lose them.
  EXPECT_EQ((Notice{client, FD_CLOSE, 0}), NextNotice());
  EXPECT_EQ(3, recv(client, buffer, sizeof buffer, 0)) << "the data before the close is still there";
  // Zero is the orderly end of the stream, as opposed to SOCKET_ERROR.
  EXPECT_EQ(0, recv(client, buffer, sizeof buffer, 0));
  EXPECT_TRUE(window.Quiet(100)) << "the close comes once";
  closesocket(client);
}

// While a read notice waits for its recv, arriving data is no news to the
// poller, but the peer's close is; after a recv that read everything the
// next data is news again.
TEST_F(WinsockNotices, EdgesWhileAReadNoticeWaitsForItsRecvAreNotLost) {
  Connect();
  ASSERT_EQ(1, send(accepted, "a", 1, 0));
  ASSERT_EQ((Notice{client, FD_READ, 0}), NextNotice());
  ASSERT_EQ(1, send(accepted, "b", 1, 0));
  EXPECT_TRUE(window.Quiet(100)) << "one read notice until a recv";
  char buffer[8] = {};
  // One receive takes both "a" and "b", although only the first brought a notice.
  ASSERT_EQ(2, recv(client, buffer, sizeof buffer, 0));
  EXPECT_TRUE(window.Quiet(100)) << "everything read: no notice";

  ASSERT_EQ(1, send(accepted, "c", 1, 0));
  EXPECT_EQ((Notice{client, FD_READ, 0}), NextNotice()) << "data after a recv that read everything";
  // "c" is still unread and its notice is used up, so "d" brings none; the next message has to be
  // the close.
  ASSERT_EQ(1, send(accepted, "d", 1, 0));
  ASSERT_EQ(0, closesocket(accepted));
  EXPECT_EQ((Notice{client, FD_CLOSE, 0}), NextNotice()) << "the peer closed while the read notice waited";
  ASSERT_EQ(2, recv(client, buffer, sizeof buffer, 0));
  EXPECT_EQ("cd", std::string(buffer, 2));
  EXPECT_EQ(0, recv(client, buffer, sizeof buffer, 0));
  EXPECT_TRUE(window.Quiet(100)) << "nothing after the close";
  closesocket(client);
}

TEST_F(WinsockNotices, AcceptComesAgainAfterEachAccept) {
  ASSERT_EQ(0, WSAAsyncSelect(listener, window.Handle(), kNotice, kAll));
  SOCKET first = socket(AF_INET, SOCK_STREAM, 0), second = socket(AF_INET, SOCK_STREAM, 0);
  SOCKADDR_IN address = Loopback(port);
  // These two sockets are not selected, so each connect blocks until it succeeds. Both connections
  // are then queued at the listener before the first accept.
  ASSERT_EQ(0, connect(first, reinterpret_cast<SOCKADDR*>(&address), sizeof address));
  ASSERT_EQ(0, connect(second, reinterpret_cast<SOCKADDR*>(&address), sizeof address));
  EXPECT_EQ((Notice{listener, FD_ACCEPT, 0}), NextNotice());
  SOCKADDR_IN peer{};
  int length = sizeof peer;
  SOCKET one = accept(listener, reinterpret_cast<SOCKADDR*>(&peer), &length);
  ASSERT_NE(INVALID_SOCKET, one);
  EXPECT_EQ(16, length);
  EXPECT_EQ(inet_addr("127.0.0.1"), peer.sin_addr.S_un.S_addr);
  // The accept enabled the notice again, and because the queue was not empty it is posted at once
  // rather than at the next arrival.
  EXPECT_EQ((Notice{listener, FD_ACCEPT, 0}), NextNotice()) << "a second connection waits";
  SOCKET two = accept(listener, nullptr, nullptr);
  ASSERT_NE(INVALID_SOCKET, two);
  EXPECT_TRUE(window.Quiet(100));
  EXPECT_EQ(INVALID_SOCKET, accept(listener, nullptr, nullptr));
  EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError()) << "a selected socket does not block";
  for (SOCKET s : {first, second, one, two}) closesocket(s);
}

TEST_F(WinsockNotices, WriteComesAfterABlockedSendOnceSpaceFrees) {
  Connect();
  std::string chunk(65536, 'x');
  size_t sent = 0;
  // Fills the buffers of both ends, as nobody reads yet. The bound of 10000 rounds, about 655 MB,
  // only keeps the loop finite; reaching it fails the check below.
  for (int i = 0; i < 10000; ++i) {
    const int n = send(client, chunk.data(), static_cast<int>(chunk.size()), 0);
    if (n == SOCKET_ERROR) break;
    // A send may take less than the chunk, so what counts is the number returned.
    sent += static_cast<size_t>(n);
  }
  ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  EXPECT_TRUE(window.Quiet(100)) << "no room yet";
  char buffer[65536];
  size_t received = 0;
  // The accepted end blocks, so the loop asks for no more than was sent: one receive beyond that
  // would hang the test.
  while (received < sent) {
    const int n = recv(accepted, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    received += static_cast<size_t>(n);
  }
  // The send that failed with WSAEWOULDBLOCK enabled this notice; the sends that succeeded brought
  // none.
  EXPECT_EQ((Notice{client, FD_WRITE, 0}), NextNotice());
  closesocket(client);
  closesocket(accepted);
}

TEST_F(WinsockNotices, NoNoticesAfterMaskZeroOrClose) {
  Connect();
  // Mask 0 ends the selection, so the message number 0 is never used.
  ASSERT_EQ(0, WSAAsyncSelect(client, window.Handle(), 0, 0));
  EXPECT_EQ(0u, TwlTestPollerRegistrationCount());
  ASSERT_EQ(4, send(accepted, "data", 4, 0));
  EXPECT_TRUE(window.Quiet(100)) << "mask 0";
  ASSERT_EQ(0, closesocket(client));
  // The handle is checked before the empty buffer matters, so this asks only whether the number is
  // still a socket.
  EXPECT_EQ(SOCKET_ERROR, recv(client, nullptr, 0, 0));
  EXPECT_EQ(WSAENOTSOCK, WSAGetLastError()) << "a closed handle is no socket any more";

  // The next socket likely gets the same number: it hears only its own.
  SOCKET next = socket(AF_INET, SOCK_STREAM, 0);
  // With FD_CONNECT alone in the mask, the write notice that otherwise follows a connect must stay
  // away too.
  ASSERT_EQ(0, WSAAsyncSelect(next, window.Handle(), kNotice, FD_CONNECT));
  ASSERT_EQ(0, closesocket(accepted));
  SOCKADDR_IN address = Loopback(port);
  ASSERT_EQ(SOCKET_ERROR, connect(next, reinterpret_cast<SOCKADDR*>(&address), sizeof address));
  ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
  EXPECT_EQ((Notice{next, FD_CONNECT, 0}), NextNotice());
  EXPECT_TRUE(window.Quiet(100));
  // Takes the connection that `next` left in the listener's queue, so that its other end can be
  // closed as well.
  SOCKET third = accept(listener, nullptr, nullptr);
  closesocket(third);
  closesocket(next);
}

// A thread's state letter in /proc ('S' while it sleeps in a call).
char ThreadState(long thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The thread's name stands in parentheses and may itself contain spaces or ")". Searching from
  // the end finds the right one: in "7 (a) b) S 1" the state is two places after the last ")". A
  // file that cannot be read gives '?'.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

TEST_F(WinsockNotices, BlockingReadsOnceTheSelectionHasEnded) {
  Connect();
  ULONG value = 0;
  EXPECT_EQ(SOCKET_ERROR, ioctlsocket(client, FIONBIO, &value)) << "selected: never blocking";
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  EXPECT_EQ(SOCKET_ERROR, ioctlsocket(client, 0x1234, &value));
  EXPECT_EQ(WSAEINVAL, WSAGetLastError());
  ASSERT_EQ(0, WSAAsyncSelect(client, window.Handle(), 0, 0));
  // Ending the selection leaves the socket non-blocking; only this call makes it block again,
  // which is why it was refused while the selection lasted.
  ASSERT_EQ(0, ioctlsocket(client, FIONBIO, &value));

  ASSERT_EQ(5, send(accepted, "hello", 5, 0));
  ULONG waiting = 0;
  // The bytes may arrive a little after the send returns. An error also ends the polling, and the
  // call repeated below then reports it.
  twltest::PollUntil([&] { return ioctlsocket(client, FIONREAD, &waiting) != 0 || waiting >= 5; },
                     std::chrono::seconds(5), std::chrono::milliseconds(1));
  ASSERT_EQ(0, ioctlsocket(client, FIONREAD, &waiting));
  EXPECT_EQ(5u, waiting);
  char buffer[16];
  EXPECT_EQ(5, recv(client, buffer, sizeof buffer, 0));

  // A blocking receive waits for the data, and a shutdown of the socket
  // from another thread ends it.
  std::atomic<long> reader{0};
  // -2 is no result of recv, which gives a count, 0 or SOCKET_ERROR (-1), so it marks a call that
  // has not returned.
  std::atomic<int> got{-2};
  std::thread waiter([&] {
    reader = static_cast<long>(syscall(SYS_gettid));
    got = recv(client, buffer, sizeof buffer, 0);
  });
  // Waits until the thread has stored its number and then sleeps, so that the shutdown meets a
  // receive already waiting and not one still to start.
  twltest::PollUntil([&] { return reader != 0 && ThreadState(reader) == 'S'; }, std::chrono::seconds(5),
                     std::chrono::milliseconds(1));
  EXPECT_EQ(-2, got) << "still waiting for data";
  ASSERT_EQ(0, shutdown(client, SD_BOTH));
  // Joined before `got` is read for good, and before the buffer and the atomics that the thread
  // uses by reference go out of scope.
  waiter.join();
  EXPECT_EQ(0, got) << "ended by the shutdown, not failed as a non-blocking receive";
  EXPECT_TRUE(window.Quiet(100)) << "no notices without a selection";
  closesocket(client);
  closesocket(accepted);
}

TEST_F(WinsockNotices, RefusedConnectIsOneConnectNotice) {
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  closesocket(listener);
  // A fresh, unbound socket takes the listener's place so that TearDown has a handle to close.
  listener = socket(AF_INET, SOCK_STREAM, 0);  // the port is closed now
  ASSERT_EQ(0, WSAAsyncSelect(probe, window.Handle(), kNotice, kAll));
  SOCKADDR_IN address = Loopback(port);
  // The refusal may be known within the call or only later; in the first case the call itself
  // reports it, in the second the notice does.
  if (connect(probe, reinterpret_cast<SOCKADDR*>(&address), sizeof address) == SOCKET_ERROR &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
  } else {
    EXPECT_EQ((Notice{probe, FD_CONNECT, WSAECONNREFUSED}), NextNotice());
  }
  EXPECT_TRUE(window.Quiet(100)) << "no write or close after a failed connect";
  closesocket(probe);
}

TEST_F(WinsockNotices, SendToAGonePeerFailsWithoutSignal) {
  Connect();
  ASSERT_EQ(0, closesocket(accepted));
  std::string chunk(4096, 'y');
  int error = 0;
  // The first sends can succeed, because the peer's reset arrives only in answer to data. The loop
  // goes on until an error other than a full buffer appears and keeps that one.
  twltest::PollUntil(
      [&] {
        if (send(client, chunk.data(), static_cast<int>(chunk.size()), 0) == SOCKET_ERROR &&
            WSAGetLastError() != WSAEWOULDBLOCK)
          error = WSAGetLastError();
        return error != 0;
      },
      std::chrono::seconds(10), std::chrono::milliseconds(0));
  // On Linux a send to a broken connection raises SIGPIPE by default, which would end the whole
  // test program.
  EXPECT_EQ(WSAECONNRESET, error) << "and the process is still here: no SIGPIPE";
  closesocket(client);
}

// A peer that greets as soon as it accepts: its bytes can arrive between the
// connect call and the layer's first look at the socket. The hook makes
// that happen every time; the read notice must still come.
TEST_F(WinsockNotices, DataSentBeforeConnectReturnsStillBringsRead) {
  // The hook is a plain function pointer, so its lambda cannot capture; the sockets reach it
  // through the context pointer.
  struct Gap {
    SOCKET listener;
    SOCKET accepted = INVALID_SOCKET;
  } gap{listener};
  TwlTestSetConnectStartedHook(
      [](void* context) {
        auto* g = static_cast<Gap*>(context);
        g->accepted = accept(g->listener, nullptr, nullptr);
        if (g->accepted != INVALID_SOCKET) send(g->accepted, "220\r\n", 5, 0);
        Sleep(200);  // time for the poller to take the edges first
      },
      &gap);
  client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(0, WSAAsyncSelect(client, window.Handle(), kNotice, kAll));
  SOCKADDR_IN address = Loopback(port);
  connect(client, reinterpret_cast<SOCKADDR*>(&address), sizeof address);
  // Taken out before anything can end the test early: the hook points to the local `gap`.
  TwlTestSetConnectStartedHook(nullptr, nullptr);
  ASSERT_NE(INVALID_SOCKET, gap.accepted);
  bool read = false;
  // Passes over the connect and write notices, whose order is not at issue here. It ends without a
  // read only when a whole wait brings nothing.
  while (auto notice = NextNotice()) {
    if (notice->event == FD_READ) {
      read = true;
      break;
    }
  }
  EXPECT_TRUE(read);
  closesocket(gap.accepted);
  closesocket(client);
}

}  // namespace
