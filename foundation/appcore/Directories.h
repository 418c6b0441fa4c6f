// Whether a path names an existing folder, and the absolute form of a
// path. Paths may use '\' or '/' and may end with a separator. Any thread;
// the current directory is left as it is.
#pragma once

#include "foundation/runtime/Str.h"

bool DirectoryExists(const char* path);

// The absolute form of a local path against the current folder: "." and
// ".." taken out without looking at the disk, "\" read as "/", a closing
// separator kept. An empty path, and one the system cannot make absolute,
// come back as given.
CStr AbsolutePathOf(const char* path);
