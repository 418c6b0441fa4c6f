// A stream on a new temporary disk file, for the emulators' caches, which
// need scratch space on disk and nothing of the providers a file system
// holds. The file is deleted when the stream closes.
//
// Any thread.
#pragma once

#include <windows.h>

class CStream;

// Opened with `flags` (capabilities and open mode; created, replacing an
// existing file, without a creation mode) and wrapped in the emulators it
// needs for them. Never returns null; throws CStreamError 5, path
// "temporary file", when no file can be made, or the disk stream's error.
CStream* CreateTempDiskStream(DWORD flags);
