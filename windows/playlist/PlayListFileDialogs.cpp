#include "windows/playlist/PlayListFileDialogs.h"

#include <twlwin/commdlg.h>

#include <cstring>
#include <vector>

#include "foundation/errors/LocalText.h"

namespace playlistdialogs {

namespace {

constexpr DWORD kFileBufferSize = 2000;

// Description and pattern pairs, each ended by a zero, the list by two.
std::string FilterList(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string list;
  for (const auto& [description, pattern] : pairs) {
    list += description;
    list += '\0';
    list += pattern;
    list += '\0';
  }
  list += '\0';
  return list;
}

// Runs the dialog with a 2000-character file buffer preset with `path`;
// the choice goes back into `path`.
bool Ask(HWND owner, const char* title, const std::string& filters, const char* defaultExtension, bool save,
         std::string& path) {
  std::vector<char> file(kFileBufferSize, '\0');
  std::strncpy(file.data(), path.c_str(), file.size() - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kFileBufferSize;
  dialog.lpstrTitle = title;
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
  dialog.lpstrDefExt = defaultExtension;
  if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog))) return false;
  path = file.data();
  return !path.empty();
}

}  // namespace

bool AskLoadPath(HWND owner, std::string& path) {
  const std::string filters = FilterList({
      {std::string(LocalText("CPlayListWindow.Load.Filter.PlayLists", "PlayList files").c_str()) +
           " (*.p4u, *.pp4u, *.vp4u, *.m3u, *.pls, *.wpl)",
       "*.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl"},
      {std::string(LocalText("CPlayListWindow.Load.Filter.AllFiles", "All files").c_str()) + " (*.*)", "*.*"},
  });
  path.clear();
  return Ask(owner, LocalText("CPlayListWindow.Load.Caption", "Load PlayList").c_str(), filters, nullptr, false, path);
}

bool AskSavePath(HWND owner, std::string& path) {
  const std::string filters = FilterList({
      {std::string(LocalText("CPlayListWindow.Save.Filter.PlayLists", "PlayList files").c_str()) + " (*.p4u)",
       "*.p4u"},
      {std::string(LocalText("CPlayListWindow.Save.Filter.AllFiles", "All files").c_str()) + "  (*.*)", "*.*"},
  });
  return Ask(owner, LocalText("CPlayListWindow.Save.Caption", "Save PlayList").c_str(), filters, "p4u", true, path);
}

}  // namespace playlistdialogs
