// The file browser's folder tree and its listings: starting, polling,
// caching in the folder records, refreshing.
#include <algorithm>
#include <unordered_map>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "windows/filebrowser/FileBrowserPending.h"

namespace {

// Every listing the browser asks for carries this bit besides its parts.
constexpr DWORD kBrowserListing = 0x10;

HTREEITEM TreeNext(HWND tree, UINT code, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Gives 0 when the tree cannot answer, which FolderOf takes for no folder.
LPARAM TreeData(HWND tree, HTREEITEM item) {
  TVITEMA data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return 0;
  return data.lParam;
}

// An item's data is either a small marker or the address of its FolderInfoRecord; values up to
// kLoadingData are not addresses. Null for a null item or a placeholder, which callers use to skip
// both.
FolderInfoRecord* FolderOf(HWND tree, HTREEITEM item) {
  const LPARAM data = item ? TreeData(tree, item) : 0;
  return data > CFileBrowserWindow::kLoadingData ? reinterpret_cast<FolderInfoRecord*>(data) : nullptr;
}

bool IsExpanded(HWND tree, HTREEITEM item) {
  TVITEMA data{};
  data.mask = TVIF_STATE | TVIF_HANDLE;
  data.hItem = item;
  data.stateMask = TVIS_EXPANDED;
  return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) && (data.state & TVIS_EXPANDED);
}

// The shown text of a record: its display text, else its name part. The
// caller holds the record's database lock.
const char* ShownText(const FileObjectInfoRecord& record) {
  return record.displayText ? record.displayText.c_str() : record.name;
}

// Tree children in sorted order: the loading child first, then the
// folders by their rank in the listing, the unranked ones last.
int CALLBACK CompareByRank(LPARAM a, LPARAM b, LPARAM ranks) {
  const auto& map = *reinterpret_cast<const std::unordered_map<LPARAM, int>*>(ranks);
  auto rank = [&map](LPARAM data) {
    // Below rank 0, the first folder's, so the loading child stays on top.
    if (data <= CFileBrowserWindow::kLoadingData) return -1;
    const auto found = map.find(data);
    return found == map.end() ? 0x7FFFFFFF : found->second;
  };
  const int x = rank(a), y = rank(b);
  // Compared and not subtracted, since 0x7FFFFFFF minus -1 would overflow an int.
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

HTREEITEM CFileBrowserWindow::InsertTreeFolder(HTREEITEM parent, HTREEITEM after, FolderInfoRecord* folder) {
  CFolderInfoDataBase& folders = m_Players.GetFolderRecords();
  // Held over the insertion because pszText points into the record until the tree has copied it.
  CriticalSectionLock lock(folders.GetLock());
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(ShownText(*folder));
  insert.item.iImage = folder->iconIndex;
  insert.item.iSelectedImage = folder->openIconIndex;
  insert.item.lParam = reinterpret_cast<LPARAM>(folder);
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(GetTree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  // Each folder item in the tree registers the listener for its record, so RemoveTreeListeners has
  // to run before such items are deleted; afterwards the tree can no longer tell which records
  // they held.
  if (item) AddFileObjectListener(folder, &m_FolderListener);
  return item;
}

// Inserts a child that stands for no folder. Its data says which kind it is: kLoadingData for the
// visible waiting line, otherwise the Dummy that FillChildren replaces.
HTREEITEM CFileBrowserWindow::InsertPlaceholder(HTREEITEM parent, LPARAM data, HTREEITEM after) {
  const CStr loading = LocalText("CFileBrowserWindow.FolderTree.LoadingContents", "...loading contents - please wait...");
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>(data == kLoadingData ? loading.c_str() : "Dummy");
  insert.item.iImage = data == kLoadingData ? m_LoadingImage : -1;
  insert.item.iSelectedImage = insert.item.iImage;
  insert.item.lParam = data;
  return reinterpret_cast<HTREEITEM>(SendMessageA(GetTree(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// A folder item's children before it is opened: its known subfolders, or
// the Dummy that gives it an expand button.
void CFileBrowserWindow::GiveChildren(HTREEITEM item) {
  FolderInfoRecord* folder = FolderOf(GetTree(), item);
  if (!folder) return;
  std::vector<FolderInfoRecord*> known;
  bool complete = false;
  {
    // The pointers are copied out so that the lock is not held across the whole filling;
    // InsertTreeFolder takes it again for each item.
    CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
    complete = (folder->cacheFlags & FOLDERCACHE_FOLDERS_COMPLETE) != 0;
    for (const auto& child : folder->cachedFolders) known.push_back(child.record);
  }
  // Without a complete list it is unknown whether there are subfolders; the Dummy puts the
  // question off until FillChildren meets it, and no listing starts here.
  if (!complete) {
    InsertPlaceholder(item, kDummyData, TVI_LAST);
    return;
  }
  // A complete but empty list adds nothing, so that folder gets no expand button.
  for (FolderInfoRecord* child : known)
    if (child) InsertTreeFolder(item, TVI_LAST, child);
}

// Fills an item that is being opened, then looks one level further down so that its subfolders can
// show expand buttons of their own.
void CFileBrowserWindow::FillChildren(HTREEITEM item) {
  const HWND tree = GetTree();
  FolderInfoRecord* folder = FolderOf(tree, item);
  if (!folder) return;
  const HTREEITEM first = TreeNext(tree, TVGN_CHILD, item);
  // Only an item still holding the Dummy is filled; one filled before keeps its children.
  if (first && TreeData(tree, first) == kDummyData) {
    RemoveTreeListeners(item, false);
    DeleteChildren(item);
    std::vector<FolderInfoRecord*> known;
    bool complete = false;
    {
      CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
      complete = (folder->cacheFlags & FOLDERCACHE_FOLDERS_COMPLETE) != 0;
      for (const auto& child : folder->cachedFolders) known.push_back(child.record);
    }
    for (FolderInfoRecord* child : known)
      if (child) InsertTreeFolder(item, TVI_LAST, child);
    // The subfolders known so far are shown already; the listing brings the others, and
    // PlaceTreeFolders passes over those it finds in the tree.
    if (!complete) StartEnumeration(item, kSubfolders);
  }
  // The loading child is no folder and is skipped, as is a subfolder that already has children, so
  // that no Dummy is added twice.
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child; child = TreeNext(tree, TVGN_NEXT, child))
    if (FolderOf(tree, child) && !TreeNext(tree, TVGN_CHILD, child)) GiveChildren(child);
}

// Deletes the item's children, ending the listings of every folder below.
void CFileBrowserWindow::DeleteChildren(HTREEITEM item) {
  // Works from the deepest items up. It leaves the listeners alone, so callers run
  // RemoveTreeListeners on the item first.
  const HWND tree = GetTree();
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child;) {
    // Fetched before the deletion, after which `child` is no longer a valid handle.
    const HTREEITEM next = TreeNext(tree, TVGN_NEXT, child);
    DeleteChildren(child);
    // Pending listings are found by their item handle, so one left behind would refer to a deleted
    // item.
    CancelPending(child);
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    child = next;
  }
}

// With `andItem` false the item's own listener stays, for callers that replace only the children;
// the recursion passes true for everything below.
void CFileBrowserWindow::RemoveTreeListeners(HTREEITEM item, bool andItem) {
  const HWND tree = GetTree();
  if (!item || !tree) return;
  if (andItem) {
    if (FolderInfoRecord* folder = FolderOf(tree, item)) {
      CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
      RemoveFileObjectListener(folder, &m_FolderListener);
    }
  }
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child; child = TreeNext(tree, TVGN_NEXT, child))
    RemoveTreeListeners(child, true);
}

// Searches `from`, its following siblings and everything below them, depth first, and gives the
// first match; a null `from` gives null.
HTREEITEM CFileBrowserWindow::FindTreeItem(HTREEITEM from, const FolderInfoRecord* folder) const {
  const HWND tree = GetTree();
  for (HTREEITEM item = from; item; item = TreeNext(tree, TVGN_NEXT, item)) {
    if (TreeData(tree, item) == reinterpret_cast<LPARAM>(folder)) return item;
    if (HTREEITEM found = FindTreeItem(TreeNext(tree, TVGN_CHILD, item), folder)) return found;
  }
  return nullptr;
}

// Leaves the item with one loading child: an existing one is kept, and a Dummy met on the way is
// deleted, as the waiting line now provides the expand button.
void CFileBrowserWindow::SetLoadingChild(HTREEITEM item) {
  const HWND tree = GetTree();
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child;) {
    const HTREEITEM next = TreeNext(tree, TVGN_NEXT, child);
    const LPARAM data = TreeData(tree, child);
    if (data == kLoadingData) return;
    if (data == kDummyData) SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    child = next;
  }
  InsertPlaceholder(item, kLoadingData, TVI_FIRST);
}

void CFileBrowserWindow::DeleteLoadingChild(HTREEITEM item) {
  const HWND tree = GetTree();
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, item); child; child = TreeNext(tree, TVGN_NEXT, child))
    if (TreeData(tree, child) == kLoadingData) {
      // The loop has to end here, because the deleted child cannot be asked for its next sibling.
      SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
      return;
    }
}

void CFileBrowserWindow::SelectFolder(HTREEITEM item) {
  // Selecting the same item again does not refill the list, so Refresh calls RefillFileList
  // itself.
  if (item == m_CurrentFolder) return;
  FolderInfoRecord* folder = FolderOf(GetTree(), item);
  // A placeholder never becomes the current folder.
  if (!folder) return;
  m_CurrentFolder = item;
  const CStr text = ReplacePlaceholder(LocalText("CFileBrowserWindow.InfoCurrFolder", "current folder: \"%PATH%\""),
                                       {"%PATH%", folder->key});
  SetInfoText(text.c_str());
  RefillFileList();
}

// Goes on after a match, since the same record may stand at several places in the tree.
void CFileBrowserWindow::UpdateTreeItems(HTREEITEM from, const FolderInfoRecord* folder) {
  const HWND tree = GetTree();
  for (HTREEITEM item = from; item; item = TreeNext(tree, TVGN_NEXT, item)) {
    if (TreeData(tree, item) == reinterpret_cast<LPARAM>(folder)) {
      // Keeps the text and the icons from changing until the tree has taken them over.
      CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
      TVITEMA data{};
      data.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      data.hItem = item;
      data.pszText = const_cast<char*>(ShownText(*folder));
      data.iImage = folder->iconIndex;
      data.iSelectedImage = folder->openIconIndex;
      SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    }
    UpdateTreeItems(TreeNext(tree, TVGN_CHILD, item), folder);
  }
}

// There is at most one pending listing per item, because StartEnumeration joins a second request
// to the first.
CFileBrowserWindow::PendingEnumeration* CFileBrowserWindow::FindPending(HTREEITEM item) const {
  for (const auto& pending : m_Pending)
    if (pending->item == item) return pending.get();
  return nullptr;
}

bool CFileBrowserWindow::IsPending(HTREEITEM item) const { return FindPending(item) != nullptr; }

// Starts a listing only for those of the wanted parts that are neither cached nor on their way. If
// both are asked for while kSubfolders is pending, kContents alone is started; if nothing is left,
// nothing happens.
void CFileBrowserWindow::StartEnumeration(HTREEITEM item, DWORD parts) {
  if (m_Detached) return;
  FolderInfoRecord* folder = FolderOf(GetTree(), item);
  if (!folder) return;
  PendingEnumeration* pending = FindPending(item);
  if (pending) parts &= ~pending->parts;
  CFolderInfoDataBase& folders = m_Players.GetFolderRecords();
  {
    CriticalSectionLock lock(folders.GetLock());
    // The part bits are masked directly with the cache flags, so kContents and kSubfolders must
    // keep the same bits as the matching FOLDERCACHE flags.
    parts &= ~static_cast<DWORD>(folder->cacheFlags);
  }
  parts &= kContents | kSubfolders;
  if (!parts) return;
  std::unique_ptr<CFileObjectEnumerationManager> manager(
      m_Enumeration.StartEnumeration(folder->key, nullptr, parts | kBrowserListing, GetWindowHandle()));
  if (!manager) return;
  const bool isNew = pending == nullptr;
  if (pending) {
    // The item keeps its one PendingEnumeration: the new manager is joined to the pending one and
    // destroyed on return, while `parts` grows to cover both requests.
    pending->manager->CopyResults(*manager);
    manager->Clear();
    pending->parts |= parts;
  } else {
    auto record = std::make_unique<PendingEnumeration>();
    record->item = item;
    record->parts = parts;
    record->manager = std::move(manager);
    // Taken before the move; the record lives on the heap, so the pointer stays good when
    // m_Pending grows.
    pending = record.get();
    m_Pending.push_back(std::move(record));
  }
  if (item == m_CurrentFolder) SetLoadingRow(true);
  if (parts & kSubfolders) SetLoadingChild(item);
  {
    // The cached children go into the manager too, because FinishEnumeration replaces all three
    // cached lists with the manager's. Without this, listing only the subfolders would empty a
    // file list that is already complete.
    CriticalSectionLock lock(folders.GetLock());
    for (const auto& child : folder->cachedFiles)
      if (child.record) pending->manager->AddFileWithData(child.record, static_cast<INT>(child.order));
    for (const auto& child : folder->cachedFolders)
      if (child.record) pending->manager->AddFolderWithData(child.record, static_cast<INT>(child.order));
    for (const auto& child : folder->cachedItems)
      if (child.record) pending->manager->AddControlItemWithData(child.record, static_cast<INT>(child.order));
  }
  // For a joined request the ticks are running already.
  if (isNew) StartTicks(kTickInterval);
}

// One round over the pending listings: merge what has arrived, show it, and turn the finished ones
// into cache. It runs from the back so that erasing one does not shift those still to be visited:
// with three, erasing index 1 leaves index 0 in place.
void CFileBrowserWindow::Poll() {
  for (size_t index = m_Pending.size(); index-- > 0;) {
    // Guards against a round that removed more than its own entry.
    if (index >= m_Pending.size()) continue;
    PendingEnumeration& pending = *m_Pending[index];
    // Has to come first, as the rows and the tree folders are taken from the merged results.
    pending.manager->MergeResults();
    if (pending.item == m_CurrentFolder) InsertEntryRows(pending, true);
    PlaceTreeFolders(pending);
    if (!pending.manager->IsDone()) continue;
    FinishEnumeration(pending);
    // Destroys the listing and its manager, so `pending` must not be used after this line.
    m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (m_Pending.empty() && IsTicking()) StopTicks();
}

// New subfolders become children of the listed item; one already shown is
// moved, not added twice, and the children follow the listing's order.
void CFileBrowserWindow::PlaceTreeFolders(PendingEnumeration& pending) {
  FileObjectEntry* first = pending.manager->GetNew(CFileObjectEnumerationManager::kFolders);
  // Without new folders the order stands, so the sort is skipped.
  if (!first) return;
  const HWND tree = GetTree();
  std::unordered_map<LPARAM, HTREEITEM> shown;
  for (HTREEITEM child = TreeNext(tree, TVGN_CHILD, pending.item); child; child = TreeNext(tree, TVGN_NEXT, child))
    shown[TreeData(tree, child)] = child;
  // Under a closed item the new folders need no children yet; FillChildren provides them when it
  // is opened.
  const bool expanded = IsExpanded(tree, pending.item);
  for (FileObjectEntry* entry = first; entry; entry = entry->next) {
    if (!entry->info()) continue;
    const LPARAM data = reinterpret_cast<LPARAM>(entry->info());
    if (shown.count(data)) continue;
    const HTREEITEM item = InsertTreeFolder(pending.item, TVI_LAST, static_cast<FolderInfoRecord*>(entry->info()));
    if (!item) continue;
    // Recorded at once, so that a second entry for the same folder in this round is skipped.
    shown[data] = item;
    if (expanded) GiveChildren(item);
  }
  std::unordered_map<LPARAM, int> ranks;
  int rank = 0;
  // Ranked over the whole sorted list and not just the new entries: with B and D shown as 0 and 1,
  // a new A gives A 0, B 1, D 2.
  for (FileObjectEntry* entry = pending.manager->GetSortedHead(CFileObjectEnumerationManager::kFolders); entry;
       entry = entry->nextSorted)
    ranks[reinterpret_cast<LPARAM>(entry->info())] = rank++;
  // The sort runs inside SendMessageA, so the pointer to the local map is good for as long as it
  // is used.
  TVSORTCB sort{pending.item, &CompareByRank, reinterpret_cast<LPARAM>(&ranks)};
  SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

// The listing's complete results become the folder's cache, in sorted
// order; the record takes a reference on each control item.
void CFileBrowserWindow::FinishEnumeration(PendingEnumeration& pending) {
  FolderInfoRecord* folder = FolderOf(GetTree(), pending.item);
  CFileObjectEnumerationManager& manager = *pending.manager;
  if (folder) {
    CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
    // The new lists are gathered completely before the record's old ones are touched, all under
    // one lock, so other holders of the lock never see a half-replaced cache.
    std::vector<FolderInfoRecord::CachedChild<FileInfoRecord>> files;
    for (auto* entry = manager.GetSortedHead(CFileObjectEnumerationManager::kFiles); entry; entry = entry->nextSorted)
      if (entry->info())
        files.push_back({static_cast<FileInfoRecord*>(entry->info()), static_cast<DWORD>(entry->order)});
    std::vector<FolderInfoRecord::CachedChild<FolderInfoRecord>> subfolders;
    for (auto* entry = manager.GetSortedHead(CFileObjectEnumerationManager::kFolders); entry; entry = entry->nextSorted)
      if (entry->info())
        subfolders.push_back({static_cast<FolderInfoRecord*>(entry->info()), static_cast<DWORD>(entry->order)});
    std::vector<FolderInfoRecord::CachedChild<CFileBrowserControlItem>> items;
    for (auto* entry = manager.GetSortedHead(CFileObjectEnumerationManager::kItems); entry; entry = entry->nextSorted)
      if (entry->item()) items.push_back({entry->item(), static_cast<DWORD>(entry->order)});
    folder->SetFileCount(0);
    folder->cachedFiles = std::move(files);
    folder->SetFolderCount(0);
    folder->cachedFolders = std::move(subfolders);
    folder->SetItemCount(0);
    for (auto& item : items) item.record->AddRef();
    folder->cachedItems = std::move(items);
    // Only the parts that were listed are marked complete. After a listing of kSubfolders alone, a
    // later request for kContents still passes the check in StartEnumeration.
    if (pending.parts & kContents) folder->cacheFlags |= FOLDERCACHE_FILES_COMPLETE;
    if (pending.parts & kSubfolders) folder->cacheFlags |= FOLDERCACHE_FOLDERS_COMPLETE;
  }
  if (pending.item == m_CurrentFolder) SetLoadingRow(false);
  DeleteLoadingChild(pending.item);
}

// Drops the listing without storing anything in the record, so no complete flag is set by it and
// the parts can be asked for again.
void CFileBrowserWindow::CancelPending(HTREEITEM item) {
  m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(), [item](const auto& p) { return p->item == item; }),
                  m_Pending.end());
  if (m_Pending.empty() && IsTicking()) StopTicks();
}

void CFileBrowserWindow::CancelAllPending() {
  m_Pending.clear();
  if (IsTicking()) StopTicks();
}

void CFileBrowserWindow::RefreshCurrentFolder() {
  if (m_CurrentFolder) Refresh(m_CurrentFolder);
}

// Empties the folder's tree children and its cache, then has the file list refilled. RefreshFolder
// makes the item current before it calls this.
void CFileBrowserWindow::Refresh(HTREEITEM item) {
  FolderInfoRecord* folder = FolderOf(GetTree(), item);
  if (!folder) return;
  // First, so that the old listing cannot finish later and write its results into the cleared
  // cache.
  CancelPending(item);
  RemoveTreeListeners(item, false);
  DeleteChildren(item);
  {
    CriticalSectionLock lock(m_Players.GetFolderRecords().GetLock());
    // Before RefillFileList, so that the refill does not start from the old results.
    folder->ClearCache();
  }
  RefillFileList();
  const CStr text =
      ReplacePlaceholder(LocalText("CFileBrowserWindow.InfoRefreshed", "refreshed \"%PATH%\""), {"%PATH%", folder->key});
  SetInfoText(text.c_str());
}

// Acts only on a folder that has a record and stands in the tree. The current folder is handled
// first, without a search, so its own item is used even if the record also appears elsewhere.
void CFileBrowserWindow::RefreshFolder(const char* url) {
  if (m_Detached || !url) return;
  FolderInfoRecord* folder = m_Players.GetFolderRecords().Find(url);
  if (!folder) return;
  const HWND tree = GetTree();
  if (m_CurrentFolder && FolderOf(tree, m_CurrentFolder) == folder) {
    Refresh(m_CurrentFolder);
    return;
  }
  const HTREEITEM item = FindTreeItem(TreeNext(tree, TVGN_ROOT, nullptr), folder);
  if (!item) return;
  CancelPending(item);
  // The current folder may lie below the refreshed one, as with C:\A\B when C:\A is refreshed; its
  // item is about to be deleted, so the selection first moves up to `item`.
  bool holdsCurrent = false;
  for (HTREEITEM up = m_CurrentFolder; up; up = TreeNext(tree, TVGN_PARENT, up))
    if (up == item) holdsCurrent = true;
  if (holdsCurrent) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // Makes the item current here in any case; if the selection above has already done so, this
    // call returns at once.
    SelectFolder(item);
    Refresh(item);
    return;
  }
  const bool expanded = IsExpanded(tree, item);
  RemoveTreeListeners(item, false);
  DeleteChildren(item);
  InsertPlaceholder(item, kDummyData, TVI_LAST);
  if (expanded) FillChildren(item);
}
