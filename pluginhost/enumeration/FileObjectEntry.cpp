/*
 * Holds listing entries in singly linked chains and gives them their display order. TakeSortKey
 * must fill an entry's sort flags and name before CompareEntries sees it, as the comparison reads
 * only those and the order number. Equality is decided separately, from the record, item or text.
 */
#include "pluginhost/enumeration/FileObjectEntry.h"

#include <cstring>

#include "pluginhost/enumeration/FileObjectNames.h"

FileObjectEntry::~FileObjectEntry() {
  if (CFileBrowserControlItem* held = item()) held->Release();
}

FileObjectEntryText& FileObjectEntryText::operator=(std::string_view text) {
  // The text ends at its first zero character. The copy is complete before the old text goes, so
  // assigning part of the entry's own text works.
  text = text.substr(0, text.find('\0'));
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  m_Text = std::move(copy);
  return *this;
}

void FileObjectEntryChain::Append(FileObjectEntry* entry) {
  entry->next = nullptr;
  if (tail)
    tail->next = entry;
  else
    head = entry;
  tail = entry;
}

FileObjectEntryChain FileObjectEntryChain::Take() {
  FileObjectEntryChain taken = *this;
  head = tail = nullptr;
  return taken;
}

void DeleteEntryChain(FileObjectEntry* head) {
  while (head) {
    FileObjectEntry* next = head->next;
    DestroyEntry(head);
    head = next;
  }
}

void TakeSortKey(FileObjectEntry& entry) {
  if (entry.item()) {
    entry.sortFlags = entry.item()->GetFlags();
    const char* name = entry.item()->GetName();
    // The entry keeps its own copy of the name, and a null name sorts as empty text.
    entry.text = name ? name : "";
    entry.sortName = *entry.text;
    return;
  }
  if (!entry.info()) {
    entry.sortFlags = 0;
    entry.sortName = GetNamePart(entry.text.c_str());
    return;
  }
  const FileObjectInfoRecord& record = *entry.info();
  entry.sortFlags = record.flags;
  if ((record.flags & FILEOBJECT_SORTBYTEXT) && record.displayText) {
    entry.text = *record.displayText;
    entry.sortName = *entry.text;
  } else {
    // The name part of the record's key, which stays until the database
    // frees every record: no copy per entry.
    entry.sortName = record.name;
  }
}

namespace {

int CompareOrder(INT a, INT b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareNames(const FileObjectEntry& a, const FileObjectEntry& b) {
  const bool noCase = ((a.sortFlags | b.sortFlags) & FILEOBJECT_NOCASE) != 0;
  return CompareFileObjectNames(a.sortName, b.sortName, noCase);
}

}  // namespace

// Plain entries come first, then grouped, then trailing ones. Plain entries sort by name and then
// order, grouped ones by order and then name, trailing ones by order alone: grouped "b" with order
// 1 precedes grouped "a" with order 2, and both follow plain "z".
int CompareEntries(const FileObjectEntry& a, const FileObjectEntry* b) {
  if (!b) return -1;
  const bool aTrailing = (a.sortFlags & FILEOBJECT_TRAILING) != 0;
  const bool bTrailing = (b->sortFlags & FILEOBJECT_TRAILING) != 0;
  if (aTrailing) return bTrailing ? CompareOrder(a.order, b->order) : 1;
  if (bTrailing) return -1;
  const bool aGrouped = (a.sortFlags & FILEOBJECT_GROUPED) != 0;
  const bool bGrouped = (b->sortFlags & FILEOBJECT_GROUPED) != 0;
  if (aGrouped) {
    if (!bGrouped) return 1;
    const int byOrder = CompareOrder(a.order, b->order);
    if (byOrder != 0) return byOrder;
  } else if (bGrouped) {
    return -1;
  }
  const int byName = CompareNames(a, *b);
  return byName != 0 ? byName : CompareOrder(a.order, b->order);
}

bool AreEntriesEqual(const FileObjectEntry& a, const FileObjectEntry& b) {
  // With a record on either side only the same record is equal, so a record never equals an item
  // or plain text.
  if (a.info() || b.info()) return a.info() == b.info();
  if (a.item() || b.item()) return a.item() && b.item() && a.item()->IsEqual(b.item());
  return *a.text == *b.text;
}
