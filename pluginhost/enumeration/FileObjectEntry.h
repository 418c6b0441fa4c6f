// FileObjectEntry: one result of a folder listing, a file, a folder or a
// control item, linked in arrival order and (once merged) in sorted order.
// An entry belongs to exactly one chain at a time, whose holder destroys it
// (DestroyEntry) in the store of the context that made it.
// A non-raw file or folder refers to its record in the information
// database; a raw one holds its URL; a control item holds one reference.
//
// Threading: an entry is touched by one thread at a time: its provider's
// thread until the context hands its chain over, then the user-interface
// thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pluginhost/enumeration/FileBrowserControlItem.h"
#include "pluginhost/enumeration/FileObjectEntryStore.h"
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

// An entry's own copy of a text, or none: one block of its bytes with a
// zero after them, one pointer where a text with its length took two words
// (texts come from C strings and hold no zero byte).
class FileObjectEntryText {
 public:
  FileObjectEntryText() = default;
  FileObjectEntryText(const FileObjectEntryText&) = delete;
  FileObjectEntryText& operator=(const FileObjectEntryText&) = delete;
  // A copy of the text up to its first zero byte; throws std::bad_alloc
  // without memory, leaving the text as it was.
  FileObjectEntryText& operator=(std::string_view text);

  bool has_value() const { return m_Text != nullptr; }
  std::string_view operator*() const { return m_Text ? std::string_view(m_Text.get()) : std::string_view(); }
  const char* c_str() const { return m_Text ? m_Text.get() : ""; }

 private:
  std::unique_ptr<char[]> m_Text;
};

struct FileObjectEntry {
  FileObjectEntry() = default;
  FileObjectEntry(const FileObjectEntry&) = delete;
  FileObjectEntry& operator=(const FileObjectEntry&) = delete;
  // Releases the control item.
  ~FileObjectEntry();

  bool IsRaw() const { return m_Refers == 0; }
  // The URL of a file or folder: its own copy, or its record's key.
  const char* GetUrl() const { return info() ? info()->key : item() ? "" : text.c_str(); }

  // A file's or folder's record (not owned), or null.
  FileObjectInfoRecord* info() const {
    return m_Refers & kItemBit ? nullptr : reinterpret_cast<FileObjectInfoRecord*>(m_Refers);
  }
  // A control item's entry's item (one reference held), or null.
  CFileBrowserControlItem* item() const {
    return m_Refers & kItemBit ? reinterpret_cast<CFileBrowserControlItem*>(m_Refers & ~kItemBit) : nullptr;
  }
  // Makes the entry one of the record, or of the item, whose reference it
  // then holds; on an entry that refers to nothing yet.
  void SetInfo(FileObjectInfoRecord* record) { m_Refers = reinterpret_cast<uintptr_t>(record); }
  void SetItem(CFileBrowserControlItem* item) {
    m_Refers = item ? reinterpret_cast<uintptr_t>(item) | kItemBit : 0;
  }

  FileObjectEntry* next = nullptr;  // arrival order
  FileObjectEntry* nextSorted = nullptr;
  FileObjectEntryStore* store = nullptr;  // where its room is
  INT providerIndex = -1;
  INT order = 0;
  INT sortedIndex = -1;
  // The ordering key, taken when the entry is merged: its name and flags.
  // The name is a view of text that stays as it is while the entry lives
  // (a record's name part of its key, a raw entry's URL) or of `text`
  // holding the entry's own copy of a text that may change (a display
  // text, an item's).
  DWORD sortFlags = 0;
  std::string_view sortName;
  // A raw entry's URL; for an item or a record ordered by its display
  // text, the copy of that text the ordering key views. No entry needs
  // both. Most entries hold none.
  FileObjectEntryText text;

 private:
  // An entry refers to a record, to a control item or to neither; the two
  // share one word, the low bit telling an item (both lie at even
  // addresses): a large folder's listing makes hundreds of thousands of
  // entries.
  static constexpr uintptr_t kItemBit = 1;
  uintptr_t m_Refers = 0;
};

// A chain in arrival order; the holder owns its entries.
struct FileObjectEntryChain {
  FileObjectEntry* head = nullptr;
  FileObjectEntry* tail = nullptr;

  bool IsEmpty() const { return head == nullptr; }
  void Append(FileObjectEntry* entry);
  // Hands the chain over and leaves this one empty.
  FileObjectEntryChain Take();
};

// Destroys every entry from `head` on, following the arrival links.
void DeleteEntryChain(FileObjectEntry* head);

// Takes the entry's ordering key from its record or control item. For a
// record, the caller holds the lock of the record's database.
void TakeSortKey(FileObjectEntry& entry);

// The listing's order (ordering keys must be taken): plain entries by name,
// then grouped ones by order value and name, then trailing ones by order
// value; ties of names go by order value. -1, 0 or 1; a null `b` comes
// after `a`.
int CompareEntries(const FileObjectEntry& a, const FileObjectEntry* b);

// The duplicate test: the same record, equal URLs, or equal control items.
bool AreEntriesEqual(const FileObjectEntry& a, const FileObjectEntry& b);
