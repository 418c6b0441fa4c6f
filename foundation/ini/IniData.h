// CIniData: what a reader expects of an ini file, as a chain of typed
// items that it owns. The item added last is the head, and FindItem
// searches from the head, so of two items with the same name the later
// one answers. Names are looked up in a hash table of the items
// themselves (one flat array, no entry of its own per name), so a file of
// many lines against many items costs no more per line than against a
// few. Belongs to one reader; the items' variables must outlive every
// parse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ini/IniItem.h"
#include "foundation/runtime/TypedObject.h"

class CIniData : public CTypedObject {
  TWL_DECLARE_CLASS(CIniData)
 public:
  CIniData() noexcept = default;
  CIniData(const CIniData&) = delete;
  CIniData& operator=(const CIniData&) = delete;
  ~CIniData() override;

  // Takes the item (from new) over and makes it the head.
  void AddItem(CIniItem* item);
  // The first item from the head whose name equals `name`, ASCII letters
  // compared without regard to case and other bytes exactly; null when
  // there is none.
  CIniItem* FindItem(const char* name) const;
  // Deletes every item.
  void RemoveAll() noexcept;

  CIniItem* GetHead() const { return m_Head; }

 private:
  // A name's hash and the item FindItem answers for the name; empty slots
  // have no item.
  struct Slot {
    uint64_t hash = 0;
    CIniItem* item = nullptr;
  };

  // The slot of the name, or the empty one where it would go.
  size_t SlotOf(const char* name, size_t length, uint64_t hash) const;

  CIniItem* m_Head = nullptr;
  // Open addressing with linear probing; a power of two in size, at most
  // three quarters full (items of one name share a slot).
  std::vector<Slot> m_Slots;
  size_t m_Used = 0;
};
