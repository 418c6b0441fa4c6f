#include "app/core/MessageLoop.h"

#include "app/core/StartHeap.h"
#include "app/core/StartPages.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"

namespace {

// Starting (a first song's start and first sound included) is over a
// moment after the loop first finds nothing waiting; what only starting
// needed is given back then. The loop wakes at least at every tick of the
// main window.
constexpr DWORD kStartSettlesAfter = 100;  // ms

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
  bool idleSeen = false;
  bool settled = false;
  DWORD firstIdle = 0;
  while (!IsQuitting()) {
    if (!settled) {
      MSG waiting;
      if (!idleSeen && !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
        idleSeen = true;
        firstIdle = GetTickCount();
      }
      if (idleSeen && GetTickCount() - firstIdle >= kStartSettlesAfter) {
        SettleStartHeap();
        TrimStartPages();
        settled = true;
      }
    }
    if (PumpMessage(&userInterface, &system) == -1) return false;
  }
  return true;
}
