#include "plugins/netvarra/sockets/MessageWindowClass.h"

bool RegisterMessageWindowClass(const char* name, WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (GetClassInfoA(instance, name, &existing)) {
    if (existing.lpfnWndProc == procedure) return true;
    // Left by an earlier load of the plug-in, whose procedure is gone with
    // it: a window of that class would call into freed code.
    UnregisterClassA(name, instance);
  }
  WNDCLASSA windowClass{};
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = name;
  if (RegisterClassA(&windowClass)) return true;
  Sleep(100);
  return GetClassInfoA(instance, name, &existing) != FALSE;
}

HWND CreateMessageWindow(const char* className, const char* title, void* object) {
  // Message-only: every socket of a transfer makes one, and a top-level
  // window would also be published to other processes and placed among the
  // desktop's windows, which costs each connection's set-up a file written
  // and removed for a window nobody else may look for.
  HWND window = CreateWindowExA(0, className, title, WS_POPUP, -500, -500, 10, 10, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window) SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
  return window;
}
