/*
 * Asks for one file name through the common dialogs of Windows. The request is translated into an
 * OPENFILENAMEA whose pointers lead to local buffers and to the request's own texts, so all of
 * them must outlive the call.
 */
#include "windows/filedialogs/FileDialog.h"

#include <twlwin/commdlg.h>

#include <cstring>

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
  // One pair "All", "*.*" gives All, zero, *.*, zero, and this last zero ends the list.
  list += '\0';
  return list;
}

}  // namespace

bool AskFileName(HWND owner, const FileDialogRequest& request, std::string& path) {
  const std::string filters = FilterList(request.filters);
  std::vector<char> file(kFileBufferSize, '\0');
  // Copying one byte less than the buffer holds keeps its last zero, so a longer preset name is
  // cut but still ended.
  std::strncpy(file.data(), path.c_str(), file.size() - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filters.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kFileBufferSize;
  dialog.lpstrInitialDir = request.initialFolder;
  dialog.lpstrTitle = request.title;
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING;
  dialog.lpstrDefExt = request.defaultExtension;
  // Returning here leaves the caller's preset name in path untouched.
  if (!(request.save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog))) return false;
  path = file.data();
  return !path.empty();
}
