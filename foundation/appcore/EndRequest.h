// Whether the program has been asked to end from outside (a stop signal,
// the desktop going away). The request itself reaches the program as a
// message; work on the user-interface thread that goes on for long without
// returning to the message loop (a walk over many files no player takes)
// asks here between its steps and stops, so that the ordered shut-down
// comes at once. Any thread.
#pragma once

void RequestProgramEnd();
bool IsProgramEndRequested();
