#include "plugins/netvarra/sockets/HostEntryCopy.h"

#include <cstdint>
#include <cstring>

namespace {

// Takes aligned pieces of the buffer in turn; once one does not fit, every
// later one fails too.
class EntryWriter {
 public:
  EntryWriter(char* buffer, size_t size) : m_Buffer(buffer), m_Size(size) {}

  bool Write(const HOSTENT& entry) {
    // The entry starts the buffer: the caller reads it there.
    if (reinterpret_cast<uintptr_t>(m_Buffer) % alignof(HOSTENT)) return false;
    auto* copy = static_cast<HOSTENT*>(Take(sizeof(HOSTENT), alignof(HOSTENT)));
    if (!copy) return false;
    *copy = entry;
    copy->h_name = entry.h_name ? CopyText(entry.h_name) : nullptr;
    copy->h_aliases = CopyList(entry.h_aliases, 0);
    copy->h_addr_list = CopyList(entry.h_addr_list, entry.h_length > 0 ? static_cast<size_t>(entry.h_length) : 0);
    return m_Fits;
  }

 private:
  // Aligned in memory, wherever the buffer starts.
  void* Take(size_t size, size_t alignment) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(m_Buffer) + m_Used;
    const size_t start = m_Used + (((at + alignment - 1) & ~(alignment - 1)) - at);
    if (!m_Fits || start > m_Size || size > m_Size - start) {
      m_Fits = false;
      return nullptr;
    }
    m_Used = start + size;
    return m_Buffer + start;
  }

  char* CopyBytes(const char* bytes, size_t size) {
    auto* copy = static_cast<char*>(Take(size, 1));
    if (copy) std::memcpy(copy, bytes, size);
    return copy;
  }

  char* CopyText(const char* text) { return CopyBytes(text, std::strlen(text) + 1); }

  // A null-ended list of texts (`itemSize` 0) or of items of that size.
  char** CopyList(char** items, size_t itemSize) {
    if (!items) return nullptr;
    size_t count = 0;
    while (items[count]) ++count;
    auto** copy = static_cast<char**>(Take((count + 1) * sizeof(char*), alignof(char*)));
    if (!copy) return nullptr;
    for (size_t i = 0; i < count; ++i) copy[i] = itemSize ? CopyBytes(items[i], itemSize) : CopyText(items[i]);
    copy[count] = nullptr;
    return copy;
  }

  char* m_Buffer;
  size_t m_Size;
  size_t m_Used = 0;
  bool m_Fits = true;
};

}  // namespace

bool CopyHostEntry(const HOSTENT& entry, char* buffer, size_t size) { return EntryWriter(buffer, size).Write(entry); }
