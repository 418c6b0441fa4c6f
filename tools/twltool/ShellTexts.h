// A text a shell hands a subcommand as a file name is relative to the
// folder the tool runs in, as the player's own command line reads it: made
// absolute before the player system sees it, which would take "a.wav" for
// the URL "file://a.wav" (a host named a.wav). URLs stay as they are.
#pragma once

#include <string>

#include "app/command/CommandPaths.h"

namespace twltool {

inline std::string FromShell(const std::string& text) { return MakeCommandPathAbsolute(CStr(text.c_str())).c_str(); }

}  // namespace twltool
