// The player's entry on the user-interface (main) thread: 0 after a normal
// run, 1 when the start was refused or failed, the command line went to
// another instance, or the message loop failed, 2 when the running
// instance did not take the command line in time (the start says so).
// Every way out runs the ordered shut-down.
#pragma once

#include <windows.h>

#include <string>

class CSystem;
class CUserInterface;

// The first start phase; false when the process must end (its commands
// were forwarded, or the start failed and was shown and taken down).
bool StartSystem(CSystem& system, HINSTANCE instance, const char* commandLine);

// The run of the program object's (app/program/Program.h) system, which it
// has handed its parts; the message loop shows its messages to the user
// interface.
int RunProgram(CSystem& system, CUserInterface& userInterface, HINSTANCE instance, const char* commandLine);

// The command line WinMain gets: the arguments after the program's name,
// joined by blanks; an argument holding a blank or a tab (or empty) is put
// in double quotes so that it stays whole, any other (a name may hold a
// quote) stays as it is. Several arguments none of which starts with "-"
// are files: each becomes an add item (the first one made current),
// followed by play. A first argument that is no switch but has switches
// after it is given as the items a bare path stands for, so that the path
// ends with its argument.
std::string JoinArguments(int argc, char** argv);
