/*
 * Carves entries out of blocks and reuses the room of destroyed ones through a free list kept in
 * that room itself, holding the lock for this bookkeeping but not while an entry is constructed or
 * destroyed.
 */
#include "pluginhost/enumeration/FileObjectEntryStore.h"

#include <algorithm>
#include <new>

#include "pluginhost/enumeration/FileObjectEntry.h"

namespace {

// A listing of a few entries takes a small block; a large one blocks of
// about 100 KB.
constexpr size_t kFirstBlockEntries = 16;
constexpr size_t kLargestBlockEntries = 1024;

static_assert(sizeof(FileObjectEntry) >= sizeof(void*) && alignof(FileObjectEntry) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

}  // namespace

FileObjectEntry* FileObjectEntryStore::New() {
  void* room = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Free) {
      room = m_Free;
      m_Free = m_Free->next;
    } else {
      if (m_Used == m_BlockEntries) {
        // Blocks hold 16, 32, 64 and so on up to 1024 entries, then 1024 each.
        const size_t entries = m_Blocks.empty() ? kFirstBlockEntries : std::min(m_BlockEntries * 2, kLargestBlockEntries);
        // Growing the vector first keeps emplace_back from throwing with the new block still
        // unowned, which would leak it.
        m_Blocks.reserve(m_Blocks.size() + 1);
        m_Blocks.emplace_back(new unsigned char[entries * sizeof(FileObjectEntry)]);
        m_BlockEntries = entries;
        m_Used = 0;
      }
      room = m_Blocks.back().get() + m_Used++ * sizeof(FileObjectEntry);
    }
  }
  auto* entry = new (room) FileObjectEntry;
  entry->store = this;
  return entry;
}

void FileObjectEntryStore::Destroy(FileObjectEntry* entry) {
  // Runs before the lock is taken, since it may release a control item.
  entry->~FileObjectEntry();
  std::lock_guard<std::mutex> lock(m_Lock);
  auto* room = new (static_cast<void*>(entry)) FreeRoom{m_Free};
  m_Free = room;
}

void DestroyEntry(FileObjectEntry* entry) {
  if (entry) entry->store->Destroy(entry);
}
