#include "app/core/MessageLoop.h"

#include "app/core/StartHeap.h"
#include "app/core/StartSettling.h"
#include "app/core/System.h"

namespace {

// How long after the thread first found nothing waiting starting counts as
// over. The thread wakes at least at every tick of the main window, so it
// looks again soon after.
constexpr DWORD kStartSettlesAfter = 100;  // ms

bool IsKeyMessage(UINT kind) {
  return kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN || kind == WM_CHAR || kind == WM_SYSCHAR;
}

}  // namespace

void CStartSettling::Look() {
  MSG waiting;
  if (!m_IdleSeen && !PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) {
    m_IdleSeen = true;
    m_FirstIdle = GetTickCount();
  }
  if (!m_IdleSeen || GetTickCount() - m_FirstIdle < kStartSettlesAfter) return;
  SettleStartHeap();
  m_Settled = true;
}

BOOL PumpMessage(CMessageLoopHooks* userInterface, CSystem* system) {
  if (system) system->GetStartSettling().BeforeWait();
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

[[gnu::hot]] bool RunMessageLoop(CMessageLoopHooks& userInterface, CSystem& system) {
  while (!IsQuitting())
    if (PumpMessage(&userInterface, &system) == -1) return false;
  return true;
}
