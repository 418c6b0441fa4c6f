// CSimpleSocket and CBufferedSocket against python3 peers and each other on
// 127.0.0.1: the event record, the owner's event, failures as recorded
// codes or thrown socket errors; the message windows' class.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "plugins/netvarra/sockets/BufferedSocket.h"
#include "plugins/netvarra/sockets/MessageWindowClass.h"
#include "plugins/netvarra/sockets/SocketError.h"
#include "support/LoopbackPeer.h"
#include "support/Polls.h"

namespace {

constexpr DWORD kRead = 1u << kSocketRead, kWrite = 1u << kSocketWrite, kAccept = 1u << kSocketAccept,
                kConnect = 1u << kSocketConnect, kClose = 1u << kSocketClose;

class SimpleSocketTest : public nettest::NetTest {
 protected:
  // Waits until the record holds all of `bits`, collecting them across
  // notifications; the record as last read.
  SocketEventRecord AwaitEvents(CSimpleSocket& socket, DWORD bits) {
    SocketEventRecord record{}, seen{};
    for (int i = 0; i < 100 && (seen.pending & bits) != bits; ++i) {
      if (!nettest::Signalled(event, 100)) continue;
      socket.GetEvents(&record, false);
      for (int index = 0; index < 6; ++index)
        if (record.pending & (1u << index)) seen.errors[index] = record.errors[index];
      seen.pending |= record.pending;
    }
    EXPECT_EQ(bits, seen.pending & bits);
    return seen;
  }

