#include "pluginhost/enumeration/RecordSet.h"

#include <algorithm>

namespace {

constexpr uint64_t kBitsPerWord = 64;
// The bitmap may always take this much (8 KiB), and two bytes a record
// beyond it.
constexpr uint64_t kFreeWords = 1024;
constexpr uint64_t kBytesPerRecord = 2;

}  // namespace

bool RecordSet::Contains(const FileObjectInfoRecord* record) const {
  const uint64_t word = record->serial / kBitsPerWord;
  if (Covers(word)) return (m_Words[word - m_FirstWord] >> (record->serial % kBitsPerWord)) & 1;
  return m_Others.Contains(record);
}

void RecordSet::Insert(const FileObjectInfoRecord* record) {
  const uint64_t word = record->serial / kBitsPerWord;
  if (Covers(word) || Reach(word))
    m_Words[word - m_FirstWord] |= uint64_t{1} << (record->serial % kBitsPerWord);
  else
    m_Others.Insert(record);
  ++m_Count;
}

size_t RecordSet::Footprint() const { return m_Words.capacity() * sizeof(uint64_t) + m_Others.Footprint(); }

bool RecordSet::Reach(uint64_t word) {
  const uint64_t most = std::max(kFreeWords, (m_Count + 1) * kBytesPerRecord / sizeof(uint64_t));
  if (m_Words.empty()) {
    m_Words.assign(1, 0);
    m_FirstWord = word;
    return true;
  }
  const uint64_t first = std::min(word, m_FirstWord);
  const uint64_t last = std::max(word, m_FirstWord + m_Words.size() - 1);
  if (last - first + 1 > most) return false;
  if (word > m_FirstWord) {
    m_Words.resize(word - m_FirstWord + 1, 0);  // grows its room by half again or more
    return true;
  }
  // Below the first word: room for as many words again below it as the
  // bitmap has (within the bound), so that serials that come down one by
  // one do not move the words each time.
  const uint64_t below = std::min({std::max<uint64_t>(m_FirstWord - word, m_Words.size()), m_FirstWord,
                                   most - m_Words.size()});
  std::vector<uint64_t> moved(below + m_Words.size(), 0);
  std::copy(m_Words.begin(), m_Words.end(), moved.begin() + static_cast<ptrdiff_t>(below));
  m_Words.swap(moved);
  m_FirstWord -= below;
  return true;
}
