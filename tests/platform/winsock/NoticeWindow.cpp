/*
 * Gives the tests a window whose posted messages are polled straight from the queue, and loopback
 * sockets to connect to.
 */
#include "NoticeWindow.h"
#include "support/Polls.h"

namespace winsocktest {

NoticeWindow::NoticeWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "winsock test window";
  // For a second window in the same process the class already exists; this call then fails and the
  // create call uses the earlier registration.
  RegisterClassA(&windowClass);
  m_Window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             windowClass.hInstance, nullptr);
}

NoticeWindow::~NoticeWindow() { DestroyWindow(m_Window); }

// Must run on the thread that created the window, since PeekMessageA sees only the calling
// thread's messages.
std::optional<MSG> NoticeWindow::Next(DWORD ms) {
  MSG msg;
  if (twltest::PollUntil([&] { return PeekMessageA(&msg, m_Window, 0, 0, PM_REMOVE) != FALSE; },
                         std::chrono::milliseconds(ms), std::chrono::milliseconds(1)))
    return msg;
  return std::nullopt;
}

SOCKADDR_IN Loopback(USHORT port) {
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.S_un.S_addr = inet_addr("127.0.0.1");
  return address;
}

SOCKET ListenOnLoopback(USHORT* port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free one; getsockname reads it back after the bind.
  SOCKADDR_IN address = Loopback(0);
  bind(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address);
  listen(s, 5);
  int length = sizeof address;
  getsockname(s, reinterpret_cast<SOCKADDR*>(&address), &length);
  *port = ntohs(address.sin_port);
  return s;
}

}  // namespace winsocktest
