/*
 * Keeps key and value pairs in chained buckets whose nodes are carved from larger blocks. An
 * insertion takes a node from the free list and links it at the head of its bucket; a removal puts
 * it back. Table and blocks are created on demand and freed together once the last entry goes, so
 * node pointers, value references and positions do not outlive that moment.
 */
#include "foundation/containers/DWORDMap.h"

#include <new>
#include <utility>
#include <vector>

#include "foundation/containers/ArchiveCount.h"
#include "foundation/runtime/MemoryError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDWORDMap, CTypedObject)

namespace {

// Differs from null, which means the end, and from the address of any node.
const void* const kBeforeStart = reinterpret_cast<const void*>(static_cast<intptr_t>(-1));

}  // namespace

CDWORDMap::CDWORDMap(INT blockSize) : m_BlockSize(blockSize > 0 ? blockSize : 10) {}

CDWORDMap::~CDWORDMap() { RemoveAll(); }

CDWORDMap::Node* CDWORDMap::Find(DWORD key) const {
  if (!m_Buckets) return nullptr;
  // The low four key bits are ignored: with 17 buckets, 0x10 and 0x120 both land in bucket 1 (1
  // and 18 modulo 17), so keys must be compared.
  for (Node* node = m_Buckets[BucketOf(key)]; node; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

bool CDWORDMap::Lookup(DWORD key, DWORD& value) const {
  const Node* node = Find(key);
  if (!node) return false;
  value = node->value;
  return true;
}

void CDWORDMap::AllocateTable() {
  m_Buckets = new (std::nothrow) Node* [m_TableSize] {};
  if (!m_Buckets) ThrowMemoryError();
}

// A new block's nodes go onto the free list so that its first node comes
// off first.
CDWORDMap::Node* CDWORDMap::NewNode() {
  if (!m_FreeList) {
    // One allocation holds the block header followed directly by its m_BlockSize nodes.
    void* memory = ::operator new(sizeof(Block) + sizeof(Node) * static_cast<size_t>(m_BlockSize), std::nothrow);
    if (!memory) ThrowMemoryError();
    Block* block = new (memory) Block{m_Blocks};
    m_Blocks = block;
    Node* nodes = block->Nodes();
    for (INT i = m_BlockSize - 1; i >= 0; --i) {
      nodes[i].next = m_FreeList;
      m_FreeList = &nodes[i];
    }
  }
  Node* node = m_FreeList;
  m_FreeList = node->next;
  return node;
}

DWORD& CDWORDMap::operator[](DWORD key) {
  if (Node* node = Find(key)) return node->value;
  // Table and node are both obtained before anything is linked, so a failed allocation leaves the
  // entries and the count unchanged.
  if (!m_Buckets) AllocateTable();
  Node* node = NewNode();
  Node*& head = m_Buckets[BucketOf(key)];
  node->key = key;
  node->value = 0;
  node->next = head;
  head = node;
  ++m_Count;
  return node->value;
}

bool CDWORDMap::RemoveKey(DWORD key) {
  if (!m_Buckets) return false;
  // link addresses the pointer that leads to the node, so the head of a bucket and a later node
  // are unlinked the same way.
  for (Node** link = &m_Buckets[BucketOf(key)]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    node->next = m_FreeList;
    m_FreeList = node;
    // This frees the node just put on the free list too, so nothing may touch it afterwards.
    if (--m_Count == 0) RemoveAll();
    return true;
  }
  return false;
}

// m_TableSize survives, so the next insertion builds a table of the same size.
void CDWORDMap::RemoveAll() {
  delete[] m_Buckets;
  m_Buckets = nullptr;
  while (m_Blocks) {
    Block* previous = m_Blocks->previous;
    ::operator delete(m_Blocks);
    m_Blocks = previous;
  }
  m_FreeList = nullptr;
  m_Count = 0;
}

void CDWORDMap::InitHashTable(UINT tableSize, bool allocateNow) {
  if (m_Count != 0 || tableSize == 0) return;  // would lose entries, or divide by zero
  delete[] m_Buckets;
  m_Buckets = nullptr;
  m_TableSize = tableSize;
  // Without this the first insertion allocates the table.
  if (allocateNow) AllocateTable();
}

CDWORDMap::Position CDWORDMap::GetStartPosition() const { return m_Count == 0 ? nullptr : kBeforeStart; }

void CDWORDMap::GetNextAssoc(Position& position, DWORD& key, DWORD& value) const {
  const Node* node = nullptr;
  if (position == kBeforeStart) {
    for (UINT bucket = 0; m_Buckets && bucket < m_TableSize && !node; ++bucket) node = m_Buckets[bucket];
  } else {
    node = static_cast<const Node*>(position);
  }
  if (!node) {  // an empty map or a position past the end
    position = nullptr;
    return;
  }
  key = node->key;
  value = node->value;
  const Node* next = node->next;
  // The successor is found before returning, so the caller may remove the key just delivered and
  // go on iterating.
  for (UINT bucket = BucketOf(node->key) + 1; !next && bucket < m_TableSize; ++bucket) next = m_Buckets[bucket];
  position = next;
}

void CDWORDMap::Serialize(CStorage& storage) {
  if (!storage.IsLoading()) {
    storage.WriteValue(static_cast<DWORD>(m_Count));
    Position position = GetStartPosition();
    while (position) {
      DWORD key = 0;
      DWORD value = 0;
      GetNextAssoc(position, key, value);
      storage.WriteValue(key);
      storage.WriteValue(value);
    }
    return;
  }
  // Every pair is read before the first is added, so a short archive
  // changes nothing.
  const DWORD count = LoadArchiveCount(storage);
  std::vector<std::pair<DWORD, DWORD>> entries;
  entries.reserve(InitialReserve(count));
  for (DWORD i = 0; i < count; ++i) {
    DWORD key = 0;
    DWORD value = 0;
    storage.ReadValue(key);
    storage.ReadValue(value);
    entries.emplace_back(key, value);
  }
  // A key that occurs twice in the archive ends with its last value.
  for (const auto& [key, value] : entries) (*this)[key] = value;
}