  // Makes `listener` listen on a free loopback port; that port's address.
  static SOCKADDR_IN ListenOnLoopback(CSimpleSocket& listener) {
    listener.Create(AF_INET, SOCK_STREAM, 0);
    const SOCKADDR_IN any = nettest::LoopbackAddress(0);
    listener.Bind(reinterpret_cast<const SOCKADDR*>(&any), sizeof any);
    listener.Listen(5);
    SOCKADDR_IN bound{};
    int length = sizeof bound;
    getsockname(listener.GetHandle(), reinterpret_cast<SOCKADDR*>(&bound), &length);
    return bound;
  }
};

// BeginClose ends the message thread without waiting for it: the thread
// goes while the socket is still open, no notice comes after it, and the
// Close that follows finds the thread gone.
TEST_F(SimpleSocketTest, BeginCloseEndsTheMessageThreadWithoutWaiting) {
  twltest::LoopbackPeer peer({"script"});
  ASSERT_NE(0, peer.Port());
  CSimpleSocket socket;
  socket.ConnectByName("peer.example", static_cast<USHORT>(peer.Port()));
  socket.SetNotify(event, kRead | kConnect | kClose);
  AwaitEvents(socket, kConnect);
  ASSERT_EQ(2, GetLiveThreadCount()) << "the socket's message thread runs";
  socket.BeginClose();
  EXPECT_TRUE(nettest::Eventually([] { return GetLiveThreadCount() == 1; })) << "the thread ended by itself";
  EXPECT_TRUE(socket.IsOpen());
  ASSERT_EQ("sent", peer.Command("send 706f6e67"));
  ASSERT_EQ("closed", peer.Command("close"));
  EXPECT_FALSE(nettest::Signalled(event, 200)) << "no notice after BeginClose";
  socket.Close();
  EXPECT_FALSE(socket.IsOpen());
}

TEST_F(SimpleSocketTest, EventsReachTheRecordAndTheOwnersEvent) {
  twltest::LoopbackPeer peer({"script"});
  ASSERT_NE(0, peer.Port());
  CSimpleSocket socket;
  socket.ConnectByName("peer.example", static_cast<USHORT>(peer.Port()));
  socket.SetNotify(event, kRead | kWrite | kConnect | kClose);
  EXPECT_EQ(DWORD{TWL_LOOKUP_BY_NAME}, TwlTestLastLookupKind());
  SocketEventRecord record = AwaitEvents(socket, kConnect);
  EXPECT_EQ(0u, record.errors[kSocketConnect]);

  EXPECT_EQ(4u, socket.Send("ping", 4, 0));
  EXPECT_EQ("70696e67", peer.Command("recv 4"));
  ASSERT_EQ("sent", peer.Command("send 706f6e67"));
  AwaitEvents(socket, kRead);
  char buffer[8] = {};
  EXPECT_EQ(4u, socket.Receive(buffer, sizeof buffer, 0));
  EXPECT_EQ("pong", std::string(buffer, 4));
  EXPECT_EQ(0u, socket.Receive(buffer, sizeof buffer, 0)) << "nothing waits: 0, no error";

  // Kept events stay pending and keep the owner's event set.
  ASSERT_EQ("closed", peer.Command("close"));
  ASSERT_TRUE(nettest::Signalled(event));
  socket.GetEvents(&record, true);
  EXPECT_TRUE(record.pending & kClose);
  EXPECT_TRUE(nettest::Signalled(event, 0));
  socket.GetEvents(&record, false);
  EXPECT_TRUE(record.pending & kClose);
  EXPECT_EQ(0u, record.errors[kSocketClose]);
  EXPECT_FALSE(nettest::Signalled(event, 0)) << "read without keeping: the event is reset";
  socket.GetEvents(&record, false);
  EXPECT_EQ(0u, record.pending);
  EXPECT_EQ(0u, socket.Receive(buffer, sizeof buffer, 0));
  socket.Close();
  EXPECT_FALSE(socket.IsOpen());
}

TEST_F(SimpleSocketTest, FailuresOfTheConnection) {
  {
    // A reset by the peer is the close event's code.
    twltest::LoopbackPeer peer({"reset"});
    CSimpleSocket socket;
    socket.ConnectByName("127.0.0.1", static_cast<USHORT>(peer.Port()));
    socket.SetNotify(event, kClose);
    EXPECT_EQ(DWORD{TWL_LOOKUP_BY_ADDRESS}, TwlTestLastLookupKind());
    EXPECT_EQ(DWORD{WSAECONNRESET}, AwaitEvents(socket, kClose).errors[kSocketClose]);
  }
  {
    // A refused connect is the connect event's code (or thrown at once).
    CSimpleSocket probe;
    const SOCKADDR_IN bound = ListenOnLoopback(probe);
    probe.Close();  // the port is closed now
    CSimpleSocket socket;
    socket.Create(AF_INET, SOCK_STREAM, 0);
    socket.SetNotify(event, kConnect);
    try {
      socket.Connect(reinterpret_cast<const SOCKADDR*>(&bound), sizeof bound);
      EXPECT_EQ(DWORD{WSAECONNREFUSED}, AwaitEvents(socket, kConnect).errors[kSocketConnect]);
    } catch (CError* error) {
      ASSERT_TRUE(IsKindOf<CSocketError>(error));
      EXPECT_EQ(WSAECONNREFUSED, static_cast<CSocketError*>(error)->GetCode());
      DisposeError(error);
    }
  }
  {
    // A name that cannot be found is thrown, and the socket stays closed.
    CSimpleSocket socket;
    try {
      socket.ConnectByName("fail.example", 21);
      ADD_FAILURE() << "no error";
    } catch (CError* error) {
      EXPECT_STREQ("Socket error", error->GetCaption().c_str());
      EXPECT_STREQ("Unable to resolve host name.", error->GetText().c_str());
      DisposeError(error);
    }
    EXPECT_FALSE(socket.IsOpen());
  }
}

// IsConnected tells a made connection apart from one under way or
// refused, so that an owner may send before the connect notice comes.
TEST_F(SimpleSocketTest, IsConnectedOnlyOnceTheConnectionIsMade) {
  CSimpleSocket listener;
  const SOCKADDR_IN open = ListenOnLoopback(listener);
  SOCKADDR_IN closed{};
  {
    CSimpleSocket probe;
    closed = ListenOnLoopback(probe);
  }  // nothing listens on that port now

  CSimpleSocket never;
  EXPECT_FALSE(never.IsConnected()) << "no socket yet";
  never.Create(AF_INET, SOCK_STREAM, 0);
  EXPECT_FALSE(never.IsConnected()) << "not connected yet";

  CSimpleSocket socket;
  socket.Create(AF_INET, SOCK_STREAM, 0);
  socket.SetNotify(event, kConnect);
  socket.Connect(reinterpret_cast<const SOCKADDR*>(&open), sizeof open);
  EXPECT_EQ(0u, AwaitEvents(socket, kConnect).errors[kSocketConnect]);
  EXPECT_TRUE(socket.IsConnected()) << "the connect event has come";
  socket.Close();
  EXPECT_FALSE(socket.IsConnected()) << "closed";

  CSimpleSocket refused;
  refused.Create(AF_INET, SOCK_STREAM, 0);
  refused.SetNotify(event, kConnect);
  try {
    refused.Connect(reinterpret_cast<const SOCKADDR*>(&closed), sizeof closed);
    EXPECT_EQ(DWORD{WSAECONNREFUSED}, AwaitEvents(refused, kConnect).errors[kSocketConnect]);
  } catch (CError* error) {
    DisposeError(error);
  }
  EXPECT_FALSE(refused.IsConnected()) << "refused";
}

// True while the thread `tid` of this process waits in the system call
// `number` (as /proc tells it).
bool WaitsInSystemCall(pid_t tid, long number) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long current = -1;
  return (file >> current) && current == number;
}

