#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

// A process makes records by the million at most, far from the 4 billion
// after which numbers would come round again.
uint32_t NextSerial() {
  static std::atomic<uint32_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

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

void FileObjectListenerList::PushFront(Node node) {
  if (!m_Nodes) m_Nodes = std::make_unique<std::vector<Node>>();
  m_Nodes->insert(m_Nodes->begin(), node);
}

// The last one gone, the list is one pointer again.
void FileObjectListenerList::Erase(Node* node) {
  m_Nodes->erase(m_Nodes->begin() + (node - m_Nodes->data()));
  if (m_Nodes->empty()) m_Nodes.reset();
}

std::vector<FileObjectListenerList::Node> FileObjectListenerList::Take() {
  std::vector<Node> taken;
  if (m_Nodes) taken.swap(*m_Nodes);
  m_Nodes.reset();
  return taken;
}

namespace {

auto FindListener(FileObjectInfoRecord* record, FileObjectListener* listener) {
  return std::find_if(record->listeners.begin(), record->listeners.end(),
                      [listener](const FileObjectInfoRecord::ListenerNode& node) { return node.listener == listener; });
}

}  // namespace

void AddFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener) {
  if (!record || !listener) return;
  const auto found = FindListener(record, listener);
  if (found != record->listeners.end()) {
    ++found->count;
    return;
  }
  record->listeners.PushFront({listener, 1});
}

bool RemoveFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener) {
  if (!record) return false;
  const auto found = FindListener(record, listener);
  if (found == record->listeners.end()) return false;
  if (--found->count == 0) record->listeners.Erase(found);
  return true;
}

void NotifyFileObjectListeners(FileObjectInfoRecord* record, DWORD changes) {
  if (!record || record->listeners.empty()) return;
  // A listener may change the list while it is told (a window that stops
  // showing the record), so walk a copy and skip whoever has left since.
  std::vector<FileObjectListener*> snapshot;
  snapshot.reserve(record->listeners.size());
  for (const auto& node : record->listeners) snapshot.push_back(node.listener);
  for (FileObjectListener* listener : snapshot) {
    if (FindListener(record, listener) == record->listeners.end()) continue;
    listener->OnFileObjectChanged(record, changes);
  }
}

void DetachFileObjectListeners(FileObjectInfoRecord* record) {
  if (!record) return;
  const std::vector<FileObjectInfoRecord::ListenerNode> detached = record->listeners.Take();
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
  if (m_Owned) delete[] m_Text;
  m_Text = nullptr;
  m_Size = 0;
  m_Owned = false;
}

void FileObjectText::Assign(std::string_view text, const char* lasting) {
  if (text.size() >= UINT32_MAX) throw std::bad_alloc();
  const auto size = static_cast<uint32_t>(text.size());
  if (lasting && std::string_view(lasting) == text) {
    reset();
    m_Text = lasting;
    m_Size = size;
    return;
  }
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
  if (field && *field == text) return false;
  field.Assign(text, lasting);
  return true;
}
