// RecordSet: the records a listing holds, for its duplicate test. A record
// is named by its serial number, and the records of one listing were
// mostly made one after another: a bitmap over the serials from the lowest
// to the highest holds them in about a bit each, where a table of pointers
// took 16 to 32 bytes each, and grew by copying itself at the peak of a
// large folder's listing. A record whose serial lies so far from the
// others that the bitmap would outgrow two bytes a record goes to a table
// of pointers instead.
//
// Threading: none of its own; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pluginhost/enumeration/PointerSet.h"
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

class RecordSet {
 public:
  bool Contains(const FileObjectInfoRecord* record) const;
  // Adds a record not yet in the set; throws std::bad_alloc when the set
  // cannot grow, leaving it as it was.
  void Insert(const FileObjectInfoRecord* record);
  size_t Count() const { return m_Count; }
  // Bytes held, for the tests of its bounds.
  size_t Footprint() const;

 private:
  bool Covers(uint64_t word) const { return word >= m_FirstWord && word - m_FirstWord < m_Words.size(); }
  // Stretches the bitmap over the word, when it stays within its bound.
  bool Reach(uint64_t word);

  std::vector<uint64_t> m_Words;  // bit i of word w: serial (m_FirstWord + w) * 64 + i
  uint64_t m_FirstWord = 0;
  size_t m_Count = 0;
  PointerSet m_Others;  // what the bitmap does not cover
};
