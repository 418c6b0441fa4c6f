// The paths of a command line as the process that read it sees them. A
// name typed in a terminal is relative to that process's current folder,
// but the block runs later, maybe in a running instance started from
// another folder, and its paths are stored in playlists read from anywhere:
// so every path becomes absolute before the block is executed or forwarded.
// Plain functions; the thread that parsed the line.
#pragma once

#include <memory>

#include "app/command/CommandBlock.h"
#include "foundation/runtime/Str.h"

// The absolute form of a path against the current folder, "." and ".."
// taken out without looking at the disk, "\" read as "/". A text with a
// scheme ("://") and an empty text stay as they are; so does a path the
// system cannot make absolute.
CStr MakeCommandPathAbsolute(const CStr& path);

// A copy of the block with the text of every add, playlist and skin record
// made absolute, and an add that names an existing folder ending in "/",
// so that it is added as that folder (a shell gives a folder without its
// closing separator). Other records are copied as they are.
std::unique_ptr<CommandBlock> ResolveCommandPaths(const CommandBlock& block);
