// A stamp of GStreamer's plug-ins as they lie on disk, taken without
// loading GStreamer: the version built against, its variables (GST_*), and for each
// folder it loads plug-ins from, the folder itself and every entry's name,
// file, size and modification time, as GStreamer's own registry checks them. Equal
// stamps tell a start that what an earlier start found installed still
// holds. Any thread.
#pragma once

#include <string>
#include <vector>

namespace twl::dshow {

// The stamp over `folders`, the user's own plug-in folder and those the
// variables name: text naming `folders`, one a line, and a last line of
// the digest. Empty when a folder holds too many entries to stamp.
std::string PlugInStamp(std::vector<std::string> folders);

// The folders a stamp names; false when the text is not one.
bool StampFolders(const std::string& stamp, std::vector<std::string>* folders);

}  // namespace twl::dshow
