#include "plugins/netvarra/module/Module.h"

#include <winsock.h>

#include <atomic>
#include <string>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/ftp/FTPLoginFile.h"

namespace netvarra {

namespace {

constexpr const char* kTimerClass = "23623 FTPTimerWindowClass";
constexpr UINT_PTR kTimerId = 123;
constexpr UINT kTimerPeriodMs = 500;
// Posted when a connection joins the pool: the expiry timer runs only while
// the pool holds one, so that an idle player is not woken for nothing.
constexpr UINT kPooledMessage = WM_USER + 1;

int g_StartCount = 0;
HWND g_TimerWindow = nullptr;
bool g_TimerRunning = false;  // the timer window's thread alone
// The timer window as the threads that pool connections see it.
std::atomic<HWND> g_PooledTarget{nullptr};
CFTPLoginDataBase g_Logins;
CFTPConnectionManager g_Connections;
constexpr int kPoolCapacity = 3;
constexpr DWORD kPoolIdleTimeoutMs = 60000;

// The plug-ins folder, where the saved FTP servers live; empty when the
// host does not name one.
std::string LoginFolder() {
  const char* folder = pluginsdk::GetMainHost()->HOST_GetFolder(1);
  return folder ? folder : "";
}

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId) {
    g_Connections.RemoveExpired();
    // A connection pooled after this count posts its message, which starts
    // the timer again.
    if (g_Connections.GetCount() == 0 && KillTimer(window, kTimerId)) g_TimerRunning = false;
    return 0;
  }
  if (message == kPooledMessage) {
    if (!g_TimerRunning) g_TimerRunning = SetTimer(window, kTimerId, kTimerPeriodMs, nullptr) != 0;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void SetHostErrorText(const char* text) { pluginsdk::GetMainHost()->HOST_SetErrorText(text); }

// A damaged or unreadable file leaves the saved servers empty; the plug-in
// still starts.
void LoadLogins() {
  std::string errorText;
  if (LoadFTPLogins(g_Logins, LoginFolder(), errorText)) return;
  SetHostErrorText(errorText.c_str());
  pluginsdk::GetMainHost()->HOST_LogError("Unable to load ftp login database.", 0x100);
}

bool StartServices() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = &TimerWindowProc;
  windowClass.hInstance = pluginsdk::GetMainModule();
  windowClass.lpszClassName = kTimerClass;
  if (!RegisterClassA(&windowClass)) {
    SetHostErrorText("Error registering window class.");
    return false;
  }
  g_TimerWindow = CreateWindowExA(0, kTimerClass, "Timer window", WS_POPUP, -100, -100, 10, 10, nullptr, nullptr,
                                  pluginsdk::GetMainModule(), nullptr);
  if (!g_TimerWindow) {
    UnregisterClassA(kTimerClass, pluginsdk::GetMainModule());
    SetHostErrorText("Error creating timer window.");
    return false;
  }
  WSADATA data;
  WSAStartup(MAKEWORD(1, 0), &data);
  LoadLogins();
  g_Connections.Init(kPoolCapacity, kPoolIdleTimeoutMs);
  g_PooledTarget = g_TimerWindow;
  g_Connections.SetPooledNotice([] {
    if (HWND window = g_PooledTarget.load()) PostMessageA(window, kPooledMessage, 0, 0);
  });
  return true;
}

void StopServices() {
  SaveLogins();
  g_Logins.Clear();
  g_Connections.Clear();
  g_Connections.SetPooledNotice(nullptr);
  g_PooledTarget = nullptr;
  if (g_TimerWindow) {
    KillTimer(g_TimerWindow, kTimerId);
    g_TimerRunning = false;
    DestroyWindow(g_TimerWindow);
    g_TimerWindow = nullptr;
  }
  // So that a later first start can register the class again.
  UnregisterClassA(kTimerClass, pluginsdk::GetMainModule());
}

}  // namespace

bool ModuleStart() {
  if (g_StartCount == 0 && !StartServices()) return false;
  ++g_StartCount;
  return true;
}

void ModuleStop() {
  if (g_StartCount <= 0) return;
  if (--g_StartCount == 0) StopServices();
}

int ModuleStartCount() { return g_StartCount; }

CFTPLoginDataBase& FTPLogins() { return g_Logins; }

bool SaveLogins() {
  std::string errorText;
  if (SaveFTPLogins(g_Logins, LoginFolder(), &errorText)) return true;
  SetHostErrorText(errorText.c_str());
  pluginsdk::GetMainHost()->HOST_LogError("Unable to save ftp login database.", 0x100);
  return false;
}

CFTPConnectionManager& FTPConnections() { return g_Connections; }

}  // namespace netvarra
