// The open and save dialogs of the playlist window: which file to load a
// playlist from, and where to save it (the preset name given in `path`).
// False when the user cancelled.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>

namespace playlistdialogs {

bool AskLoadPath(HWND owner, std::string& path);
bool AskSavePath(HWND owner, std::string& path);

}  // namespace playlistdialogs
