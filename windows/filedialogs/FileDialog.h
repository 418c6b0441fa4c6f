// The windows' open and save dialogs: one question for a file name, with
// its filters, a preset name, a folder to start in and a default
// extension. False when the user cancelled.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

struct FileDialogRequest {
  bool save = false;
  const char* title = nullptr;
  // Description and pattern pairs; the first is chosen.
  std::vector<std::pair<std::string, std::string>> filters;
  // Null: no default extension, or the dialog's own folder.
  const char* defaultExtension = nullptr;
  const char* initialFolder = nullptr;
};

// `path` holds the preset name (at most 1999 characters are kept) and
// receives the choice.
bool AskFileName(HWND owner, const FileDialogRequest& request, std::string& path);
