// The skin browser's rows: reading the installed skins into the list,
// marking the skin in use, and what selecting a row enables and shows.
#include <strings.h>

#include "app/core/System.h"
#include "app/ui/SkinLoader.h"
#include "display/controls/DDTextControls.h"
#include "skins/info/InstalledSkins.h"
#include "skins/skin/SkinPaths.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

// Keeps the list view, the vector of skin infos and the selection in step. Refresh drives it: it
// clears the old rows, reads the skins again, inserts a row for each and marks the one in use. A
// row carries a plain pointer to its CSkinInfo, which m_Skins owns, so GetRowInfo works whatever
// order the list sorts into, and rows must go before the infos. Selection changes, from the user
// or from MarkCurrentSkin, end in Select, which sets the two buttons and the value labels.
void SetCell(HWND list, int row, int column, const char* text) {
  LVITEMA cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<char*>(text);
  SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
}

// The path as the list shows it: inside the Skins folder without the
// folder's own part.
const char* ShownPath(const CStr& path, const CStr& skinsFolder) {
  // Compares without regard to case and returns a pointer into `path`, valid as long as that
  // string. With a folder of "D:\Skins\" (9 characters), "d:\skins\Blue.s4u" is shown as
  // "Blue.s4u".
  const size_t length = skinsFolder.GetLength();
  if (length > 0 && path.GetLength() >= length && strncasecmp(path.c_str(), skinsFolder.c_str(), length) == 0)
    return path.c_str() + length;
  return path.c_str();
}

}  // namespace

void CSkinBrowserWindow::Refresh() {
  ClearList();
  m_Skins = ListInstalledSkins(m_Files, m_SkinLoader.GetDefaultSkinData(), m_SkinLoader.GetDefaultSkinSize(),
                               m_System.GetSkinsFolder().c_str());
  FillList();
  MarkCurrentSkin();
}

void CSkinBrowserWindow::ClearList() {
  // Done while the infos still exist: row -1 has no info, so both buttons are disabled and the
  // labels emptied.
  Select(-1);
  m_CurrentRow = -1;
  // The rows point at the infos: they go first.
  if (GetList()) SendMessageA(GetList(), LVM_DELETEALLITEMS, 0, 0);
  m_Skins.clear();
}

void CSkinBrowserWindow::FillList() {
  const HWND list = GetList();
  if (!list) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const CStr& skinsFolder = m_System.GetSkinsFolder();
  for (const std::unique_ptr<CSkinInfo>& info : m_Skins) {
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(info->m_Name.c_str());
    item.iImage = IsSkinFolderPath(info->m_Path.c_str()) ? m_FolderImage : m_FileImage;
    item.lParam = reinterpret_cast<LPARAM>(info.get());
    // The list keeps its rows sorted by name: the row is where it landed.
    const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // A skin whose row could not be inserted stays in m_Skins but is not shown; without this its
    // cells would be sent to row -1.
    if (row < 0) continue;
    SetCell(list, row, 1, info->m_Version.c_str());
    SetCell(list, row, 2, ShownPath(info->m_Path, skinsFolder));
  }
}

const CSkinInfo* CSkinBrowserWindow::GetRowInfo(int row) const {
  if (row < 0 || !GetList()) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(GetList(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<const CSkinInfo*>(item.lParam);
}

void CSkinBrowserWindow::MarkCurrentSkin() {
  const HWND list = GetList();
  if (!list) return;
  const CStr& current = m_SkinLoader.GetSkinName();
  m_CurrentRow = -1;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count && m_CurrentRow < 0; ++row) {
    const CSkinInfo* info = GetRowInfo(row);
    if (info && SameSkinPath(info->m_Path.c_str(), current.c_str())) m_CurrentRow = row;
  }
  // With no match this passes -1, which leaves the list without a hot item.
  SendMessageA(list, LVM_SETHOTITEM, static_cast<WPARAM>(m_CurrentRow), 0);
  if (m_CurrentRow < 0) return;
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(m_CurrentRow), reinterpret_cast<LPARAM>(&state));
  SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(m_CurrentRow), FALSE);
  // The list may report the change before the row counts as current.
  Select(m_CurrentRow);
}

void CSkinBrowserWindow::OnItemChanged(const NMLISTVIEW& change) {
  if (change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
  const bool selected = change.uNewState & LVIS_SELECTED;
  // Moving from row 2 to row 5 reports a loss for 2 and a gain for 5. The loss counts only while 2
  // is still the selected row, so it cannot undo a selection of 5 already taken in.
  if (selected && !(change.uOldState & LVIS_SELECTED))
    Select(change.iItem);
  else if (!selected && change.iItem == m_SelectedRow)
    Select(-1);
}

// Activate wants another skin than the one in use; Compile a folder skin.
void CSkinBrowserWindow::Select(int row) {
  // Stored first, because UpdateValueLabels reads the row from here.
  m_SelectedRow = row;
  const CSkinInfo* info = GetRowInfo(row);
  SetButtonEnabled(kActivateButton, info && row != m_CurrentRow);
  SetButtonEnabled(kCompileButton, info && IsSkinFolderPath(info->m_Path.c_str()));
  UpdateValueLabels();
}

void CSkinBrowserWindow::UpdateValueLabels() {
  const CSkinInfo* info = GetRowInfo(m_SelectedRow);
  const char* texts[3] = {info ? info->m_Artist.c_str() : "", info ? info->m_Copyright.c_str() : "",
                          info ? info->m_Info.c_str() : ""};
  for (int index = 0; index < 3; ++index) {
    CDDLabel* label = m_ValueLabels[index];
    // The labels are null from the release of a skin until its controls are made anew, and
    // selection changes may come in between.
    if (!label) continue;
    label->SetText(texts[index]);
    const RECT rect = label->GetRect();
    InvalidateRect(&rect);
  }
}

LRESULT CSkinBrowserWindow::OnCustomDraw(NMLVCUSTOMDRAW* draw) const {
  // The list sends the per-row stage, where the colour is set, only if this first stage asks for
  // it.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && static_cast<int>(draw->nmcd.dwItemSpec) == m_CurrentRow)
    draw->clrText = m_CurrentRowColor;
  return CDRF_DODEFAULT;
}
