/*
 * Passes the default modal calls on to the aux window manager's stack and pumps one message per
 * call.
 */
#include "display/window/WindowHost.h"

#include "display/auxwindow/AuxWindowManager.h"

int CWindowHost::BeginModal(CAuxWindow* window) {
  GetAuxWindowManager().PushModal(window);
  return GetAuxWindowManager().GetModalCount();
}

bool CWindowHost::EndModal(CAuxWindow* window) { return GetAuxWindowManager().PopModal(window); }

BOOL CWindowHost::PumpMessage() {
  MSG message{};
  const BOOL result = GetMessageA(&message, nullptr, 0, 0);
  // 0 stands for WM_QUIT and -1 for a failure, so neither is dispatched.
  if (result != 1) return result;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return result;
}
