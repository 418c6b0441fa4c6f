// The file browser's ways into the playlist: Add and Add + Play with the
// path field's text (and the add menu for folders), Enter in the path
// field, Enter and double click on rows, keys in the file list and the
// providers' context menu.
#include <string>
#include <vector>

#include "app/ui/HelpPages.h"
#include "display/controls/DDControl.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/enumeration/FileBrowserControlItem.h"
#include "pluginhost/enumeration/FileObjectMenu.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"
#include "windows/filebrowser/FileBrowserWindow.h"
#include "windows/filebrowser/PathText.h"

namespace {

// Bit 30 of a key message: the key was down already (a repeat).
constexpr LPARAM kKeyWasDown = 1 << 30;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool IsCtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

CStr AddedText(const std::string& url) {
  return FillPlaceholders(LocalText("CFileBrowserWindow.InfoAdded", "added \"%PATH%\""), {{"%PATH%", url.c_str()}});
}

bool AppendMenuEntry(HMENU menu, UINT id, const CStr* text) {
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_TYPE;
  item.fType = text ? MFT_STRING : MFT_SEPARATOR;
  item.wID = id;
  if (text) {
    item.dwTypeData = const_cast<char*>(text->c_str());
    item.cch = static_cast<UINT>(text->GetLength());
  }
  return InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item);
}

// The three choices and a separator before the help.
HMENU BuildAddMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const CStr folders = LocalText("CFileBrowserWindow.AddMenu.AddFolders", "Add selected folders with contents");
  const CStr contents =
      LocalText("CFileBrowserWindow.AddMenu.AddAndIntegrateFolders", "Add folder contents without folders");
  const CStr help = LocalText("CFileBrowserWindow.AddMenu.Help", "Help! What does this mean?");
  if (AppendMenuEntry(menu, 1, &folders) && AppendMenuEntry(menu, 2, &contents) && AppendMenuEntry(menu, 0, nullptr) &&
      AppendMenuEntry(menu, 4, &help))
    return menu;
  DestroyMenu(menu);
  return nullptr;
}

}  // namespace

void CFileBrowserWindow::SubclassPathField() {
  SetWindowLongPtrA(m_PathEdit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_PathFieldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(m_PathEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFileBrowserWindow::PathFieldProc)));
}

// Enter adds what the field names; its key-up and its character never
// reach the field, which would only beep at them.
LRESULT CALLBACK CFileBrowserWindow::PathFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<CFileBrowserWindow*>(GetWindowLongPtrA(field, GWLP_USERDATA));
  if (!window || !window->m_PathFieldProc) return DefWindowProcA(field, message, wParam, lParam);
  if (wParam == VK_RETURN) {
    if (message == WM_KEYDOWN && !(lParam & kKeyWasDown)) {
      window->AddPathText(nullptr, false);
      return 0;
    }
    if (message == WM_KEYUP || message == WM_CHAR) return 0;
  }
  return CallWindowProcA(window->m_PathFieldProc, field, message, wParam, lParam);
}

std::string CFileBrowserWindow::GetPathText() const {
  if (!m_PathEdit) return {};
  const int length = GetWindowTextLengthA(m_PathEdit);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(m_PathEdit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

INT CFileBrowserWindow::AddPathText(CDDControl* button, bool play) {
  bool integrate = false;
  if (button && PathTextNamesFolder(GetPathText())) {
    switch (AskAddMenu(*button)) {
      case kAddFolders: break;
      case kAddFolderContents: integrate = true; break;
      case kAddMenuHelp: m_Help.ShowHelp(GetWindowHandle(), CHelpPages::kPlaylistFoldersTopic); return -1;
      default: return -1;
    }
  }
  const std::string text = GetPathText();
  if (text.empty()) return -1;
  INT firstFile = -1;
  bool added = false;
  for (const std::string& item : ReadPathItems(text)) {
    bool isFolder = false;
    const INT result = AddPathItem(item, integrate, isFolder);
    if (result < 0 && !isFolder) continue;
    added = true;
    if (!isFolder && firstFile < 0) firstFile = result;
  }
  if (added)
    SetInfoText(FillPlaceholders(LocalText("CFileBrowserWindow.InfoAddedMulti", "added %PATHSTRING%"),
                                 {{"%PATHSTRING%", text.c_str()}})
                    .c_str());
  if (play && firstFile >= 0) {
    CPlayerSystem& players = m_Players;
    players.SetCurrentEntry(firstFile);
    players.Play(true);
  }
  return firstFile;
}

UINT CFileBrowserWindow::AskAddMenu(const CDDControl& button) {
  HMENU menu = BuildAddMenu();
  if (!menu) return 0;
  // Above the button: its top-left corner is the menu's bottom-left one.
  POINT corner{button.GetRect().left, button.GetRect().top};
  ClientToScreen(GetWindowHandle(), &corner);
  const UINT choice = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD,
                                                       corner.x, corner.y, 0, GetWindowHandle(), nullptr));
  DestroyMenu(menu);
  return choice;
}

