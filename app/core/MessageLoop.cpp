#include "app/core/MessageLoop.h"

#include "app/core/System.h"
#include "app/ui/UserInterface.h"

BOOL PumpMessage(CSystem* system) {
  MSG message{};
  const BOOL result = GetMessageA(&message, nullptr, 0, 0);
  if (result == 0) {
    SetQuitting(true);
    return result;
  }
  if (result != 1) return result;
  if (system) system->DeliverDeferredMessages();
  if (message.message == WM_ACTIVATEAPP) GetUserInterface().OnActivateApp(message);
  // An accelerator's command has gone to the user interface's message
  // window; the key press itself still reaches its window untranslated.
  if (!GetUserInterface().TranslateAccelerator(&message)) TranslateMessage(&message);
  DispatchMessageA(&message);
  return result;
}

bool RunMessageLoop(CSystem& system) {
  while (!IsQuitting()) {
    if (PumpMessage(&system) == -1) return false;
  }
  return true;
}
