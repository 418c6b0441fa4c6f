// The user-interface thread's message loop. PumpMessage is also the pump
// of every modal window, so a WM_QUIT one of them takes ends the program's
// loop too. User-interface thread only.
#pragma once

#include <windows.h>

class CSystem;
class CUserInterface;

// Takes one message: with a system, it first looks whether starting is
// over (StartSettling.h); the system's deferred sends go out first (there
// are none without a system), a WM_ACTIVATEAPP is shown to the user
// interface, then the message is translated, through its accelerators
// first, and dispatched; WM_QUIT sets the quit flag. Without a user
// interface there are no accelerators and no one to show. Answers what
// GetMessageA answered.
BOOL PumpMessage(CUserInterface* userInterface, CSystem* system);

// Pumps until the quit flag is set; false only when GetMessageA failed.
bool RunMessageLoop(CUserInterface& userInterface, CSystem& system);
