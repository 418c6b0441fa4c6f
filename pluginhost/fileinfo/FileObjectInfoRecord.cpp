/*
 * Builds records, keeps their listeners and stores their texts. A listener list is one word: 0
 * when empty, a listener's address with the lowest bit set for one listener added once, otherwise
 * the address of a vector of counted nodes. Add and Remove move between these forms, and
 * notification reads them through Single, Listeners and Contains. The functions here take no lock,
 * so callers hold the database's.
 */
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {

// A process makes records by the million at most, far from the 4 billion
// after which numbers would come round again.
uint32_t NextSerial() {
  // Serials start at 1. Relaxed order is enough, as a number only has to be unique and orders no
  // other memory.
  static std::atomic<uint32_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// The key's text is not copied here: it is the database's copy, has to end in a zero byte and has
// to outlive the record.
FileObjectInfoRecord::FileObjectInfoRecord(std::string_view key)
    : key(key.data()), name(GetNamePart(key)), serial(NextSerial()) {}

const char* GetNamePart(const char* url) { return GetNamePart(std::string_view(url)); }

// Looked for from the end: only the name part is looked at byte by byte.
const char* GetNamePart(std::string_view url) {
  const char* const start = url.data();
  const char* after = start + url.size();
  while (after != start && after[-1] != '/' && after[-1] != '\\') --after;
  return after != start + url.size() ? after : start;
}

static_assert(alignof(FileObjectListener) >= 2, "the list keeps a single listener's address with its lowest bit set");

size_t FileObjectListenerList::size() const {
  if (HoldsSingle()) return 1;
  // Counts different listeners, not how often each was added.
  return m_Word ? Nodes()->size() : 0;
}

bool FileObjectListenerList::Contains(const FileObjectListener* listener) const {
  if (HoldsSingle()) return SingleListener() == listener;
  if (!m_Word) return false;
  const std::vector<Node>& nodes = *Nodes();
  return std::any_of(nodes.begin(), nodes.end(), [listener](const Node& node) { return node.listener == listener; });
}

FileObjectListener* FileObjectListenerList::Single() const {
  if (HoldsSingle()) return SingleListener();
  // A lone node may be counted more than once; its listener is still the single one to tell.
  return m_Word && Nodes()->size() == 1 ? Nodes()->front().listener : nullptr;
}

std::vector<FileObjectListener*> FileObjectListenerList::Listeners() const {
  std::vector<FileObjectListener*> listeners;
  if (HoldsSingle()) {
    listeners.push_back(SingleListener());
  } else if (m_Word) {
    listeners.reserve(Nodes()->size());
    for (const Node& node : *Nodes()) listeners.push_back(node.listener);
  }
  return listeners;
}

void FileObjectListenerList::Add(FileObjectListener* listener) {
  if (!m_Word) return SetSingle(listener);
  if (HoldsSingle()) {
    FileObjectListener* const single = SingleListener();
    // The unique_ptr owns the vector until m_Word takes it, so a failed allocation leaves the list
    // as it was.
    auto nodes = std::make_unique<std::vector<Node>>();
    // The same listener again is counted 2; another goes in front, as in the insert below. Adding
    // A, B and C is told in the order C, B, A.
    if (single == listener)
      nodes->push_back({single, 2});
    else
      *nodes = {{listener, 1}, {single, 1}};
    m_Word = reinterpret_cast<uintptr_t>(nodes.release());
    return;
  }
  std::vector<Node>& nodes = *Nodes();
  const auto found = std::find_if(nodes.begin(), nodes.end(), [listener](const Node& node) { return node.listener == listener; });
  if (found != nodes.end()) {
    ++found->count;
    return;
  }
  nodes.insert(nodes.begin(), {listener, 1});
}

// The last node gone, the list is empty again; one left counted once, it is
// the single listener again.
bool FileObjectListenerList::Remove(const FileObjectListener* listener) {
  if (HoldsSingle()) {
    if (SingleListener() != listener) return false;
    m_Word = 0;
    return true;
  }
  if (!m_Word) return false;
  std::vector<Node>* nodes = Nodes();
  const auto found =
      std::find_if(nodes->begin(), nodes->end(), [listener](const Node& node) { return node.listener == listener; });
  if (found == nodes->end()) return false;
  // A listener added twice has to be removed twice. With A counted 2 and B once, removing B keeps
  // the vector; removing A once then leaves the single form.
  if (--found->count == 0) nodes->erase(found);
  if (nodes->empty()) {
    m_Word = 0;
  } else if (nodes->size() == 1 && nodes->front().count == 1) {
    SetSingle(nodes->front().listener);
  } else {
    return true;
  }
  // Reached only when m_Word no longer refers to the vector.
  delete nodes;
  return true;
}

std::vector<FileObjectListenerList::Node> FileObjectListenerList::Take() {
  std::vector<Node> taken;
  if (HoldsSingle()) {
    taken.push_back({SingleListener(), 1});
  } else if (m_Word) {
    taken.swap(*Nodes());
    delete Nodes();
  }
  m_Word = 0;
  return taken;
}

void AddFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener) {
  if (!record || !listener) return;
  record->listeners.Add(listener);
}

bool RemoveFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener) {
  if (!record) return false;
  return record->listeners.Remove(listener);
}

