// The errors of reading a native playlist file that are not stream errors:
// a file that is not a playlist, one too large to read, and one written for
// a newer player.
#pragma once

#include <windows.h>

[[noreturn]] void ThrowCorruptedPlayListError();
// A file beyond the bound of native playlists (more entries, or more
// bytes, than the player reads); the text names both bounds.
[[noreturn]] void ThrowPlayListTooLargeError(DWORD maxEntries, DWORD maxMebibytes);
// `minimumVersion` and this player's version are named as "major.minor".
[[noreturn]] void ThrowNewerPlayListVersionError(DWORD minimumVersion, DWORD playerVersion);
