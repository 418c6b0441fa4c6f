// The file browser's file list: its bands, refilling it from a folder's
// cache or from a running listing, the file filter and the path field.
#include <algorithm>
#include <unordered_set>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/CriticalSection.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/enumeration/FileBrowserControlItem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"
#include "pluginhost/filters/FileFilterDesc.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "windows/filebrowser/FileBrowserPending.h"
#include "windows/filebrowser/PathText.h"

namespace {

// The data of one filter list entry; "All files" filters nothing.
struct FilterEntry {
  // Kept apart from the list below because an empty list is no proof of "no filter": the entry for
  // all supported formats filters even when the filter system has no descriptions.
  bool filtering = false;
  // Borrowed pointers: deleting an entry leaves the descriptions alone.
  std::vector<CFileFilterDesc*> descriptions;
};

// The display text wins when it is set, otherwise the record's name. The result points into the
// record, so callers hold the lock of the record's database while they use it.
const char* RecordText(const FileObjectInfoRecord& record) {
  return record.displayText ? record.displayText.c_str() : record.name;
}

// Reads the text back from the control, cut to 1023 characters. If the control writes nothing, the
// result is empty.
std::string RowText(HWND list, int row) {
  char text[1024] = "";
  LVITEMA item{};
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

// The list is one run of rows split into consecutive bands, so a band starts after the rows of all
// bands before it. With band counts 1, 0, 2, 3, 5 the folder band starts at 1+0+2 = 3 and the file
// band at 6.
int CFileBrowserWindow::BandStart(int band) const {
  int start = 0;
  for (int index = 0; index < band; ++index) start += m_BandRows[index];
  return start;
}

// The inverse of BandStart, with kBandCount for a row outside all bands. With counts 1, 0, 2, 3, 5
// the running ends are 1, 1, 3, 6, 11, so row 3 is in the folder band. An empty band moves no end
// and so never matches.
int CFileBrowserWindow::BandOf(int row) const {
  if (row < 0) return kBandCount;
  int start = 0;
  for (int band = 0; band < kBandCount; ++band) {
    start += m_BandRows[band];
    if (row < start) return band;
  }
  return kBandCount;
}

// Zero means either that the row could not be read or that it carries no data, as the ".." and
// loading rows do. Callers test for it before casting.
LPARAM CFileBrowserWindow::GetRowData(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageA(GetList(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

void CFileBrowserWindow::InsertRow(int band, int position, const char* text, int image, LPARAM data) {
  // Keeps a row inside its band: a position past the end appends to the band instead of landing in
  // the next one.
  position = std::clamp(position, 0, m_BandRows[band]);
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = BandStart(band) + position;
  item.pszText = const_cast<char*>(text);
  item.iImage = image;
  item.lParam = data;
  // The counts must mirror the control exactly, since all row arithmetic rests on them; a failed
  // insertion therefore adds nothing.
  if (SendMessageA(GetList(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) >= 0) ++m_BandRows[band];
}

// Undoes what the rows hold before deleting them: item rows give back their reference, folder and
// file rows their listener. The pointers are read from the rows themselves, so this has to come
// before LVM_DELETEALLITEMS, and the counts may be zeroed only after the loops that use them.
void CFileBrowserWindow::ClearRows() {
  const HWND list = GetList();
  if (!list) return;
  const int itemStart = BandStart(kItemBand), folderStart = BandStart(kFolderBand), fileStart = BandStart(kFileBand);
  for (int row = itemStart; row < folderStart; ++row)
    if (auto* item = reinterpret_cast<CFileBrowserControlItem*>(GetRowData(row))) item->Release();
  {
    // The folder lock is released before the file lock is taken, so the two are not nested here.
    CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
    for (int row = folderStart; row < fileStart; ++row)
      if (auto* folder = reinterpret_cast<FolderInfoRecord*>(GetRowData(row)))
        RemoveFileObjectListener(folder, &m_FolderListener);
  }
  {
    CriticalSectionLock lock(m_Players.GetFileRecords().GetLock());
    for (int row = fileStart; row < fileStart + m_BandRows[kFileBand]; ++row)
      if (auto* file = reinterpret_cast<FileInfoRecord*>(GetRowData(row)))
        RemoveFileObjectListener(file, &m_FileListener);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::fill(std::begin(m_BandRows), std::end(m_BandRows), 0);
  m_FileShown.clear();
}

void CFileBrowserWindow::SetLoadingRow(bool present) {
  // Does nothing if the row is already as wanted, which keeps the loading band at one row at most.
  if (present == (m_BandRows[kLoadingBand] > 0)) return;
  if (present) {
    const CStr text = LocalText("CFileBrowserWindow.FileList.LoadingContents", "...loading contents - please wait...");
    InsertRow(kLoadingBand, 0, text.c_str(), m_LoadingImage, 0);
    return;
  }
  // The row's data is zero, so there is nothing to release or unhook before deleting it.
  SendMessageA(GetList(), LVM_DELETEITEM, static_cast<WPARAM>(BandStart(kLoadingBand)), 0);
  m_BandRows[kLoadingBand] = 0;
}

std::vector<CFileFilterDesc*> CFileBrowserWindow::SelectedFilter(bool& filtering) const {
  filtering = false;
  if (!m_FilterCombo) return {};
  LRESULT selected = SendMessageA(m_FilterCombo, CB_GETCURSEL, 0, 0);
  // With nothing selected the first entry counts as chosen.
  if (selected == CB_ERR) selected = 0;
  const LRESULT data = SendMessageA(m_FilterCombo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
  // CB_ERR must be caught before the cast, as it would otherwise be taken for a pointer. Either
  // failure leaves filtering off, so all files pass.
  if (data == CB_ERR || data == 0) return {};
  const auto* entry = reinterpret_cast<const FilterEntry*>(data);
  filtering = entry->filtering;
  return entry->descriptions;
}

// Whether each file passes the selected filter; every one without a filter.
std::vector<bool> CFileBrowserWindow::FilterRecords(const std::vector<FileInfoRecord*>& files) const {
  bool filtering = false;
  std::vector<CFileFilterDesc*> descriptions = SelectedFilter(filtering);
  if (!filtering || files.empty()) return std::vector<bool>(files.size(), true);
  std::vector<const char*> urls;
  for (const FileInfoRecord* file : files) urls.push_back(file->key);
  // The marks start at zero and a nonzero mark after the call means the file passes, so a file
  // left unmarked is hidden.
  std::vector<DWORD> marks(files.size(), 0);
  m_Filters.FilterFiles(static_cast<INT>(descriptions.size()), descriptions.data(), static_cast<INT>(urls.size()),
                        urls.data(), marks.data());
  std::vector<bool> shown(files.size());
  for (size_t index = 0; index < files.size(); ++index) shown[index] = marks[index] != 0;
  return shown;
}

// Files at their positions among the folder's files in sorted order (in
// the order they are inserted); only those the filter shows get a row.
void CFileBrowserWindow::InsertFileRows(const std::vector<FileInfoRecord*>& files, const std::vector<int>& positions) {
  // The filter judges the whole batch in one call, before the lock below is taken.
  const std::vector<bool> shown = FilterRecords(files);
  CriticalSectionLock lock(m_Players.GetFileRecords().GetLock());
  // The shown files before a position, counted from the last position on:
  // positions come mostly in order, and counting each from the start made
  // a folder of tens of thousands of files take seconds.
  size_t counted = 0;  // the position `before` counts up to
  int before = 0;
  // Moves the count forward or back from the last position. With marks 1, 0, 1, 1, asking for
  // position 3 counts two shown files; asking for position 1 next takes away the one shown between
  // 1 and 3, leaving 1.
  auto shownBefore = [&](size_t position) {
    const auto at = [&](size_t index) { return m_FileShown.begin() + static_cast<std::ptrdiff_t>(index); };
    if (position >= counted) before += static_cast<int>(std::count(at(counted), at(position), uint8_t{1}));
    else before -= static_cast<int>(std::count(at(position), at(counted), uint8_t{1}));
    counted = position;
    return before;
  };
  for (size_t index = 0; index < files.size(); ++index) {
    // Negative positions become 0 and those past the end become the end, which keeps the iterators
    // below in range.
    const size_t position = std::min(static_cast<size_t>(std::max(positions[index], 0)), m_FileShown.size());
    const int row = shownBefore(position);
    // What stands before the position is the same after the insertion.
    m_FileShown.insert(m_FileShown.begin() + static_cast<std::ptrdiff_t>(position), shown[index] ? 1 : 0);
    // A hidden file has its mark by now, though it gets no row. Later positions count hidden files
    // too, so leaving it out would shift the files after it.
    if (!shown[index]) continue;
    FileInfoRecord* file = files[index];
    InsertRow(kFileBand, row, RecordText(*file), file->iconIndex, reinterpret_cast<LPARAM>(file));
    // Paired with the removal in ClearRows, which finds the record through the row's data.
    AddFileObjectListener(file, &m_FileListener);
  }
}

// Rows for what a listing of the current folder delivered: the latest
// poll's entries at their sorted positions, or everything so far.
void CFileBrowserWindow::InsertEntryRows(const PendingEnumeration& pending, bool newOnly) {
  using Manager = CFileObjectEnumerationManager;
  const Manager& manager = *pending.manager;
  // New entries come with their sorted index and go in as the manager lists them. A full walk
  // follows the sorted chain and numbers it 0, 1, 2 and so on, counting entries that the callback
  // then skips.
  auto walk = [&](Manager::List list, auto insert) {
    int running = 0;
    if (newOnly) {
      for (FileObjectEntry* entry = manager.GetNew(list); entry; entry = entry->next) insert(*entry, entry->sortedIndex);
      return;
    }
    for (FileObjectEntry* entry = manager.GetSortedHead(list); entry; entry = entry->nextSorted) insert(*entry, running++);
  };
  walk(Manager::kItems, [this](FileObjectEntry& entry, int position) {
    if (!entry.item()) return;
    // The row owns this reference until ClearRows releases it.
    entry.item()->AddRef();
    InsertRow(kItemBand, position, entry.item()->GetName(), entry.item()->GetImageIndex(),
              reinterpret_cast<LPARAM>(entry.item()));
  });
  {
    CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
    walk(Manager::kFolders, [this](FileObjectEntry& entry, int position) {
      auto* folder = static_cast<FolderInfoRecord*>(entry.info());
      if (!folder) return;
      InsertRow(kFolderBand, position, RecordText(*folder), folder->iconIndex, reinterpret_cast<LPARAM>(folder));
      AddFileObjectListener(folder, &m_FolderListener);
    });
  }
  // Files are gathered first so that InsertFileRows can filter them as one batch.
  std::vector<FileInfoRecord*> files;
  std::vector<int> positions;
  walk(Manager::kFiles, [&](FileObjectEntry& entry, int position) {
    if (!entry.info()) return;
    files.push_back(static_cast<FileInfoRecord*>(entry.info()));
    positions.push_back(position);
  });
  InsertFileRows(files, positions);
}

FolderInfoRecord* CFileBrowserWindow::CurrentFolderRecord() const {
  if (!m_CurrentFolder) return nullptr;
  TVITEMA data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = m_CurrentFolder;
  // Tree data up to kLoadingData is a marker, not a pointer, and must not be cast to a record.
  if (!SendMessageA(GetTree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) || data.lParam <= kLoadingData)
    return nullptr;
  return reinterpret_cast<FolderInfoRecord*>(data.lParam);
}

// Rebuilds the list from nothing, either wholly from the folder's cache or, if part of that is
// missing, from a listing. Selection is lost with the old rows.
void CFileBrowserWindow::RefillFileList() {
  const HWND list = GetList();
  if (!list || m_Detached) return;
  ClearRows();
  const HWND tree = GetTree();
  if (FolderInfoRecord* folder = CurrentFolderRecord()) {
    if (SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(m_CurrentFolder)))
      InsertRow(kUpBand, 0, "..", m_UpImage, 0);
    DWORD missing = 0;
    std::vector<FileInfoRecord*> files;
    {
      CFolderInfoDataBase& folders = m_Players.GetFolderRecords();
      CriticalSectionLock lock(folders.GetLock());
      // Both low bits must be set for the cache to be used. Flags of 1 give missing = 2, so
      // nothing is taken from the cache and a listing is started for the 2; flags of 3 give 0.
      missing = 3u & ~static_cast<DWORD>(folder->cacheFlags);
      if (!missing) {
        for (const auto& child : folder->cachedItems) {
          if (!child.record) continue;
          child.record->AddRef();
          // The band's current count as position appends, which keeps the cache's order.
          InsertRow(kItemBand, m_BandRows[kItemBand], child.record->GetName(), child.record->GetImageIndex(),
                    reinterpret_cast<LPARAM>(child.record));
        }
        for (const auto& child : folder->cachedFolders) {
          if (!child.record) continue;
          InsertRow(kFolderBand, m_BandRows[kFolderBand], RecordText(*child.record), child.record->iconIndex,
                    reinterpret_cast<LPARAM>(child.record));
          AddFileObjectListener(child.record, &m_FolderListener);
        }
        // Only collected here: InsertFileRows takes the file lock, and by then the folder lock is
        // released.
        for (const auto& child : folder->cachedFiles)
          if (child.record) files.push_back(child.record);
      }
    }
    if (missing) {
      // Shows what a running listing has already delivered, since the rows for it were just
      // cleared.
      if (const PendingEnumeration* pending = FindPending(m_CurrentFolder)) InsertEntryRows(*pending, false);
      StartEnumeration(m_CurrentFolder, missing);
    } else {
      std::vector<int> positions(files.size());
      for (size_t index = 0; index < files.size(); ++index) positions[index] = static_cast<int>(index);
      InsertFileRows(files, positions);
      // InsertFileRows needs the marks to place files among earlier ones. This branch starts no
      // listing, so they are dropped.
      m_FileShown.clear();
    }
  }
  // Asked after StartEnumeration, so that a listing begun just above is seen too.
  SetLoadingRow(FindPending(m_CurrentFolder) != nullptr);
  RewritePathField();
}

// One pass over the band's rows for the whole batch, not one per record.
void CFileBrowserWindow::UpdateChangedRows(RecordListener& listener) {
  // Taken before the detached test, so the batch is taken from the mailbox even when no row is
  // updated.
  const std::vector<FileObjectChangeMailbox::Change> batch = listener.Changes().Take();
  if (m_Detached || batch.empty()) return;
  const bool folders = listener.GetIndex() == 1;
  // Collects the records by address, so one that changed several times is written once. In the row
  // loop a record is read only if a row still holds its pointer.
  std::unordered_set<LPARAM> changed;
  changed.reserve(batch.size());
  for (const FileObjectChangeMailbox::Change& change : batch) changed.insert(reinterpret_cast<LPARAM>(change.record));
  const HWND list = GetList();
  const int band = folders ? kFolderBand : kFileBand;
  const int start = BandStart(band);
  CFileObjectInfoDataBase& base = folders ? static_cast<CFileObjectInfoDataBase&>(m_Players.GetFolderRecords())
                                          : static_cast<CFileObjectInfoDataBase&>(m_Players.GetFileRecords());
  {
    CriticalSectionLock lock(base.GetLock());
    for (int row = start; row < start + m_BandRows[band]; ++row) {
      const LPARAM data = GetRowData(row);
      if (!changed.count(data)) continue;
      const auto* record = reinterpret_cast<const FileObjectInfoRecord*>(data);
      LVITEMA item{};
      // Only text and image are rewritten. The row keeps its data and its place, so a changed name
      // does not sort it anew.
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = row;
      item.pszText = const_cast<char*>(RecordText(*record));
      item.iImage = record->iconIndex;
      SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  // Files have no place in the tree; only folder changes go on to it.
  if (!folders) return;
  const auto root = reinterpret_cast<HTREEITEM>(SendMessageA(GetTree(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (const FileObjectChangeMailbox::Change& change : batch)
    UpdateTreeItems(root, static_cast<const FolderInfoRecord*>(change.record));
}

void CFileBrowserWindow::FreeFilterEntries() {
  if (!m_FilterCombo) return;
  const LRESULT count = SendMessageA(m_FilterCombo, CB_GETCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    const LRESULT data = SendMessageA(m_FilterCombo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // The combo box holds the pointers to the entries, so they are deleted before CB_RESETCONTENT
    // drops them. Null data is harmless to delete.
    if (data != CB_ERR) delete reinterpret_cast<FilterEntry*>(data);
  }
  SendMessageA(m_FilterCombo, CB_RESETCONTENT, 0, 0);
}

void CFileBrowserWindow::FillFilterCombo() {
  if (!m_FilterCombo) return;
  FreeFilterEntries();
  CFileFilterSystem& filters = m_Filters;
  // Takes over the entry: the combo box keeps it, or it is deleted here if the string could not be
  // added.
  auto add = [this](const char* text, FilterEntry* entry) {
    const LRESULT index = SendMessageA(m_FilterCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index == CB_ERR) {
      delete entry;
      return;
    }
    SendMessageA(m_FilterCombo, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry));
  };
  auto* all = new FilterEntry{true, {}};
  for (INT index = 0; index < filters.GetDescCount(); ++index) all->descriptions.push_back(filters.GetDesc(index));
  add(LocalText("CFileBrowserWindow.FileFilter.AllSupportedFormats", "All supported file formats").c_str(), all);
  for (INT index = 0; index < filters.GetDescCount(); ++index) {
    CFileFilterDesc* description = filters.GetDesc(index);
    add(description->GetName().c_str(), new FilterEntry{true, {description}});
  }
  add(LocalText("CFileBrowserWindow.FileFilter.AllFiles", "All files (*.*)").c_str(), new FilterEntry{false, {}});
  // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the list has to be refilled by a direct
  // call.
  SendMessageA(m_FilterCombo, CB_SETCURSEL, 0, 0);
  // The rows follow the filter now selected.
  RefillFileList();
}

// The selected folder and file rows as the path field's items; without a
// selection the current folder.
void CFileBrowserWindow::RewritePathField() {
  if (!m_PathEdit) return;
  const HWND list = GetList();
  const int folderStart = BandStart(kFolderBand), fileStart = BandStart(kFileBand);
  const int end = fileStart + m_BandRows[kFileBand];
  std::vector<std::string> items;
  // Starting from -1 finds the first selected row; each search then continues after the row given,
  // until -1 ends the loop.
  for (int row = -1; (row = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
    // The "..", loading and item rows have no file or folder record behind them, so their data
    // must not be cast to one.
    if (row < folderStart || row >= end) continue;
    const auto* record = reinterpret_cast<const FileObjectInfoRecord*>(GetRowData(row));
    if (!record) continue;
    items.push_back(row < fileStart ? PathItemOfFolder(record->key) : PathItemOfFile(record->key));
  }
  std::string text = FormatPathText(items);
  // Also applies when only rows skipped above are selected, such as "..".
  if (items.empty())
    if (const FolderInfoRecord* folder = CurrentFolderRecord()) text = PathItemOfFolder(folder->key);
  SetWindowTextA(m_PathEdit, text.c_str());
}

std::vector<std::string> CFileBrowserWindow::DescribeRows() const {
  std::vector<std::string> lines;
  const HWND list = GetList();
  // In band order, as the band number is the index. The first two stand alone; the others end in a
  // space because the row's text follows, as in "file a.mp3".
  const char* const kinds[kBandCount] = {"up", "loading", "item ", "folder ", "file "};
  int row = 0;
  for (int band = 0; band < kBandCount; ++band)
    for (int index = 0; index < m_BandRows[band]; ++index, ++row)
      lines.push_back(band <= kLoadingBand ? kinds[band] : kinds[band] + RowText(list, row));
  return lines;
}
