// Where the burner keeps its own files: the folder of the running program,
// and the user's settings folder for what the program folder cannot take
// (a program installed where the user may not write).
#pragma once

#include <string>

// The folder of the running program, with its last separator.
std::string ProgramFolder();
// $XDG_CONFIG_HOME/velbrook/ (an absolute $XDG_CONFIG_HOME), else
// $HOME/.config/velbrook/, with its last separator; empty when neither is
// known. It is not made here.
std::string UserSettingsFolder();
