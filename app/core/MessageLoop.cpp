#include "app/core/MessageLoop.h"

#include "app/core/StartHeap.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"

namespace {

bool IsKeyMessage(UINT kind) {
  return kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN || kind == WM_CHAR || kind == WM_SYSCHAR;
}

}  // namespace

BOOL PumpMessage(CUserInterface* userInterface, CSystem* system) {
  MSG message{};
  const BOOL result = GetMessageA(&message, nullptr, 0, 0);
  if (result == 0) {
    SetQuitting(true);
    return result;
  }
  if (result != 1) return result;
  if (system) system->DeliverDeferredMessages();
  if (userInterface && message.message == WM_ACTIVATEAPP) userInterface->OnActivateApp(message);
  // An accelerator's command has gone to the user interface's message
  // window; the key press itself still reaches its window untranslated.
  // Only key messages can be either: the rest (the ticks' timers above
  // all) go to their window at once.
  if (IsKeyMessage(message.message) && (!userInterface || !userInterface->TranslateAccelerator(&message)))
    TranslateMessage(&message);
  DispatchMessageA(&message);
  return result;
}

bool RunMessageLoop(CUserInterface& userInterface, CSystem& system) {
  bool started = false;
  while (!IsQuitting()) {
    // The first time nothing waits, starting (a first song's start
    // included) is over.
    MSG waiting;
    if (!started && !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
      SettleStartHeap();
      started = true;
    }
    if (PumpMessage(&userInterface, &system) == -1) return false;
  }
  return true;
}