// A signal handler that holds the thread it interrupts until released: a
// receive taken out of the network for as long as a test needs.
sem_t g_ReleaseHeldThread;
std::atomic<bool> g_ThreadHeld{false};
void HoldThread(int) {
  g_ThreadHeld = true;
  while (sem_wait(&g_ReleaseHeldThread) != 0) {
  }
  g_ThreadHeld = false;
}

// A blocking receive under way when the owner closes the socket: Close ends
// it (0 bytes) and closes the handle only once the receive has finished with
// it, because the closed handle's number goes to the next socket or file the
// process opens, and a receive still under way would read that one. The
// receive is held outside the network (in a signal handler) while Close
// runs on another thread; Close must still be waiting for it when the
// socket's message thread is gone and nothing else is left to wait for.
TEST_F(SimpleSocketTest, CloseWaitsUntilABlockingReceiveUnderWayHasFinishedWithTheHandle) {
  CSimpleSocket listener;
  const SOCKADDR_IN bound = ListenOnLoopback(listener);
  CSimpleSocket socket;
  socket.Create(AF_INET, SOCK_STREAM, 0);
  socket.SetNotify(event, kConnect);
  socket.Connect(reinterpret_cast<const SOCKADDR*>(&bound), sizeof bound);
  ASSERT_EQ(0u, AwaitEvents(socket, kConnect).errors[kSocketConnect]);
  socket.SetBlockingReads(true);

  ASSERT_EQ(0, sem_init(&g_ReleaseHeldThread, 0, 0));
  struct sigaction hold {}, previous {};
  hold.sa_handler = HoldThread;
  sigemptyset(&hold.sa_mask);
  ASSERT_EQ(0, sigaction(SIGUSR2, &hold, &previous));

  std::atomic<pid_t> receiverId{0};
  std::atomic<long> received{-1};
  std::thread receiver([&] {
    receiverId = gettid();
    char buffer[16];
    try {
      received = static_cast<long>(socket.ReceiveBlocking(buffer, sizeof buffer));
    } catch (CError* error) {
      DisposeError(error);
    }
  });
  ASSERT_TRUE(nettest::Eventually([&] { return receiverId && WaitsInSystemCall(receiverId, SYS_recvfrom); }))
      << "the receive waits in the network";
  ASSERT_EQ(0, syscall(SYS_tgkill, getpid(), receiverId.load(), SIGUSR2));
  ASSERT_TRUE(nettest::Eventually([] { return g_ThreadHeld.load(); }));

  const int threadsWithTheSockets = GetLiveThreadCount();  // the two sockets' message threads among them
  std::atomic<pid_t> closerId{0};
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    closerId = gettid();
    socket.Close();
    closed = true;
  });
  nettest::Eventually([&] {
    return closed || (closerId && GetLiveThreadCount() == threadsWithTheSockets - 1 && WaitsInSystemCall(closerId, SYS_futex));
  });
  EXPECT_FALSE(closed) << "Close returned while the receive still had the handle";
  sem_post(&g_ReleaseHeldThread);
  closer.join();
  receiver.join();
  EXPECT_EQ(0, received) << "the receive ended as at the peer's close";
  sigaction(SIGUSR2, &previous, nullptr);
  sem_destroy(&g_ReleaseHeldThread);
}

