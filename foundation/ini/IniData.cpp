#include "foundation/ini/IniData.h"

#include <cstring>

#include "foundation/runtime/AsciiCase.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CIniData, CTypedObject)

namespace {

constexpr size_t kFirstSlots = 16;

// FNV-1a over the name with ASCII letters in lower case. Bytes of
// multi-byte characters never fall into A-Z, so they stay as they stand
// and names compare without regard to case only in their ASCII letters.
uint64_t NameHash(const char* name, size_t length) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(LowerAscii(name[i]));
    hash *= 0x100000001B3u;
  }
  return hash;
}

// The slot a hash starts probing at: its high bits after one more mix, as
// FNV's low bits alone follow the last byte closely.
size_t HomeSlot(uint64_t hash, size_t slotCount) {
  const uint64_t mixed = (hash ^ (hash >> 29)) * 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(mixed >> 32) & (slotCount - 1);
}

}  // namespace

CIniData::~CIniData() { RemoveAll(); }

size_t CIniData::SlotOf(const char* name, size_t length, uint64_t hash) const {
  const size_t mask = m_Slots.size() - 1;
  for (size_t at = HomeSlot(hash, m_Slots.size());; at = (at + 1) & mask) {
    const Slot& slot = m_Slots[at];
    if (!slot.item) return at;
    if (slot.hash != hash) continue;
    const CStr& other = slot.item->GetName();
    if (other.GetLength() == length && EqualsIgnoringCase({other.c_str(), length}, {name, length})) return at;
  }
}

void CIniData::AddItem(CIniItem* item) {
  if (!item) return;
  // Room is made first, so a failure leaves the item with the caller and
  // the chain as it was.
  if ((m_Used + 1) * 4 > m_Slots.size() * 3) {
    std::vector<Slot> slots(m_Slots.empty() ? kFirstSlots : m_Slots.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : m_Slots) {
      if (!slot.item) continue;
      size_t at = HomeSlot(slot.hash, slots.size());
      while (slots[at].item) at = (at + 1) & mask;
      slots[at] = slot;
    }
    m_Slots.swap(slots);
  }
  const CStr& name = item->GetName();
  const size_t length = name.GetLength();
  const uint64_t hash = NameHash(name.c_str(), length);
  Slot& slot = m_Slots[SlotOf(name.c_str(), length, hash)];
  if (!slot.item) ++m_Used;
  slot = {hash, item};
  item->SetNext(m_Head);
  m_Head = item;
}

CIniItem* CIniData::FindItem(const char* name) const {
  if (m_Slots.empty()) return nullptr;
  if (!name) name = "";
  const size_t length = std::strlen(name);
  return m_Slots[SlotOf(name, length, NameHash(name, length))].item;
}

void CIniData::RemoveAll() noexcept {
  m_Slots.clear();
  m_Used = 0;
  while (m_Head) {
    CIniItem* next = m_Head->GetNext();
    delete m_Head;
    m_Head = next;
  }
}
