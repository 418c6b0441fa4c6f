#include "playback/playlist/PlayListEntriesBlock.h"

#include <cstring>

namespace {

constexpr DWORD kFileKind = 0;

// Reads little-endian 32-bit fields from a span that knows its end.
class BlockReader {
 public:
  BlockReader(const BYTE* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

  bool Dword(DWORD& value) {
    if (m_Size - m_At < 4) return false;
    value = static_cast<DWORD>(m_Bytes[m_At]) | static_cast<DWORD>(m_Bytes[m_At + 1]) << 8 |
            static_cast<DWORD>(m_Bytes[m_At + 2]) << 16 | static_cast<DWORD>(m_Bytes[m_At + 3]) << 24;
    m_At += 4;
    return true;
  }
  size_t Left() const { return m_Size - m_At; }
  // A reader of the next `count` bytes, which this one passes over.
  bool Part(size_t count, BlockReader& part) {
    if (Left() < count) return false;
    part = BlockReader(m_Bytes + m_At, count);
    m_At += count;
    return true;
  }
  const BYTE* Here() const { return m_Bytes + m_At; }
  void Skip(size_t count) { m_At += count; }

 private:
  const BYTE* m_Bytes;
  size_t m_Size;
  size_t m_At = 0;
};

bool ReadRecord(BlockReader& record, PlayListEntriesRecord& out) {
  DWORD urlLength = 0;
  if (!record.Dword(out.kind) || !record.Dword(out.token) || !record.Dword(urlLength)) return false;
  if (urlLength == 0 || urlLength > record.Left()) return false;
  const char* text = reinterpret_cast<const char*>(record.Here());
  // The URL's zero must lie inside its length, which lies inside the record.
  if (!std::memchr(text, 0, urlLength)) return false;
  out.url = text;
  // A URL with no text before its zero names nothing; an entry made of it
  // could be saved but never loaded again.
  if (out.url.empty()) return false;
  record.Skip(urlLength);
  if (out.kind == kFileKind && !record.Dword(out.volume)) return false;
  return true;
}

}  // namespace

bool ReadPlayListEntriesBlock(const BYTE* bytes, size_t size, PlayListEntriesBlock& block) {
  if (!bytes) return false;
  BlockReader whole(bytes, size);
  DWORD rest = 0;
  BlockReader body(nullptr, 0);
  if (!whole.Dword(rest) || !whole.Part(rest, body)) return false;
  PlayListEntriesBlock read;
  DWORD count = 0;
  if (!body.Dword(read.source) || !body.Dword(count)) return false;
  // Each record takes at least its size field and three more.
  if (count > body.Left() / 16) return false;
  read.records.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    DWORD recordSize = 0;
    BlockReader record(nullptr, 0);
    if (!body.Dword(recordSize) || !body.Part(recordSize, record)) return false;
    PlayListEntriesRecord entry;
    if (!ReadRecord(record, entry)) return false;
    read.records.push_back(std::move(entry));
  }
  block = std::move(read);
  return true;
}
