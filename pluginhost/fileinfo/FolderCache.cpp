// The folder record's cache of its last listing.
#include <algorithm>
#include <string_view>

#include "pluginhost/abi/PlugInAbi.h"
#include "pluginhost/enumeration/FileBrowserControlItem.h"
#include "pluginhost/enumeration/FileObjectNames.h"
#include "pluginhost/fileinfo/FileInfoRecord.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"

namespace {

// 0 plain, 1 grouped, 2 trailing.
int BandOf(DWORD flags) {
  // Trailing is tested first, so a record that carries both flags lands in band 2, not 1.
  if (flags & FILEOBJECT_TRAILING) return 2;
  return (flags & FILEOBJECT_GROUPED) ? 1 : 0;
}

// A record that asks to be sorted by text but has none falls back to its name; a present but empty
// text is used as it is. The view borrows the record's bytes, so it serves only while the record
// stays unchanged.
std::string_view SortNameOf(const FileObjectInfoRecord& record) {
  if ((record.flags & FILEOBJECT_SORTBYTEXT) && record.displayText) return *record.displayText;
  return record.name;
}

// Band decides first, name only within a band. Every slot's record is dereferenced unchecked, so
// slots added by SetFileCount or SetFolderCount must be filled before sorting.
template <class Child>
void SortRecords(std::vector<Child>& cache) {
  std::stable_sort(cache.begin(), cache.end(), [](const Child& a, const Child& b) {
    const int bandA = BandOf(a.record->flags);
    const int bandB = BandOf(b.record->flags);
    if (bandA != bandB) return bandA < bandB;
    // Calling two trailing entries equal lets the stable sort leave them in listing order.
    if (bandA == 2) return false;  // trailing entries keep their order
    const bool noCase = ((a.record->flags | b.record->flags) & FILEOBJECT_NOCASE) != 0;
    return CompareFileObjectNames(SortNameOf(*a.record), SortNameOf(*b.record), noCase) < 0;
  });
}

// Leaves the released pointers in their slots, so the caller must drop those slots at once. With
// five items and `from` 3, items 3 and 4 are released; a `from` at or past the end releases
// nothing.
void ReleaseItems(std::vector<FolderInfoRecord::CachedChild<CFileBrowserControlItem>>& items, size_t from) {
  for (size_t index = from; index < items.size(); ++index)
    if (CFileBrowserControlItem* item = items[index].record) item->Release();
}

}  // namespace

FolderInfoRecord::~FolderInfoRecord() { ReleaseItems(cachedItems, 0); }

void FolderInfoRecord::SetFileCount(size_t count) { cachedFiles.resize(count, {nullptr, 0}); }

void FolderInfoRecord::SetFolderCount(size_t count) { cachedFolders.resize(count, {nullptr, 0}); }

// The slots are raw pointers, so the references must be given back before resize drops them. When
// the list grows, nothing is released.
void FolderInfoRecord::SetItemCount(size_t count) {
  ReleaseItems(cachedItems, count);
  cachedItems.resize(count, {nullptr, 0});
}

void FolderInfoRecord::SortFiles() { SortRecords(cachedFiles); }

void FolderInfoRecord::SortFolders() { SortRecords(cachedFolders); }

void FolderInfoRecord::SortItems() {
  std::stable_sort(cachedItems.begin(), cachedItems.end(), [](const auto& a, const auto& b) {
    // Empty slots go to the end, and two of them count as equal, so Compare never meets a null.
    if (!a.record || !b.record) return a.record && !b.record;
    const bool trailingA = (a.record->GetFlags() & FILEOBJECT_TRAILING) != 0;
    const bool trailingB = (b.record->GetFlags() & FILEOBJECT_TRAILING) != 0;
    if (trailingA != trailingB) return trailingB;
    if (trailingA) return false;
    return a.record->Compare(b.record) < 0;
  });
}

// Only the two completeness flags are cleared; other bits stay. Items go through SetItemCount
// because a plain clear would leak their references.
void FolderInfoRecord::ClearCache() {
  cacheFlags &= static_cast<BYTE>(~(FOLDERCACHE_FILES_COMPLETE | FOLDERCACHE_FOLDERS_COMPLETE));
  cachedFiles.clear();
  cachedFolders.clear();
  SetItemCount(0);
}
