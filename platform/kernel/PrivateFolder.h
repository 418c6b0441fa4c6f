// Folders only this user may use. The desktop folder (named mutexes, the
// windows of every process, the sockets that carry commands between
// instances) and the registry's folder may lie where other users of the
// machine can make a name first (/tmp, or a configured path); a folder one
// of them made, or a link one of them placed, would let them read or plant
// what the programs keep there. Any thread; no state.
#pragma once

#include <string>

namespace twl {

// Whether `path` is a real directory (not a link) owned by this user that
// nobody else may read, write or enter.
bool IsPrivateFolder(const std::string& path);

// A fresh private folder made by mkdtemp: `prefix` followed by six random
// characters. Empty when none can be made.
std::string MakeFreshPrivateFolder(const std::string& prefix);

}  // namespace twl
