// Dragging out of the file browser: the selected rows, or a folder of the
// tree, leave as new playlist entries in a playlist-entries data object
// from no instance (-1), so that the playlist window always inserts copies
// of them; only the link effect is offered. The entries live for the drag
// alone.
#include <memory>
#include <vector>

#include "playback/playlist/PlayListEntriesDataObject.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/shell/ShellDropSource.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"
#include "windows/filebrowser/FileBrowserWindow.h"

namespace {

// The source number that names no program instance.
constexpr DWORD kNoInstance = static_cast<DWORD>(-1);

}  // namespace

void CFileBrowserWindow::CreateDropSource() { m_DropSource = new ShellDropSource; }

void CFileBrowserWindow::DestroyDropSource() {
  if (!m_DropSource) return;
  m_DropSource->Release();
  m_DropSource = nullptr;
}

void CFileBrowserWindow::DragRows() {
  std::vector<std::unique_ptr<CPlayListEntry>> entries;
  const HWND list = GetList();
  for (int row = -1; (row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
    const int band = BandOf(row);
    const LPARAM data = GetRowData(row);
    if (!data) continue;
    if (band == kFolderBand)
      entries.push_back(std::make_unique<CPlayListFolderEntry>(reinterpret_cast<FolderInfoRecord*>(data)));
    else if (band == kFileBand)
      entries.push_back(std::make_unique<CPlayListFileEntry>(reinterpret_cast<FileInfoRecord*>(data), 100));
  }
  if (entries.empty()) return;
  SetFocus(list);
  DragEntries(entries);
}

void CFileBrowserWindow::DragTreeFolder(HTREEITEM item) {
  TVITEMA data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!item || !SendMessageA(GetTree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) ||
      data.lParam <= kLoadingData)
    return;
  std::vector<std::unique_ptr<CPlayListEntry>> entries;
  entries.push_back(std::make_unique<CPlayListFolderEntry>(reinterpret_cast<FolderInfoRecord*>(data.lParam)));
  DragEntries(entries);
}

void CFileBrowserWindow::DragEntries(const std::vector<std::unique_ptr<CPlayListEntry>>& entries) {
  if (!m_DropSource) return;
  std::vector<const CPlayListEntry*> pointers;
  for (const auto& entry : entries) pointers.push_back(entry.get());
  auto* data = new CPlayListEntriesDataObject(kNoInstance, pointers.data(), static_cast<INT>(pointers.size()));
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(data, m_DropSource, DROPEFFECT_LINK, &effect);
  data->Release();
}