TEST_F(SimpleSocketTest, ListenAcceptAndAttachBuffered) {
  CSimpleSocket listener;
  const SOCKADDR_IN bound = ListenOnLoopback(listener);
  listener.SetNotify(event, kAccept);

  CBufferedSocket client;
  HANDLE clientEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  client.Create(AF_INET, SOCK_STREAM, 0);
  client.SetNotify(clientEvent, kRead);
  EXPECT_EQ(5u, client.Send("hello", 5, 0)) << "queued before the connect";
  client.Connect(reinterpret_cast<const SOCKADDR*>(&bound), sizeof bound);
  AwaitEvents(listener, kAccept);
  SOCKET handle = INVALID_SOCKET;
  ASSERT_TRUE(listener.Accept(&handle, nullptr, nullptr));
  SOCKET none;
  EXPECT_FALSE(listener.Accept(&none, nullptr, nullptr)) << "nobody else waits";

  CBufferedSocket server;
  HANDLE serverEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  server.AttachBuffered(handle, CBufferedSocket::kBlockSize, true);
  server.SetNotify(serverEvent, kRead);
  char buffer[16] = {};
  ASSERT_TRUE(nettest::Eventually([&] { return server.Receive(buffer, 5, MSG_PEEK) == 5; }));
  EXPECT_EQ(2u, server.Discard(2));
  EXPECT_EQ(3u, server.Receive(buffer, sizeof buffer, 0));
  EXPECT_EQ("llo", std::string(buffer, 3));
  EXPECT_EQ(6u, server.Send("answer", 6, 0));
  ASSERT_TRUE(nettest::Signalled(clientEvent));
  ASSERT_TRUE(nettest::Eventually([&] { return client.Receive(buffer, 6, MSG_PEEK) == 6; }));
  EXPECT_EQ(6u, client.Receive(buffer, sizeof buffer, 0));
  EXPECT_EQ("answer", std::string(buffer, 6));
  server.Close();
  client.Close();
  listener.Close();
  CloseHandle(clientEvent);
  CloseHandle(serverEvent);
}

}  // namespace

