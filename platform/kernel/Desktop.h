// The desktop folder: where the named objects and windows of the processes
// that see each other live. $TWL_DESKTOP, else $XDG_RUNTIME_DIR/twl-desktop,
// else /tmp/twl-desktop-<uid> when that is a private folder of the user
// (PrivateFolder.h), else a private one of the user's made beside it with
// mkdtemp (said so on stderr), the same for every start. Chosen and
// created on first use.
#pragma once

#include <string>

namespace twl {

const std::string& DesktopFolder();

// A file name for an object name of any bytes: letters, digits, '-', '_'
// and '.' stay, everything else becomes %XX, so names never reach outside
// the folder.
std::string EncodeObjectName(const std::string& name);

}  // namespace twl
