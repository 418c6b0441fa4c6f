// The plug-ins' commands (HOST_PostCommand) that the user interface's
// message queue refused while it was full: held in the order they came,
// with every later command behind them, and posted again by the user
// interface as its queue takes them, as the owner window holds the
// command blocks of later starts. A plug-in that floods the queue past
// what is held has the rest given up and named in the log.
//
// Threading: commands are held from any thread; PostHeldCommands and
// GiveUpHeldCommands run on the user-interface thread.
#pragma once

#include <cstddef>

namespace hostapi {

// Posts the held commands the queue takes now, in order.
void PostHeldCommands();
// Drops the held commands (the user interface goes) and names how many
// in the log.
void GiveUpHeldCommands();
size_t GetHeldCommandCount();

}  // namespace hostapi
