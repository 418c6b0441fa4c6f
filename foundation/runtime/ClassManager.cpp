/*
 * Turns class registrations into ids and ancestor lists. RegisterClass completes a record at once
 * if its base is known and otherwise parks it in m_Pending. Every completion is followed by
 * RegisterPendingSubclasses, which recurses through the classes that waited. A base is thus
 * complete before its subclasses, so Complete can copy its list into theirs.
 */
#include "foundation/runtime/ClassManager.h"

#include <cstdlib>
#include <cstring>

#include "foundation/runtime/MemoryError.h"

namespace {

const unsigned char kSignature[16] = {0x01, 0xAE, 0x2A, 0x24, 0xE0, 0x5D, 0xD2, 0x11,
                                      0xB8, 0xFD, 0x00, 0x40, 0x95, 0x15, 0xAF, 0x39};

}  // namespace

CClassManager::CClassManager() { std::memcpy(m_Signature, kSignature, sizeof m_Signature); }

CClassManager::~CClassManager() {
  for (CClassRecord* record : m_Classes) {
    // The records outlive this loop, so the pointer and depth are cleared to keep later type tests
    // off the freed list.
    delete[] record->ancestors;
    record->ancestors = nullptr;
    record->depth = 0;
  }
  // Written through a volatile pointer: the compiler would otherwise drop
  // stores into an object that is being destroyed, and a use of the manager
  // after this point must find the signature gone.
  volatile unsigned char* signature = m_Signature;
  for (size_t i = 0; i < sizeof m_Signature; ++i) signature[i] = 0;
}

void CClassManager::CheckInitialized() const {
  if (std::memcmp(m_Signature, kSignature, sizeof m_Signature) == 0) return;
  MessageBoxA(nullptr, "The ClassManager was not initialized (constructor not called) before usage.",
              "ClassManager error", MB_ICONERROR);
  // Ends the process without running static destructors or exit handlers.
  std::_Exit(1);
}

void CClassManager::Complete(CClassRecord* record, const CClassRecord* base) {
  const DWORD depth = base ? base->depth + 1 : 1;
  DWORD* ancestors = new (std::nothrow) DWORD[depth];
  if (!ancestors) ThrowMemoryError();
  // The new id goes in front of the base's list: with next id 7 and a base holding {5, 0}, the
  // record gets {7, 5, 0} and depth 3.
  ancestors[0] = m_NextClassId++;
  if (base) std::memcpy(ancestors + 1, base->ancestors, base->depth * sizeof(DWORD));
  record->ancestors = ancestors;
  record->depth = depth;
  m_Classes.push_back(record);
  CStringTreeNode::Insert(&m_NameIndex, record->className, record);
}

void CClassManager::RegisterClass(CClassRecord* record, const char* baseName) {
  CheckInitialized();
  if (!baseName || !*baseName) {
    Complete(record, nullptr);
    RegisterPendingSubclasses(record);
    return;
  }
  if (const CClassRecord* base = FindClass(baseName)) {
    Complete(record, base);
    RegisterPendingSubclasses(record);
    return;
  }
  // The record keeps depth 0 until a class with this name is completed.
  m_Pending[baseName].push_back(record);
}

void CClassManager::RegisterPendingSubclasses(CClassRecord* record) {
  const auto node = m_Pending.find(record->className);
  if (node == m_Pending.end()) return;
  // Taken out first: completing a parked class changes the map again.
  const std::vector<CClassRecord*> parked = std::move(node->second);
  m_Pending.erase(node);
  // Newest first: if B and then C waited, C and its own waiting subclasses receive lower ids than
  // B.
  for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
    Complete(*it, record);
    RegisterPendingSubclasses(*it);
  }
}

const CClassRecord* CClassManager::FindClass(const char* name) const {
  void* found = nullptr;
  if (!CStringTreeNode::Lookup(m_NameIndex.GetRoot(), name, &found)) return nullptr;
  return static_cast<const CClassRecord*>(found);
}
