// The path a file or folder is reached by once every symbolic link on the
// way is followed, so that two names of one file compare equal.
//
// Threading: any thread.
#pragma once

#include <string>

// The final path of `path`; empty when nothing can be opened there.
std::string FinalPathOf(const std::string& path);
