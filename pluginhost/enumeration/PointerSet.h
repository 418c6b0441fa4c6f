// PointerSet: a set of non-null pointers in one open-addressed table (a
// slot per pointer, linear probing, at most three quarters full), where a
// node-based set spends an allocation of its own and a bucket on each.
// A listing remembers every record it holds in one, hundreds of thousands
// for a large folder.
//
// Threading: none of its own; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PointerSet {
 public:
  bool Contains(const void* pointer) const {
    if (m_Slots.empty()) return false;
    for (size_t at = Home(pointer);; at = (at + 1) & (m_Slots.size() - 1)) {
      if (m_Slots[at] == pointer) return true;
      if (!m_Slots[at]) return false;
    }
  }

  // Adds a pointer not yet in the set; throws std::bad_alloc when the
  // table cannot grow.
  void Insert(const void* pointer) {
    if ((m_Count + 1) * 4 > m_Slots.size() * 3) Grow();
    Place(m_Slots, pointer);
    ++m_Count;
  }

  size_t Count() const { return m_Count; }
  size_t Footprint() const { return m_Slots.capacity() * sizeof(const void*); }

 private:
  size_t Home(const void* pointer) const { return Mix(reinterpret_cast<uintptr_t>(pointer)) & (m_Slots.size() - 1); }

  // Spreads the bits of an address, whose low ones repeat (alignment).
  static size_t Mix(uint64_t value) {
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    return static_cast<size_t>(value);
  }

  static void Place(std::vector<const void*>& slots, const void* pointer) {
    size_t at = Mix(reinterpret_cast<uintptr_t>(pointer)) & (slots.size() - 1);
    while (slots[at]) at = (at + 1) & (slots.size() - 1);
    slots[at] = pointer;
  }

  void Grow() {
    std::vector<const void*> grown(m_Slots.empty() ? 64 : m_Slots.size() * 2, nullptr);
    for (const void* pointer : m_Slots)
      if (pointer) Place(grown, pointer);
    m_Slots.swap(grown);
  }

  std::vector<const void*> m_Slots;  // null: free; the size a power of two
  size_t m_Count = 0;
};