void NotifyFileObjectListeners(FileObjectInfoRecord* record, DWORD changes) {
  if (!record || record->listeners.empty()) return;
  // Nothing touches the list after this call, so the listener may remove itself without a copy
  // being made.
  if (FileObjectListener* single = record->listeners.Single()) return single->OnFileObjectChanged(record, changes);
  // A listener may change the list while it is told (a window that stops
  // showing the record), so walk a copy and skip whoever has left since.
  for (FileObjectListener* listener : record->listeners.Listeners()) {
    // A listener added during the walk is not in the copy and misses this change.
    if (!record->listeners.Contains(listener)) continue;
    listener->OnFileObjectChanged(record, changes);
  }
}

void DetachFileObjectListeners(FileObjectInfoRecord* record) {
  if (!record) return;
  // The list is emptied before anyone is told, so a listener that removes itself in the callback
  // finds nothing. Each is told once, whatever its count.
  const std::vector<FileObjectListenerList::Node> detached = record->listeners.Take();
  for (const auto& node : detached) node.listener->OnFileObjectDetached(record);
}

FileObjectText::FileObjectText(const FileObjectText& other) {
  if (other) Assign(*other);
}

FileObjectText& FileObjectText::operator=(const FileObjectText& other) {
  if (this == &other) return *this;
  if (other)
    Assign(*other);
  else
    reset();
  return *this;
}

void FileObjectText::reset() {
  // A lasting text belongs to someone else and is only let go.
  if (m_Owned) delete[] m_Text;
  m_Text = nullptr;
  m_Size = 0;
  m_Owned = false;
}

void FileObjectText::Assign(std::string_view text, const char* lasting) {
  // The size is kept in 32 bits; a text of 2^32 + 3 bytes would otherwise be recorded as 3.
  if (text.size() >= UINT32_MAX) throw std::bad_alloc();
  const auto size = static_cast<uint32_t>(text.size());
  // The contents are compared, not the addresses. On a match only the address of `lasting` is
  // kept, without an allocation, so that text has to outlive the field.
  if (lasting && std::string_view(lasting) == text) {
    reset();
    m_Text = lasting;
    m_Size = size;
    return;
  }
  // Copied before reset: `text` may lie in the buffer that reset frees, and a failed allocation
  // keeps the old value.
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  reset();
  m_Text = copy;
  m_Size = size;
  m_Owned = true;
}

bool SetFileObjectString(FileObjectText& field, const char* text, const char* lasting) {
  if (!text) {
    if (!field) return false;
    field.reset();
    return true;
  }
  // Equal text keeps its present storage, even when `lasting` is offered, and false spares the
  // callers a notification.
  if (field && *field == text) return false;
  field.Assign(text, lasting);
  return true;
}