// The player system decides from the text what the entry becomes. The
// entry's file number, -1 when nothing was added; a folder is reported
// through `isFolder` (it counts as added, with no number).
INT CFileBrowserWindow::AddPathItem(const std::string& item, bool integrate, bool& isFolder) {
  isFolder = false;
  size_t start = 0;
  while (start < item.size() && IsBlankOrTab(item[start])) ++start;
  // A name typed alone is one of the shown folder's: made a URL on its
  // own, it would name a host ("file://b.wav") and never play.
  const FolderInfoRecord* folder = CurrentFolderRecord();
  const std::string text = folder ? ItemInFolder(item.substr(start), folder->key) : item.substr(start);
  const char* texts[] = {text.c_str()};
  CPlayListEntry* made = nullptr;
  CPlayerSystem& players = m_Players;
  if (players.AddUrls(nullptr, -1, texts, 1, &made) < 0 || !made) return -1;
  if (!made->IsFolder()) return made->GetFileNumber();
  isFolder = true;
  // The folder may be replaced at once (its listing is over): it is not
  // touched after this.
  if (integrate) players.IntegrateFolderEntry(static_cast<CPlayListFolderEntry*>(made), true, false);
  return -1;
}

void CFileBrowserWindow::ActOnRow(int row, bool doubleClick) {
  switch (BandOf(row)) {
    case kUpBand: GoUp(); return;
    case kItemBand:
      if (auto* item = reinterpret_cast<CFileBrowserControlItem*>(GetRowData(row))) {
        // The item may refresh the folder, which lets go of its rows.
        item->AddRef();
        item->Execute(doubleClick ? 1 : 2, doubleClick ? 0 : VK_RETURN, GetWindowHandle());
        item->Release();
      }
      return;
    case kFolderBand:
      if (const auto* folder = reinterpret_cast<const FolderInfoRecord*>(GetRowData(row))) OpenFolderRow(folder);
      return;
    case kFileBand:
      if (auto* file = reinterpret_cast<FileInfoRecord*>(GetRowData(row))) {
        if (doubleClick)
          AddUrlOfRow(file->key);
        else
          AppendFileRow(file);
      }
      return;
    default: return;
  }
}

// Enter on a file: a file entry whatever the file is, a playlist too.
void CFileBrowserWindow::AppendFileRow(FileInfoRecord* file) {
  const std::string url = file->key;
  CPlayListEntry* entries[] = {new CPlayListFileEntry(file, 100)};
  if (m_Players.InsertEntries(nullptr, -1, entries, 1) >= 0) SetInfoText(AddedText(url).c_str());
}

// A double click on a file: the player system makes of it what it makes of
// a dropped file (a playlist file becomes a playlist folder).
void CFileBrowserWindow::AddUrlOfRow(const char* url) {
  const std::string text = url;
  const char* texts[] = {text.c_str()};
  if (m_Players.AddUrls(nullptr, -1, texts, 1) >= 0) SetInfoText(AddedText(text).c_str());
}

void CFileBrowserWindow::GoUp() {
  if (!m_CurrentFolder) return;
  const auto parent = reinterpret_cast<HTREEITEM>(
      SendMessageA(GetTree(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(m_CurrentFolder)));
  if (parent) SelectAndScrollTo(parent);
}

void CFileBrowserWindow::OpenFolderRow(const FolderInfoRecord* folder) {
  if (!m_CurrentFolder) return;
  const HWND tree = GetTree();
  auto next = [tree](UINT code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  };
  for (HTREEITEM child = next(TVGN_CHILD, m_CurrentFolder); child; child = next(TVGN_NEXT, child)) {
    TVITEMA data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = child;
    if (SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) &&
        data.lParam == reinterpret_cast<LPARAM>(folder)) {
      SelectAndScrollTo(child);
      return;
    }
  }
}

void CFileBrowserWindow::SelectAndScrollTo(HTREEITEM item) {
  const HWND tree = GetTree();
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
}

void CFileBrowserWindow::OnListKey(UINT key) {
  const HWND list = GetList();
  if (key == 'A' && IsCtrlHeld()) {
    LVITEMA all{};
    all.state = LVIS_SELECTED;
    all.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
    return;
  }
  const int focused = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  if (focused < 0) return;
  if (key == VK_RETURN) {
    ActOnRow(focused, false);
    return;
  }
  if (BandOf(focused) != kItemBand) return;
  if (auto* item = reinterpret_cast<CFileBrowserControlItem*>(GetRowData(focused))) {
    item->AddRef();
    item->Execute(2, key, GetWindowHandle());
    item->Release();
  }
}

// The selected folders and files, else the clicked row when it is one,
// offered to every provider; their commands make the menu.
void CFileBrowserWindow::ShowContextMenu(int row, POINT point) {
  const HWND list = GetList();
  std::vector<std::string> files, folders;
  auto collect = [&](int at) {
    const int band = BandOf(at);
    if (band != kFolderBand && band != kFileBand) return;
    if (const auto* record = reinterpret_cast<const FileObjectInfoRecord*>(GetRowData(at)))
      (band == kFolderBand ? folders : files).push_back(record->key);
  };
  for (int at = -1; (at = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(at), LVNI_SELECTED))) >= 0;)
    collect(at);
  if (files.empty() && folders.empty()) collect(row);
  if (files.empty() && folders.empty()) return;
  std::vector<const char*> fileUrls, folderUrls;
  for (const std::string& url : files) fileUrls.push_back(url.c_str());
  for (const std::string& url : folders) folderUrls.push_back(url.c_str());
  CFileObjectMenu menu(GetWindowHandle());
  m_Enumeration.PassFilesToProviders(menu, static_cast<INT>(fileUrls.size()), fileUrls.data(),
                                     static_cast<INT>(folderUrls.size()), folderUrls.data());
  if (menu.IsEmpty()) return;
  ClientToScreen(list, &point);
  menu.TrackPopup(point.x, point.y, TPM_RIGHTBUTTON);
}
