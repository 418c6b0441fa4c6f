// The path a file or folder is reached by once every symbolic link on the
// way is followed, so that two names of one file compare equal.
//
// Threading: any thread.
#pragma once

#include <windows.h>

#include <string>

// The final path of `path`; empty when nothing can be opened there.
std::string FinalPathOf(const std::string& path);
// The final path of an open file; empty when it has none any more (it was
// removed, or replaced by a rename, since it was opened).
std::string FinalPathOfOpenFile(HANDLE file);
