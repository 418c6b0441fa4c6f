// The user-interface thread's message loop. PumpMessage is also the pump
// of every modal window, so a WM_QUIT one of them takes ends the program's
// loop too. User-interface thread only.
#pragma once

#include <windows.h>

class CSystem;

// What the loop shows the user interface (which implements it): the
// program's activation, and key presses, first to its accelerators.
class CMessageLoopHooks {
 public:
  // A WM_ACTIVATEAPP.
  virtual void OnActivateApp(const MSG& message) = 0;
  // True when the message was an accelerator, whose command went to the
  // user interface whatever had the focus.
  virtual bool TranslateAccelerator(MSG* message) = 0;

 protected:
  ~CMessageLoopHooks() = default;
};

// Takes one message: with a system, it first looks whether starting is
// over (StartSettling.h); the system's deferred sends go out first (there
// are none without a system), a WM_ACTIVATEAPP is shown to the user
// interface, then the message is translated, through its accelerators
// first, and dispatched; WM_QUIT sets the quit flag. Without a user
// interface there are no accelerators and no one to show. Answers what
// GetMessageA answered.
BOOL PumpMessage(CMessageLoopHooks* userInterface, CSystem* system);

// Pumps until the quit flag is set; false only when GetMessageA failed.
bool RunMessageLoop(CMessageLoopHooks& userInterface, CSystem& system);
