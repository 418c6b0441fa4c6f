/*
 * Builds a request from localised titles and filter pairs of label and pattern, then leaves the
 * dialog and the resulting path to AskFileName.
 */
#include "windows/playlist/PlayListFileDialogs.h"

#include "foundation/errors/LocalText.h"
#include "windows/filedialogs/FileDialog.h"

namespace playlistdialogs {

bool AskLoadPath(HWND owner, std::string& path) {
  // A local keeps the text behind c_str() alive until AskFileName has returned.
  const CStr title = LocalText("CPlayListWindow.Load.Caption", "Load PlayList");
  FileDialogRequest request;
  request.title = title.c_str();
  request.filters = {
      {std::string(LocalText("CPlayListWindow.Load.Filter.PlayLists", "PlayList files").c_str()) +
           " (*.p4u, *.pp4u, *.vp4u, *.m3u, *.pls, *.wpl)",
       "*.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl"},
      {std::string(LocalText("CPlayListWindow.Load.Filter.AllFiles", "All files").c_str()) + " (*.*)", "*.*"},
  };
  // Loading starts without a suggested name, whatever the caller's string held; AskSavePath leaves
  // the string alone, so the caller's name reaches the dialog.
  path.clear();
  return AskFileName(owner, request, path);
}

bool AskSavePath(HWND owner, std::string& path) {
  const CStr title = LocalText("CPlayListWindow.Save.Caption", "Save PlayList");
  FileDialogRequest request;
  request.save = true;
  request.title = title.c_str();
  request.filters = {
      {std::string(LocalText("CPlayListWindow.Save.Filter.PlayLists", "PlayList files").c_str()) + " (*.p4u)",
       "*.p4u"},
      {std::string(LocalText("CPlayListWindow.Save.Filter.AllFiles", "All files").c_str()) + "  (*.*)", "*.*"},
  };
  request.defaultExtension = "p4u";
  return AskFileName(owner, request, path);
}

}  // namespace playlistdialogs
