// The playlist window's rows: one per entry, in the order of the entries'
// numbers, following every change the player system reports. Each row
// listens to the information record it shows; the Nr cells are renumbered
// once per reported change, from the first row it moved on.
#include <algorithm>
#include <cstdio>

#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/errors/LocalText.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "windows/playlist/PlayListColumns.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

// Shown for a file without a record, or with a record whose typeIcon is negative.
constexpr int kUnidentifiedImage = 1;
constexpr int kCurrentRowColor = 16;

// Picks the database whose lock guards the entry's record. Folders and files have separate locks,
// so code that reads a record or changes its listeners must choose the lock through here.
CFileObjectInfoDataBase& RecordsOf(CPlayerSystem& players, const CPlayListEntry& entry) {
  if (entry.IsFolder()) return players.GetFolderRecords();
  return players.GetFileRecords();
}

// What a row shows, read under its database's lock.
struct RowCells {
  // The text of the row's item itself; the cells array is indexed by column and holds the texts of
  // the sub-items.
  std::string file;
  int image = kUnidentifiedImage;
  std::string cells[CPlayListWindow::kColumnCount];
};

// What a folder's row shows in the cells a folder has no value for. A
// string, not a literal: GCC 12 falsely warns of an overlapping copy where
// it inlines the assignment of a short literal (its bug 105329).
const std::string kNoValue = "-";

// The caller must hold the lock of RecordsOf(entry). Texts are copied into the result, so it can
// be used after the lock is released. An entry without a record is allowed and leaves the file
// text empty.
RowCells ReadCells(const CPlayListEntry& entry, int folderImage) {
  RowCells row;
  const FileObjectInfoRecord* info = entry.GetInfo();
  row.cells[CPlayListWindow::kPathColumn] = entry.GetURL();
  if (entry.IsFolder()) {
    // A display text takes precedence over the plain name.
    row.file = info && info->displayText ? *info->displayText : (info ? info->name : "");
    row.image = folderImage;
    row.cells[CPlayListWindow::kNumberColumn] = kNoValue;
    row.cells[CPlayListWindow::kTitleColumn] = LocalText("CPlayListWindow.EntryList.FolderString", "DIR").c_str();
    row.cells[CPlayListWindow::kVolumeColumn] = kNoValue;
    row.cells[CPlayListWindow::kLengthColumn] = kNoValue;
    return row;
  }
  // Both casts rest on the folder case having returned above.
  const auto& file = static_cast<const CPlayListFileEntry&>(entry);
  const auto* record = static_cast<const FileInfoRecord*>(info);
  row.file = record ? record->name : "";
  if (record && record->typeIcon >= 0) row.image = record->typeIcon;
  // File numbers count from 0 and are shown from 1, so file number 0 reads "1". Folders have no
  // number of their own in this column.
  row.cells[CPlayListWindow::kNumberColumn] = std::to_string(file.GetFileNumber() + 1);
  if (record && record->typeText) row.cells[CPlayListWindow::kTitleColumn] = *record->typeText;
  row.cells[CPlayListWindow::kVolumeColumn] = std::to_string(file.GetVolume()) + "%";
  row.cells[CPlayListWindow::kLengthColumn] = playlistcolumns::LengthText(record ? record->thirdValue : -1);
  return row;
}

}  // namespace

