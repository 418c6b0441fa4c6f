// Loading a playlist file into the player and saving the playlist, each
// after the user chose the file.
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayList.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "windows/playlist/PlayListFileDialogs.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

// The error's text and caption with the stop icon, owned by no window.
void ShowError(CWindowHost& host, CError* error) {
  std::unique_ptr<CError, void (*)(CError*)> owned(error, &DisposeError);
  AuxMessageBox(host, nullptr, error->GetText().c_str(), error->GetCaption().c_str(), MB_OK | MB_ICONSTOP);
}

// The reader follows the text after the last ".": M3U and PLS texts, else
// the native format.
void ReadPlayList(CPlayList& list, const std::string& path, CPlayerSystem& players) {
  CFileSystem& fileSystem = players.FileSystem();
  CFileInfoDataBase& files = players.GetFileRecords();
  CFolderInfoDataBase& folders = players.GetFolderRecords();
  const size_t dot = path.rfind('.');
  const char* extension = dot == std::string::npos ? "" : path.c_str() + dot;
  if (strcasecmp(extension, ".m3u") == 0)
    list.LoadM3U(fileSystem, path.c_str(), files, folders);
  else if (strcasecmp(extension, ".pls") == 0)
    list.LoadPLS(fileSystem, path.c_str(), files, folders);
  else
    list.Load(fileSystem, path.c_str(), files, folders);
}

}  // namespace

void CPlayListWindow::Load() {
  std::string path;
  if (!playlistdialogs::AskLoadPath(GetWindowHandle(), path)) return;
  try {
    CPlayList list;
    ReadPlayList(list, path, m_Players);
    m_Players.SetPlayList(list);
  } catch (CError* error) {
    ShowError(GetHost(), error);
  }
}

void CPlayListWindow::Save() {
  CStr name = m_Players.GetPlayList().GetName();
  if (name.IsEmpty()) name = LocalText("CPlayListWindow.Save.DefaultFilename", "Unnamed");
  std::string path = std::string(name.c_str()) + ".p4u";
  if (!playlistdialogs::AskSavePath(GetWindowHandle(), path)) return;
  try {
    m_Players.UpdatePlayListFlags();
    m_Players.GetPlayList().Save(m_Players.FileSystem(), path.c_str(), m_Players.GetFileRecords());
  } catch (CError* error) {
    ShowError(GetHost(), error);
  }
}