namespace {

// A server that sends much more than the FIFO may hold, then closes: the
// FIFO never holds more than its cap (a block more at most, the last
// receive's), the close is told only once the last byte is in the FIFO,
// and every byte comes in order.
TEST_F(SimpleSocketTest, ABufferedSocketHoldsAtMostItsCapAndTellsTheCloseAfterTheLastByte) {
  std::string data(4 * CBufferedSocket::kMaxFifoBytes, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  const std::string file = std::string(getenv("TMPDIR")) + "/fifo-cap.bin";
  { std::ofstream(file, std::ios::binary) << data; }
  twltest::LoopbackPeer peer("http_peer.py", {"raw", "@" + file});
  CBufferedSocket socket;
  socket.ConnectByName("peer.example", static_cast<USHORT>(peer.Port()));
  socket.SetNotify(event, kRead | kClose);
  ASSERT_EQ(4u, socket.Send("\r\n\r\n", 4, 0));  // the peer answers a request's end
  const DWORD most = CBufferedSocket::kMaxFifoBytes + CBufferedSocket::kBlockSize;
  DWORD held = 0;
  const auto measure = [&] {
    CFifoBuffer& fifo = socket.LockFifo();
    const DWORD count = fifo.GetCount();
    socket.UnlockFifo();
    held = std::max(held, count);
    return count;
  };
  ASSERT_TRUE(nettest::Eventually([&] { return measure() >= CBufferedSocket::kMaxFifoBytes; }));
  SocketEventRecord record{};
  socket.GetEvents(&record, true);
  EXPECT_EQ(0u, record.pending & kClose) << "data still waits in the network";
  // Read more slowly than the network brings the data: one piece a poll.
  std::string received;
  char chunk[10000];
  ASSERT_TRUE(nettest::Eventually([&] {
    measure();
    socket.GetEvents(&record, true);
    const bool closed = (record.pending & kClose) != 0;  // before the read: the last bytes come before it
    const DWORD got = socket.Receive(chunk, sizeof chunk, 0);
    received.append(chunk, got);
    return closed && !got && received.size() == data.size();
  }, 20000)) << received.size();
  EXPECT_LE(held, most);
  EXPECT_TRUE(received == data) << "every byte, in order";
  socket.Close();
}

// A socket's start waits for its message thread, and for nothing else: not
// for the program's clock, which here stands still (a wait that sleeps a
// few milliseconds at a time adds them to every socket of a transfer).
TEST_F(SimpleSocketTest, SocketsStartWhileTheClockStandsStill) {
  TwlTestUseManualClock(TRUE);
  // Many starts: whether a start finds its thread ready at once is a race.
  constexpr int kStarts = 100;
  std::atomic<int> started{0};
  std::thread starter([&] {
    CSimpleSocket simple;
    CBufferedSocket buffered;
    for (int i = 0; i < kStarts; ++i) {
      CSimpleSocket& socket = i % 2 ? buffered : simple;
      socket.Create(AF_INET, SOCK_STREAM, 0);
      ++started;
      socket.Close();
    }
  });
  // Real time: the program's waits and sleeps would stand still with it.
  const auto waitedEnough = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (started < kStarts && std::chrono::steady_clock::now() < waitedEnough)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(kStarts, started.load()) << "a start waited for the clock";
  // Lets a start that waits for the clock end, so the thread can be joined.
  twltest::PollUntil(
      [&] {
        if (started >= kStarts) return true;
        TwlTestAdvanceClock(5);
        return false;
      },
      twltest::kPatience, std::chrono::milliseconds(1));
  starter.join();
  TwlTestUseManualClock(FALSE);
}

LRESULT CALLBACK FirstProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CALLBACK SecondProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A plug-in unloaded and loaded again finds its classes registered with the
// procedures of the earlier load, whose code is gone.
TEST(MessageWindowClass, AClassLeftWithAnotherProcedureTakesTheNewOne) {
  const char* name = "message window class of a reloaded plug-in";
  ASSERT_TRUE(RegisterMessageWindowClass(name, &FirstProcedure));
  ASSERT_TRUE(RegisterMessageWindowClass(name, &FirstProcedure)) << "the same procedure: kept";
  ASSERT_TRUE(RegisterMessageWindowClass(name, &SecondProcedure));
  WNDCLASSA found{};
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), name, &found));
  EXPECT_EQ(&SecondProcedure, found.lpfnWndProc);
  UnregisterClassA(name, GetModuleHandleA(nullptr));
}

// Every socket of a transfer makes a window; a top-level one would be
// published to the desktop's other processes (a file written and removed
// per connection) and stand in the desktop's order, for a window that only
// carries the socket's notices. Messages still reach it.
TEST(MessageWindowClass, MessageWindowsAreMessageOnly) {
  const char* name = "message window class of a socket";
  ASSERT_TRUE(RegisterMessageWindowClass(name, &FirstProcedure));
  int object = 0;
  const HWND window = CreateMessageWindow(name, "a socket's window", &object);
  ASSERT_NE(nullptr, window);
  EXPECT_EQ(nullptr, FindWindowA(name, nullptr)) << "not among the desktop's windows";
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(&object), GetWindowLongPtrA(window, GWL_USERDATA));
  ASSERT_TRUE(PostMessageA(window, WM_USER + 5, 7, 0));
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, window, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(WPARAM{7}, message.wParam);
  DestroyWindow(window);
  UnregisterClassA(name, GetModuleHandleA(nullptr));
}

}  // namespace
