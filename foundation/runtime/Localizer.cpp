/*
 * Looks texts up by key under one lock, asking the provider first and the key table second.
 * AddString feeds the table with pointers into copies that m_OwnedTexts keeps.
 */
#include "foundation/runtime/Localizer.h"

#include <cstring>

#include "foundation/runtime/MemoryError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CStringLocalizer, CTypedObject)

CStringLocalizer::CStringLocalizer() { InitializeCriticalSection(&m_Lock); }

CStringLocalizer::~CStringLocalizer() { DeleteCriticalSection(&m_Lock); }

const char* CStringLocalizer::GetString(const char* key, const char* defaultText) {
  EnterCriticalSection(&m_Lock);
  const char* text = m_Provider ? m_Provider->Lookup(key, defaultText) : nullptr;
  void* found = nullptr;
  if (!text && m_KeyTable.GetRoot() && CStringTreeNode::Lookup(m_KeyTable.GetRoot(), key, &found))
    text = static_cast<const char*>(found);
  LeaveCriticalSection(&m_Lock);
  // A null here means that neither source knew the key.
  return text ? text : defaultText;
}

void CStringLocalizer::AddString(const char* key, const char* text) {
  const size_t length = std::strlen(text);
  // Copied before the lock is taken, so a failed allocation can throw without having to leave it.
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
  if (!copy) ThrowMemoryError();
  std::memcpy(copy.get(), text, length + 1);
  EnterCriticalSection(&m_Lock);
  try {
    // Growing the vector moves the owning pointers but not the characters, so texts already handed
    // out stay valid.
    m_OwnedTexts.push_back(std::move(copy));
    CStringTreeNode::Insert(&m_KeyTable, key, m_OwnedTexts.back().get());
  } catch (...) {
    LeaveCriticalSection(&m_Lock);
    throw;
  }
  LeaveCriticalSection(&m_Lock);
}

void CStringLocalizer::SetProvider(CTextProvider* provider) {
  EnterCriticalSection(&m_Lock);
  m_Provider = provider;
  LeaveCriticalSection(&m_Lock);
}
