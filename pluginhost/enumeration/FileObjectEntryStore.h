// FileObjectEntryStore: the room of the entries one enumeration context
// makes, taken from blocks of growing size instead of one allocation per
// entry; the room of a destroyed entry is reused by the next. The context
// and every manager that took entries from it share the store, which goes
// with the last of them: each destroys the entries it holds first.
//
// Threading: any thread; one lock of its own, taken once per entry made
// or destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

struct FileObjectEntry;

class FileObjectEntryStore {
 public:
  FileObjectEntryStore() = default;
  FileObjectEntryStore(const FileObjectEntryStore&) = delete;
  FileObjectEntryStore& operator=(const FileObjectEntryStore&) = delete;
  // Frees the blocks; every entry made here must be destroyed by then.
  ~FileObjectEntryStore() = default;

  // A new entry that knows its store; throws std::bad_alloc without memory.
  FileObjectEntry* New();
  // Destroys an entry of this store and keeps its room for the next.
  void Destroy(FileObjectEntry* entry);

 private:
  struct FreeRoom {
    FreeRoom* next;
  };

  std::mutex m_Lock;
  std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
  size_t m_BlockEntries = 0;  // entries the last block holds
  size_t m_Used = 0;          // entries of the last block handed out
  FreeRoom* m_Free = nullptr;
};

// Destroys the entry in its store.
void DestroyEntry(FileObjectEntry* entry);