// Gives 0 before the list exists, so loops over the rows simply do not run.
INT CPlayListWindow::GetRowCount() const {
  return GetList() ? static_cast<INT>(SendMessageA(GetList(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// The pointer is the one InsertRow stored in the row's lParam. Null means that there is no list or
// no such row.
CPlayListEntry* CPlayListWindow::GetRowEntry(INT row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!GetList() || !SendMessageA(GetList(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<CPlayListEntry*>(item.lParam);
}

INT CPlayListWindow::GetRowIndent(INT row) const {
  LVITEMA item{};
  item.mask = LVIF_INDENT;
  item.iItem = row;
  if (!GetList() || !SendMessageA(GetList(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.iIndent;
}

// The index has one element per listening row, so a record shared by two entries counts 2.
size_t CPlayListWindow::CountRowsOf(const FileObjectInfoRecord* record) const { return m_RowsOfRecord.count(record); }

// Expects an empty list, since rows are inserted from 0 and listeners are added without removing
// earlier ones.
void CPlayListWindow::FillRows() {
  const CPlayListEntryHolder& list = m_Players.GetPlayList();
  // Reserves room only and creates no rows. The count at index 2 covers the contents of folders
  // too, which makes it the number of rows.
  SendMessageA(GetList(), LVM_SETITEMCOUNT, static_cast<WPARAM>(list.GetCounts()[2]), 0);
  m_RowsOfRecord.reserve(m_RowsOfRecord.size() + static_cast<size_t>(list.GetCounts()[2]));
  // One repaint for the whole list, not one per row and cell.
  SendMessageA(GetList(), WM_SETREDRAW, FALSE, 0);
  INT row = 0;
  // InsertRows returns how many rows it added, so a folder with two files at row 0 returns 3 and
  // the next entry goes to row 3.
  for (INT i = 0; i < list.GetCount(); ++i) row += InsertRows(list.GetEntry(i), row, 0);
  SendMessageA(GetList(), WM_SETREDRAW, TRUE, 0);
  UpdateCurrentRow();
  UpdateButtonStates();
}

// The listeners go first, while the index still leads to their entries. The button states come
// last because they depend on the row count.
void CPlayListWindow::DeleteAllRows() {
  StopListeningToAll();
  if (GetList()) SendMessageA(GetList(), LVM_DELETEALLITEMS, 0, 0);
  m_CurrentRow = -1;
  m_LastFound = nullptr;
  UpdateButtonStates();
}

// Inserts the folder's row before its contents, depth first, which is the order of the entry
// numbers. A folder at row 4 with a file and a subfolder of one file fills rows 4 to 7 with
// indents 0, 1, 1, 2 and returns 4.
INT CPlayListWindow::InsertRows(CPlayListEntry* entry, INT row, INT indent) {
  InsertRow(entry, row, indent);
  INT inserted = 1;
  if (!entry->IsFolder()) return inserted;
  const CPlayListEntryHolder& contents = static_cast<CPlayListFolderEntry*>(entry)->GetContents();
  for (INT i = 0; i < contents.GetCount(); ++i) inserted += InsertRows(contents.GetEntry(i), row + inserted, indent + 1);
  return inserted;
}

void CPlayListWindow::InsertRow(CPlayListEntry* entry, INT row, INT indent) {
  CFileObjectInfoDataBase& records = RecordsOf(m_Players, *entry);
  CriticalSectionLock lock(records.GetLock());
  RowCells cells = ReadCells(*entry, m_FolderImage);
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
  item.iItem = row;
  item.pszText = cells.file.data();
  item.iImage = cells.image;
  // GetRowEntry reads this pointer back, so the entry has to live as long as its row.
  item.lParam = reinterpret_cast<LPARAM>(entry);
  item.iIndent = indent;
  const INT at = static_cast<INT>(SendMessageA(GetList(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // Without a row the entry is not listened to, which keeps entries without rows out of the index.
  if (at < 0) return;
  for (int column = kNumberColumn; column < kColumnCount; ++column) SetCell(at, column, cells.cells[column]);
  // Still under the lock: no change of the record is missed in between.
  Listen(entry);
}

void CPlayListWindow::SetCell(INT row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  // The structure wants a writable pointer, but the control only reads the text when setting it.
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(GetList(), LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Image, Name, Volume and Length of the entry's row.
void CPlayListWindow::SetCells(CPlayListEntry* entry, INT row) {
  // Declared outside the locked block so that the messages to the list are sent after the lock is
  // released. The Nr cell is left to RenumberFrom.
  RowCells cells;
  {
    CriticalSectionLock lock(RecordsOf(m_Players, *entry).GetLock());
    cells = ReadCells(*entry, m_FolderImage);
  }
  LVITEMA item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = cells.image;
  SendMessageA(GetList(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  for (int column : {kTitleColumn, kVolumeColumn, kLengthColumn}) SetCell(row, column, cells.cells[column]);
}

// The entry must still be alive, as StopListening reads it. The current row is kept in step: with
// 5 current, deleting row 2 makes it 4 and deleting row 5 makes it -1.
void CPlayListWindow::DeleteRow(INT row) {
  if (CPlayListEntry* entry = GetRowEntry(row)) StopListening(entry);
  SendMessageA(GetList(), LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  if (row == m_CurrentRow)
    m_CurrentRow = -1;
  else if (row < m_CurrentRow)
    --m_CurrentRow;
}

// Entries must already carry their new numbers. Folder rows keep their "-".
void CPlayListWindow::RenumberFrom(INT row) {
  const INT count = GetRowCount();
  for (INT at = std::max(row, 0); at < count; ++at) {
    const CPlayListEntry* entry = GetRowEntry(at);
    if (entry && !entry->IsFolder()) SetCell(at, kNumberColumn, std::to_string(entry->GetFileNumber() + 1));
  }
}

// Several entries may share the record. The entry number serves as the row index, which holds
// while rows and entries are in the same order.
void CPlayListWindow::UpdateRowsOf(FileObjectInfoRecord* record) {
  const auto [first, last] = m_RowsOfRecord.equal_range(record);
  for (auto row = first; row != last; ++row) SetCells(row->second, row->second->GetEntryNumber());
}
// A change whose record has no rows left finds an empty range and has no effect; the record
// pointer serves only as a key there.
void CPlayListWindow::UpdateChangedRows() {
  for (const FileObjectChangeMailbox::Change& change : m_Listener.Changes().Take()) UpdateRowsOf(change.record);
}


// The caller holds the record's lock, as InsertRow does. An entry without a record gets no index
// element, and StopListening then finds nothing to undo.
void CPlayListWindow::Listen(CPlayListEntry* entry) {
  FileObjectInfoRecord* record = entry->GetInfo();
  if (!record) return;
  AddFileObjectListener(record, &m_Listener);
  m_RowsOfRecord.emplace(record, entry);
}

// The record is touched only while the index holds it: after the exit's
// preparation the records may be gone.
void CPlayListWindow::StopListening(CPlayListEntry* entry) {
  const auto [first, last] = m_RowsOfRecord.equal_range(entry->GetInfo());
  // Other entries may share the record, so the element is matched by entry as well.
  const auto at = std::find_if(first, last, [entry](const auto& row) { return row.second == entry; });
  if (at == last) return;
  {
    CriticalSectionLock lock(RecordsOf(m_Players, *entry).GetLock());
    RemoveFileObjectListener(entry->GetInfo(), &m_Listener);
  }
  m_RowsOfRecord.erase(at);
}

void CPlayListWindow::StopListeningToAll() {
  for (const auto& [record, entry] : m_RowsOfRecord) {
    CriticalSectionLock lock(RecordsOf(m_Players, *entry).GetLock());
    RemoveFileObjectListener(const_cast<FileObjectInfoRecord*>(record), &m_Listener);
  }
  // Emptied after the listeners are removed; the other way round, a change could arrive in between
  // and stay queued.
  m_Listener.Changes().Clear();
  m_RowsOfRecord.clear();
}

// The new row is stored before the redraws because OnCustomDraw compares with m_CurrentRow to
// choose the colour. The button is set before the early return, since it depends on the entry and
// not on a change of row.
void CPlayListWindow::UpdateCurrentRow() {
  const CPlayListFileEntry* current = m_Players.GetCurrentEntry();
  const INT row = current ? current->GetEntryNumber() : -1;
  SetButtonEnabled(kCurrentButton, current != nullptr);
  if (row == m_CurrentRow) return;
  const INT old = m_CurrentRow;
  m_CurrentRow = row;
  RedrawRow(old);
  RedrawRow(row);
}

void CPlayListWindow::UpdateButtonStates() {
  const bool rows = GetRowCount() > 0;
  for (int id : {kRemoveButton, kRemoveAllButton, kIntegrateFolderButton, kIntegrateTreeButton})
    SetButtonEnabled(id, rows);
}

void CPlayListWindow::RedrawRow(INT row) {
  if (row >= 0 && GetList()) SendMessageA(GetList(), LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

void CPlayListWindow::EnsureVisible(INT row) {
  // FALSE asks for the whole row to be visible, so a partly hidden row is scrolled as well.
  if (row >= 0 && GetList()) SendMessageA(GetList(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

LRESULT CPlayListWindow::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  // Without this answer the list sends no notification per item, and the branch below would not be
  // reached.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && static_cast<INT>(draw->nmcd.dwItemSpec) == m_CurrentRow) {
    DisplayLockScope lock;
    const CDDSkin& skin = GetHost().GetDDSkin();
    if (skin.IsLoaded()) draw->clrText = skin.GetColorSet().GetSourceColor(kCurrentRowColor);
  }
  return CDRF_DODEFAULT;
}

// --- What the player system reports

void CPlayListWindow::OnPlayListCleared() { DeleteAllRows(); }

// Old rows are deleted first because FillRows starts at row 0 and would otherwise put the new rows
// in front of them.
void CPlayListWindow::OnPlayListReplaced() {
  if (!GetList()) return;
  if (GetRowCount() > 0) DeleteAllRows();
  FillRows();
}

// Runs after the entries are in the holder and numbered. The index counts within that holder,
// while the entry number counts through the whole tree and gives the row.
void CPlayListWindow::OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) {
  if (!GetList() || !holder || count < 1) return;
  CPlayListEntry* first = holder->GetEntry(index);
  if (!first) return;
  const INT firstRow = first->GetEntryNumber();
  const INT top = static_cast<INT>(SendMessageA(GetList(), LVM_GETTOPINDEX, 0, 0));
  const INT indent = GetRowIndentOfOwner(first);
  INT inserted = 0;
  for (INT i = 0; i < count; ++i)
    if (CPlayListEntry* entry = holder->GetEntry(index + i)) inserted += InsertRows(entry, entry->GetEntryNumber(), indent);
  RenumberFrom(firstRow);
  if (m_InsertingByDrop) {
    EnsureVisible(firstRow);
  } else if (firstRow <= top) {
    // The rows that were in view moved down: keep them in view.
    const INT perPage = static_cast<INT>(SendMessageA(GetList(), LVM_GETCOUNTPERPAGE, 0, 0));
    // With top 10, 20 rows per page and 3 rows inserted above, old rows 10 to 29 are now 13 to 32;
    // showing row 32 scrolls by 3. A list that was empty fails the next test and stays at its
    // start.
    const INT bottom = std::min(top + perPage + inserted - 1, GetRowCount() - 1);
    if (bottom >= top + inserted) EnsureVisible(bottom);
  }
  UpdateCurrentRow();
  UpdateButtonStates();
}

// Climbs from holder to owning folder until a holder has no owner. An entry does not count as
// inside itself, so OnEntriesRemoved compares the two separately.
bool CPlayListWindow::IsInside(const CPlayListEntry* entry, const CPlayListEntry* folder) {
  for (const CPlayListEntryHolder* holder = entry->GetHolder(); holder && holder->GetOwner();
       holder = holder->GetOwner()->GetHolder())
    if (holder->GetOwner() == folder) return true;
  return false;
}

// Counts the folders above the entry: 0 at the top level, 2 for a file in a subfolder of a folder.
INT CPlayListWindow::GetRowIndentOfOwner(const CPlayListEntry* entry) {
  INT depth = 0;
  for (const CPlayListEntryHolder* holder = entry->GetHolder(); holder && holder->GetOwner();
       holder = holder->GetOwner()->GetHolder())
    ++depth;
  return depth;
}

void CPlayListWindow::OnEntriesRemoved(CPlayListEntry* const* entries, INT count) {
  if (!GetList() || !entries) return;
  // The removed entries keep their old numbers; the highest goes first, so
  // the rows of the others stay where they are.
  std::vector<CPlayListEntry*> removed(entries, entries + count);
  std::sort(removed.begin(), removed.end(),
            [](const CPlayListEntry* a, const CPlayListEntry* b) { return a->GetEntryNumber() > b->GetEntryNumber(); });
  // Starts past the last row, so an empty removal renumbers nothing.
  INT lowest = GetRowCount();
  for (CPlayListEntry* entry : removed) {
    // Moved off the removed entry, or off a file within a removed folder, so that m_LastFound does
    // not keep pointing at it.
    if (m_LastFound && (m_LastFound == entry || IsInside(m_LastFound, entry))) m_LastFound = FileBefore(entry);
    const INT row = entry->GetEntryNumber();
    const INT rows = 1 + (entry->IsFolder() ? static_cast<CPlayListFolderEntry*>(entry)->GetContents().GetCounts()[2] : 0);
    // The index stays the same because the following rows move up after each deletion.
    for (INT gone = 0; gone < rows && row < GetRowCount(); ++gone) DeleteRow(row);
    lowest = std::min(lowest, row);
  }
  RenumberFrom(lowest);
  UpdateCurrentRow();
  UpdateButtonStates();
}

// The file entry numbered one lower than a removed entry's (first) file,
// which becomes the last one found; null when there is none.
CPlayListEntry* CPlayListWindow::FileBefore(const CPlayListEntry* entry) const {
  if (entry->GetFileNumber() <= 0) return nullptr;
  return m_Players.GetPlayList().FindEntry(1, entry->GetFileNumber() - 1);
}

// The entry already has its new number, which counts without its old place, so the old rows must
// go before the new ones are inserted. For a move from 2 to 5, row 2 is deleted and the entry
// inserted at row 5 of the shortened list.
void CPlayListWindow::OnEntryMoved(CPlayListEntry* entry, const CPlayListObserver::Positions& old) {
  if (!GetList() || !entry) return;
  const INT from = old.entryNumber;
  const INT to = entry->GetEntryNumber();
  const INT rows = 1 + (entry->IsFolder() ? static_cast<CPlayListFolderEntry*>(entry)->GetContents().GetCounts()[2] : 0);
  // Selection and focus are lost with the row, so they are read before the deletion and set again
  // on the entry's new row.
  const UINT state = static_cast<UINT>(
      SendMessageA(GetList(), LVM_GETITEMSTATE, static_cast<WPARAM>(from), LVIS_SELECTED | LVIS_FOCUSED));
  for (INT gone = 0; gone < rows && from < GetRowCount(); ++gone) DeleteRow(from);
  InsertRows(entry, to, GetRowIndentOfOwner(entry));
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = state;
  SendMessageA(GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(&item));
  // Rows above both positions keep their numbers.
  RenumberFrom(std::min(from, to));
  UpdateCurrentRow();
}

// Relies on the folder still reporting its old number and the count of its contents. Only folder
// rows disappear and the files keep their order, so no renumbering follows.
void CPlayListWindow::OnFolderIntegrated(CPlayListFolderEntry* folder, bool wholeTree) {
  if (!GetList() || !folder) return;
  INT top = static_cast<INT>(SendMessageA(GetList(), LVM_GETTOPINDEX, 0, 0));
  const INT row = folder->GetEntryNumber();
  // Read before the folder's row is deleted, as it becomes the indent of the files when the whole
  // tree is integrated.
  const INT indent = GetRowIndent(row);
  const INT contentRows = folder->GetContents().GetCounts()[2];
  DeleteRow(row);
  if (row < top) --top;
  // The contents' rows now start at the folder's old row.
  INT at = row;
  // Deleted rows count as done but do not advance the position. For a file, a subfolder and its
  // file from row 5, the subfolder goes at row 6 and its file, now at 6, is handled next.
  for (INT done = 0; done < contentRows && at < GetRowCount(); ++done) {
    const CPlayListEntry* entry = GetRowEntry(at);
    if (wholeTree && entry && entry->IsFolder()) {
      DeleteRow(at);
      if (at < top) --top;
      continue;
    }
    LVITEMA item{};
    item.mask = LVIF_INDENT;
    item.iItem = at;
    // A whole tree is flattened to the folder's own level; otherwise rows move up one level and
    // subfolders keep their shape, so indents 1, 1, 2 become 0, 0, 1.
    item.iIndent = wholeTree ? indent : std::max(GetRowIndent(at) - 1, 0);
    SendMessageA(GetList(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    ++at;
  }
  if (top >= 0 && top < GetRowCount()) EnsureVisible(top);
  UpdateCurrentRow();
  UpdateButtonStates();
}

void CPlayListWindow::OnEntryChanged(CPlayListEntry* entry) {
  if (GetList() && entry) SetCells(entry, entry->GetEntryNumber());
}

void CPlayListWindow::OnCurrentEntryChanged() {
  if (GetList()) UpdateCurrentRow();
}
