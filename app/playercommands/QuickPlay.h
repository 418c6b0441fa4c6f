// QuickPlay: an open-file dialog whose choice is played at once. One
// playlist file chosen replaces the playlist; anything else is added to
// its end. The filter last chosen is remembered ("LastQuickPlayFilter",
// the file type of the filter, -1 for every file) and preselected.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CFileExtensionEnum;
class CPlayerSystem;
class CWindowHost;

// One filter of the dialog; `fileType` -1 is "All files".
struct QuickPlayFilter {
  std::string description;
  std::string pattern;
  int fileType = -1;
};

// "All files", then audio, video, image, playlist and other files, each
// type only when the extension list gives it a pattern ("*.EXT;*.EXT").
std::vector<QuickPlayFilter> MakeQuickPlayFilters(const CFileExtensionEnum& extensions);

// The 1-based index of the filter with the remembered file type; 1 ("All
// files") when none of the filters has it.
DWORD FindQuickPlayFilter(const std::vector<QuickPlayFilter>& filters, int fileType);

// What an open-file dialog with multiple selection handed back (one path,
// or a folder and names, each ended by a zero, the list by two) as URLs.
std::vector<std::string> SplitQuickPlayChoice(const char* result, size_t size);

// ".m3u", ".pls", ".p4u", ".pp4u", ".vp4u" or ".wpl", without case.
bool IsQuickPlayListName(const std::string& name);

// Shows the dialog owned by `parent` and plays the choice in `players`;
// errors on the way are shown in a message box and leave the playlist as
// it was before the failing step.
void QuickPlay(CWindowHost& host, HWND parent, CPlayerSystem& players);
