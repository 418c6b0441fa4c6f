#include "windows/playlist/PlayListFileDialogs.h"

namespace playlistdialogs {

// The platform's file dialogs are not there yet: nothing is chosen.
bool AskLoadPath(HWND, std::string&) { return false; }
bool AskSavePath(HWND, std::string&) { return false; }

}  // namespace playlistdialogs
