#include "pluginhost/enumeration/FileObjectEnumerationManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/runtime/Error.h"
#include "pluginhost/enumeration/EnumerationHandles.h"
#include "pluginhost/enumeration/FileObjectEnumeration.h"
#include "pluginhost/enumeration/FileObjectEnumerator.h"
#include "pluginhost/enumeration/FileObjectEnumeratorProvider.h"
#include "pluginhost/enumeration/FileObjectNames.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFileObjectEnumerationManager, CTypedObject)

namespace {

bool IsGrouped(const FileObjectEntry* entry) {
  return (entry->sortFlags & (FILEOBJECT_GROUPED | FILEOBJECT_TRAILING)) == FILEOBJECT_GROUPED;
}
bool IsTrailing(const FileObjectEntry* entry) { return (entry->sortFlags & FILEOBJECT_TRAILING) != 0; }

bool NameBefore(const FileObjectEntry* a, const FileObjectEntry* b) {
  const bool noCase = ((a->sortFlags | b->sortFlags) & FILEOBJECT_NOCASE) != 0;
  return CompareFileObjectNames(a->sortName, b->sortName, noCase) < 0;
}

// How far ahead a walk over entries in no order of their addresses fetches
// the ones it reaches next.
constexpr size_t kAhead = 8;

// Appends the entries to `sorted` by name, stable. With one letter-case
// flag throughout, each entry takes a short key of its name from past the
// start every name shares: most comparisons are then of keys held in the
// array being sorted, and only equal keys look at the names themselves.
// Equal names keep their order by their places, so the sort needs no room
// beyond the keys: a chain's sort is the peak of a large listing.
void AppendByName(std::vector<FileObjectEntry*>& entries, FileObjectEntryChain& sorted) {
  const DWORD noCase = entries.empty() ? 0 : entries.front()->sortFlags & FILEOBJECT_NOCASE;
  size_t shared = entries.empty() ? 0 : entries.front()->sortName.size();
  bool alike = entries.size() <= UINT32_MAX;
  for (const FileObjectEntry* entry : entries) {
    if (!alike) break;
    alike = (entry->sortFlags & FILEOBJECT_NOCASE) == noCase;
    shared = std::min(shared, SharedStartOf(entries.front()->sortName, entry->sortName));
  }
  if (entries.size() < 2 || !alike) {
    std::stable_sort(entries.begin(), entries.end(), NameBefore);
    for (FileObjectEntry* entry : entries) sorted.Append(entry);
    return;
  }
  struct Keyed {
    uint64_t key;
    uint32_t at;  // in `entries`
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (size_t at = 0; at < entries.size(); ++at)
    keyed.push_back({FileObjectNameKey(entries[at]->sortName, shared, noCase != 0), static_cast<uint32_t>(at)});
  std::sort(keyed.begin(), keyed.end(), [&entries, noCase](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    const int names = CompareFileObjectNames(entries[a.at]->sortName, entries[b.at]->sortName, noCase != 0);
    return names != 0 ? names < 0 : a.at < b.at;
  });
  // Linked in sorted order, the entries are written in no order of their
  // addresses: each is fetched a few places ahead.
  for (size_t i = 0; i < keyed.size(); ++i) {
    if (i + kAhead < keyed.size()) __builtin_prefetch(entries[keyed[i + kAhead].at], 1);
    sorted.Append(entries[keyed[i].at]);
  }
}

// Retires a context's handle, which deletes it.
void DeleteEnumerationContext(CFileObjectEnumerationContext* context) {
  GetHandedOutEnumContexts().Retire(context->GetHandle());
}

// The entries a chain placed by search keeps room for after it: what a
// poll of a small folder brings.
constexpr size_t kPlacedKept = 1024;

}  // namespace

FileObjectEntryChain SortEntryChain(FileObjectEntryChain chain) {
  if (!chain.head || chain.head == chain.tail) return chain;
  // Counted first: each part takes the room it needs and no more.
  size_t counts[3] = {};
  for (const FileObjectEntry* entry = chain.head; entry; entry = entry->next)
    ++counts[IsTrailing(entry) ? 2 : IsGrouped(entry) ? 1 : 0];
  std::vector<FileObjectEntry*> plain, grouped, trailing;
  plain.reserve(counts[0]);
  grouped.reserve(counts[1]);
  trailing.reserve(counts[2]);
  for (FileObjectEntry* entry = chain.head; entry; entry = entry->next)
    (IsTrailing(entry) ? trailing : IsGrouped(entry) ? grouped : plain).push_back(entry);
  FileObjectEntryChain sorted;
  AppendByName(plain, sorted);
  AppendByName(grouped, sorted);
  for (FileObjectEntry* entry : trailing) sorted.Append(entry);
  return sorted;
}

void CFileObjectEnumerationManager::Start(const std::vector<CFileObjectEnumeratorProvider*>& providers,
                                          const char* url, const char* pattern, DWORD flags,
                                          CFileInfoDataBase& files, CFolderInfoDataBase& folders, HWND owner,
                                          EnumerationIcons icons) {
  Clear();
  m_FileInfos = &files;
  m_FolderInfos = &folders;
  m_RawFiles = (flags & FOE_RAWFILES) != 0;
  m_RawFolders = (flags & FOE_RAWFOLDERS) != 0;
  HandedOutEnumContexts& handles = GetHandedOutEnumContexts();
  m_Contexts.reserve(providers.size() + 1);
  auto* host = new CFileObjectEnumerationContext(-1, flags, nullptr, files, folders, icons);
  handles.Add(host);
  m_Contexts.push_back(host);
  for (size_t i = 0; i < providers.size(); ++i) {
    auto* context =
        new CFileObjectEnumerationContext(static_cast<INT>(i), flags, providers[i], files, folders, icons);
    handles.Add(context);
    CFileObjectEnumerator* enumerator = nullptr;
    try {
      enumerator = providers[i]->CreateEnumerator(*context, url, pattern, flags, owner);
    } catch (CError* error) {
      // A provider that fails contributes nothing; its error is not shown.
      DisposeError(error);
      DeleteEnumerationContext(context);
      continue;
    }
    m_Contexts.push_back(context);
    if (enumerator)
      m_Enumerators.push_back(enumerator);
    else
      context->SetDone();
  }
}

bool CFileObjectEnumerationManager::HasPositions(List list) const {
  if (list == kFiles) return !m_RawFiles;
  if (list == kFolders) return !m_RawFolders;
  return true;
}

void CFileObjectEnumerationManager::MergeResults() {
  for (auto& list : m_Lists) list.firstNew = nullptr;
  if (m_Done) return;
  for (int list = 0; list < kListCount; ++list) {
    std::vector<FileObjectEntry*> pending;
    pending.swap(m_Lists[list].pending);
    for (FileObjectEntry* head : pending) MergeChain(static_cast<List>(list), head, HasPositions(static_cast<List>(list)));
  }
  bool brought = false;
  bool open = false;
  for (CFileObjectEnumerationContext* context : m_Contexts) MergeContext(*context, brought, open);
  if (brought) {
    Deliver(!open);
    return;
  }
  if (open) return;
  EndEnumerators();
  m_Done = true;
}

void CFileObjectEnumerationManager::MergeContext(CFileObjectEnumerationContext& context, bool& brought, bool& open) {
  CFileObjectEnumerationContext::Taken taken = context.TakeChains();
  if (!taken.done && context.GetProviderIndex() != -1) open = true;
  bool any = false;
  for (const FileObjectEntryChain& chain : taken.lists) any = any || !chain.IsEmpty();
  if (any && std::find(m_Stores.begin(), m_Stores.end(), taken.store) == m_Stores.end())
    m_Stores.push_back(taken.store);
  for (int index = 0; index < kListCount; ++index) {
    const auto list = static_cast<List>(index);
    FileObjectEntryChain chain = taken.lists[index];
    if (chain.IsEmpty()) continue;
    if (list != kItems) brought = true;
    const bool positions = HasPositions(list);
    if (positions) {
      TakeSortKeys(list, chain.head);
      chain = SortEntryChain(chain);
    }
    // A chain of one order value, as a provider's is, leaves SortEntryChain
    // in the listing's order.
    bool oneOrder = positions;
    for (const FileObjectEntry* entry = chain.head; entry && oneOrder; entry = entry->next)
      oneOrder = entry->order == chain.head->order;
    MergeChain(list, chain.head, positions, oneOrder);
  }
}

// Records change on other threads: their keys are read under their
// database's lock, once per chain.
void CFileObjectEnumerationManager::TakeSortKeys(List list, FileObjectEntry* head) const {
  if (list == kItems) {
    for (FileObjectEntry* entry = head; entry; entry = entry->next) TakeSortKey(*entry);
    return;
  }
  CFileObjectInfoDataBase* records = list == kFiles ? static_cast<CFileObjectInfoDataBase*>(m_FileInfos)
                                                    : static_cast<CFileObjectInfoDataBase*>(m_FolderInfos);
  CriticalSectionLock lock(records->GetLock());
  for (FileObjectEntry* entry = head; entry; entry = entry->next) TakeSortKey(*entry);
}

bool CFileObjectEnumerationManager::IsDuplicate(MergedList& list, const FileObjectEntry& entry) const {
  if (entry.info()) return list.records.Contains(entry.info());
  if (!entry.item()) return list.urls.count(*entry.text) != 0;
  for (FileObjectEntry* earlier = list.arrival.head; earlier; earlier = earlier->next)
    if (AreEntriesEqual(*earlier, entry)) return true;
  return false;
}

void CFileObjectEnumerationManager::Remember(MergedList& list, const FileObjectEntry& entry) const {
  if (entry.info())
    list.records.Insert(entry.info());
  else if (!entry.item())
    list.urls.insert(*entry.text);
}

// Places a new entry by walking the sorted order forward from where the
// previous entry of the chain went, so a chain sorted as SortEntryChain
// leaves it is placed in one pass; `before` and `count` carry the walk from
// one entry of the chain to the next.
void CFileObjectEnumerationManager::PlaceByWalk(MergedList& list, FileObjectEntry* entry, FileObjectEntry*& before,
                                                INT& count) {
  FileObjectEntry* at = before ? before->nextSorted : list.sortedHead;
  while (at && CompareEntries(*entry, at) >= 0) {
    before = at;
    at = at->nextSorted;
    ++count;
  }
  entry->nextSorted = at;
  (before ? before->nextSorted : list.sortedHead) = entry;
  entry->sortedIndex = count;
}

// The list stays truly ordered when the chain is in order and every entry
// takes letter case as the list's do (`sorted`: the chain is known to be in
// order once the letter case is alike). While every entry is a plain one,
// the list also keeps a short key of each name (FileObjectNameKey) from
// past the start all its names share; a chain whose names share less
// takes the keys anew. Room for the chain is made here, so that placing it
// cannot fail halfway.
bool CFileObjectEnumerationManager::CanPlaceBySearch(MergedList& list, FileObjectEntry* head, bool sorted) {
  if (!list.ordered) return false;
  const DWORD noCase = (list.sortedHead ? list.sortedHead->sortFlags : head->sortFlags) & FILEOBJECT_NOCASE;
  const std::string_view start = list.sorted.empty() ? head->sortName : std::string_view(list.sharedStart);
  size_t shared = start.size();
  size_t length = 0;
  bool inOrder = true;
  bool plain = true;
  for (const FileObjectEntry* entry = head; entry && inOrder; entry = entry->next, ++length) {
    inOrder = (entry->sortFlags & FILEOBJECT_NOCASE) == noCase &&
              (sorted || !entry->next || CompareEntries(*entry, entry->next) <= 0);
    plain = plain && !(entry->sortFlags & (FILEOBJECT_GROUPED | FILEOBJECT_TRAILING));
    shared = std::min(shared, SharedStartOf(start, entry->sortName));
  }
  if (inOrder) {
    try {
      const size_t wanted = list.sorted.size() + length;
      if (list.sorted.capacity() < wanted) list.sorted.reserve(std::max(wanted, list.sorted.capacity() * 2));
      m_Placed.clear();
      m_Placed.reserve(length);
      const bool keyed = plain && (list.sorted.empty() || list.keyed);
      if (keyed) {
        if (list.keys.capacity() < wanted) list.keys.reserve(std::max(wanted, list.keys.capacity() * 2));
        if (list.sorted.empty() || shared < list.sharedStart.size()) {
          if (list.sorted.empty())
            list.sharedStart.assign(start.substr(0, shared));
          else
            list.sharedStart.resize(shared);
          for (size_t i = 0; i < list.sorted.size(); ++i)
            list.keys[i] = FileObjectNameKey(list.sorted[i]->sortName, shared, noCase != 0);
        }
      } else {
        list.keys = {};
      }
      list.keyed = keyed;
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  list.ordered = false;
  list.keyed = false;
  list.sorted = {};
  list.keys = {};
  return false;
}

// The chain's new entries (m_Placed, in order) into the ordered list: each
// goes where the walk would have put it, after the entries it ties with,
// found by a search forward from where the previous one went; then the
// order by position is merged from its end and the links follow it. With
// keys, entries whose keys differ are ordered without a look at them.
void CFileObjectEnumerationManager::PlaceBySearch(MergedList& list) {
  if (m_Placed.empty()) return;  // every entry of the chain was a duplicate
  std::vector<FileObjectEntry*>& sorted = list.sorted;
  std::vector<uint64_t>& keys = list.keys;
  const bool keyed = list.keyed;
  const bool noCase = sorted.empty() ? (m_Placed.front()->sortFlags & FILEOBJECT_NOCASE) != 0
                                     : (sorted.front()->sortFlags & FILEOBJECT_NOCASE) != 0;
  // A new entry's key is taken as it is placed and again as it is merged:
  // cheaper than an array of them, as large as the chain, at the peak of a
  // large listing.
  const auto keyOf = [&](size_t value) {
    return keyed ? FileObjectNameKey(m_Placed[value]->sortName, list.sharedStart.size(), noCase) : 0;
  };
  const auto comesBefore = [&](size_t value, uint64_t key, size_t element) {
    if (keyed && key != keys[element]) return key < keys[element];
    return CompareEntries(*m_Placed[value], sorted[element]) < 0;
  };
  const size_t oldSize = sorted.size();
  size_t from = 0;
  // The new entries lie in no order of their addresses, nor their names:
  // each walk over them fetches an entry some places ahead, and the name of
  // one fetched before.
  const auto fetchAhead = [&](size_t i, bool forward) {
    const size_t n = m_Placed.size();
    if (forward ? i + kAhead < n : i >= kAhead) __builtin_prefetch(m_Placed[forward ? i + kAhead : i - kAhead]);
    if (keyed && (forward ? i + kAhead / 2 < n : i >= kAhead / 2))
      __builtin_prefetch(m_Placed[forward ? i + kAhead / 2 : i - kAhead / 2]->sortName.data());
  };
  for (size_t i = 0; i < m_Placed.size(); ++i) {
    fetchAhead(i, true);
    const uint64_t key = keyOf(i);
    // Galloping: steps of 1, 2, 4, ... until an entry the new one comes
    // before, then a binary search of the last step. A poll's entries
    // usually land close to each other's places.
    size_t low = from;
    size_t step = 1;
    size_t high = from;
    while (high < oldSize && !comesBefore(i, key, high)) {
      low = high + 1;
      high = std::min(oldSize, high + step);
      step *= 2;
    }
    while (low < high) {  // the first of [low, high) the entry comes before, or high
      const size_t middle = low + (high - low) / 2;
      if (comesBefore(i, key, middle))
        high = middle;
      else
        low = middle + 1;
    }
    from = low;
    m_Placed[i]->sortedIndex = static_cast<INT>(from + i);
  }
  // Merged from the end, the keys (when kept) alongside.
  const size_t newSize = oldSize + m_Placed.size();
  sorted.resize(newSize);  // within the room reserved
  if (keyed) keys.resize(newSize);
  size_t read = oldSize;
  size_t write = newSize;
  for (size_t i = m_Placed.size(); i-- > 0;) {
    fetchAhead(i, false);
    const auto at = static_cast<size_t>(m_Placed[i]->sortedIndex) - i;
    std::move_backward(sorted.begin() + static_cast<ptrdiff_t>(at), sorted.begin() + static_cast<ptrdiff_t>(read),
                       sorted.begin() + static_cast<ptrdiff_t>(write));
    if (keyed)
      std::move_backward(keys.begin() + static_cast<ptrdiff_t>(at), keys.begin() + static_cast<ptrdiff_t>(read),
                         keys.begin() + static_cast<ptrdiff_t>(write));
    write -= read - at;
    read = at;
    --write;
    sorted[write] = m_Placed[i];
    if (keyed) keys[write] = keyOf(i);
  }
  for (FileObjectEntry* entry : m_Placed) {
    const auto position = static_cast<size_t>(entry->sortedIndex);
    entry->nextSorted = position + 1 < sorted.size() ? sorted[position + 1] : nullptr;
    (position ? sorted[position - 1]->nextSorted : list.sortedHead) = entry;
  }
  // A large chain's room goes back: the listing stays as it is until the
  // next poll, and the next chain reserves what it needs.
  if (m_Placed.capacity() > kPlacedKept)
    std::vector<FileObjectEntry*>().swap(m_Placed);
  else
    m_Placed.clear();
}

void CFileObjectEnumerationManager::MergeChain(List index, FileObjectEntry* head, bool positions, bool sorted) {
  MergedList& list = m_Lists[index];
  const bool search = positions && head && CanPlaceBySearch(list, head, sorted);
  FileObjectEntry* before = nullptr;  // the sorted entry ahead of the walk
  INT count = 0;                      // the walk's position
  for (FileObjectEntry* entry = head; entry;) {
    FileObjectEntry* next = entry->next;
    // A sorted chain's entries and records lie in no order of their
    // addresses: the entry after the next one is fetched, and the next
    // one's record, which the duplicate test reads.
    if (next) {
      if (next->next) __builtin_prefetch(next->next);
      if (const FileObjectInfoRecord* record = next->info()) __builtin_prefetch(&record->serial);
    }
    if (IsDuplicate(list, *entry)) {
      DestroyEntry(entry);
      entry = next;
      continue;
    }
    list.arrival.Append(entry);
    Remember(list, *entry);
    if (!list.firstNew) list.firstNew = entry;
    entry->nextSorted = nullptr;
    entry->sortedIndex = -1;
    if (search)
      m_Placed.push_back(entry);  // within the room reserved
    else if (positions)
      PlaceByWalk(list, entry, before, count);
    entry = next;
  }
  if (search) PlaceBySearch(list);
}

void CFileObjectEnumerationManager::Deliver(bool allFinished) {
  if (!m_Lists[kFiles].firstNew && !m_Lists[kFolders].firstNew) return;
  for (CFileObjectEnumerationContext* context : m_Contexts) context->SetReopenAllowed(true);
  const MergedList& files = m_Lists[kFiles];
  const MergedList& folders = m_Lists[kFolders];
  const CFileObjectEnumeration::Range fileRange{files.arrival.head, files.arrival.tail, files.firstNew};
  const CFileObjectEnumeration::Range folderRange{folders.arrival.head, folders.arrival.tail, folders.firstNew};
  // An enumerator that ends the enumeration meanwhile is not expected;
  // iterate over a copy so that the loop stays sound either way.
  const std::vector<CFileObjectEnumerator*> enumerators = m_Enumerators;
  for (CFileObjectEnumerator* enumerator : enumerators)
    enumerator->OnResults(new CFileObjectEnumeration(fileRange, folderRange, *m_FileInfos, *m_FolderInfos),
                          allFinished);
  for (CFileObjectEnumerationContext* context : m_Contexts) context->SetReopenAllowed(false);
}

// Each enumerator's thread has ended when its Abort returns, so no thread
// still writes into the contexts deleted next.
void CFileObjectEnumerationManager::EndEnumerators() {
  std::vector<CFileObjectEnumerator*> enumerators;
  enumerators.swap(m_Enumerators);
  for (CFileObjectEnumerator* enumerator : enumerators) enumerator->Abort();
  std::vector<CFileObjectEnumerationContext*> contexts;
  contexts.swap(m_Contexts);
  for (CFileObjectEnumerationContext* context : contexts) DeleteEnumerationContext(context);
}

void CFileObjectEnumerationManager::FreeLists() {
  for (auto& list : m_Lists) {
    DeleteEntryChain(list.arrival.Take().head);
    for (FileObjectEntry* head : list.pending) DeleteEntryChain(head);
    list = MergedList();
  }
  m_Stores.clear();
}

void CFileObjectEnumerationManager::Clear() {
  EndEnumerators();
  FreeLists();
  m_Done = false;
}

bool CFileObjectEnumerationManager::AddFileWithData(FileInfoRecord* record, INT order) {
  CFileObjectEnumerationContext* host = HostContext();
  return host && host->AddFileInfo(record, order);
}

bool CFileObjectEnumerationManager::AddFolderWithData(FolderInfoRecord* record, INT order) {
  CFileObjectEnumerationContext* host = HostContext();
  return host && host->AddFolderInfo(record, order);
}

bool CFileObjectEnumerationManager::AddControlItemWithData(CFileBrowserControlItem* item, INT order) {
  CFileObjectEnumerationContext* host = HostContext();
  return host && host->AddControlItem(item, order);
}

void CFileObjectEnumerationManager::CopyResults(CFileObjectEnumerationManager& other) {
  m_Done = false;
  for (int index = 0; index < kListCount; ++index) {
    MergedList& from = other.m_Lists[index];
    // The sorted order becomes the arrival order of the chain taken over.
    FileObjectEntryChain chain;
    if (from.sortedHead) {
      for (FileObjectEntry* entry = from.sortedHead; entry;) {
        FileObjectEntry* next = entry->nextSorted;
        chain.Append(entry);
        entry = next;
      }
    } else {
      chain = from.arrival;
    }
    from.arrival = {};
    if (chain.head) m_Lists[index].pending.push_back(chain.head);
    for (FileObjectEntry* head : from.pending) m_Lists[index].pending.push_back(head);
    from = MergedList();
  }
  m_Stores.insert(m_Stores.end(), other.m_Stores.begin(), other.m_Stores.end());
  other.m_Stores.clear();
  for (CFileObjectEnumerationContext* context : other.m_Contexts) {
    if (context->GetProviderIndex() != -1) context->SetProviderIndex(static_cast<INT>(m_Contexts.size()));
    m_Contexts.push_back(context);
  }
  other.m_Contexts.clear();
  m_Enumerators.insert(m_Enumerators.end(), other.m_Enumerators.begin(), other.m_Enumerators.end());
  other.m_Enumerators.clear();
}
