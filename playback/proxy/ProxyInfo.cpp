/*
 * Holds a protocol's proxy types and the choice among them, and moves that choice to and from the
 * stream. The selection is kept as an index into the type list but stored by name, so it survives
 * plug-ins registering in another order. Load expects the protocol to have been read already,
 * while Save writes it first.
 */
#include "playback/proxy/ProxyInfo.h"

#include <strings.h>

#include <new>

#include "foundation/runtime/Error.h"
#include "playback/proxy/ProxyDataFormat.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CProxyInfo, CTypedObject)

CProxyType* CProxyInfo::FindType(const char* name, LONG* index) const {
  // Set before the search, so the caller sees kNoType on every failing path.
  if (index) *index = kNoType;
  if (!name) return nullptr;
  for (size_t i = 0; i < m_Types.size(); ++i) {
    if (strcasecmp(m_Types[i]->GetName().c_str(), name) != 0) continue;
    if (index) *index = static_cast<LONG>(i);
    return m_Types[i].get();
  }
  return nullptr;
}

CProxyType& CProxyInfo::AddType(const char* name) {
  std::unique_ptr<CProxyType> type(new (std::nothrow) CProxyType);
  if (!type) ThrowMemoryError();
  type->SetName(name);
  m_Types.push_back(std::move(type));
  return *m_Types.back();
}

CProxyType* CProxyInfo::GetType(LONG index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Types.size()) return nullptr;
  return m_Types[static_cast<size_t>(index)].get();
}

void CProxyInfo::ClearTypes() { m_Types.clear(); }

void CProxyInfo::Select(LONG typeIndex, const char* server, LONG port) {
  if (!GetType(typeIndex)) {
    // Also resets the option to on, whereas a valid selection leaves the option as it was.
    SelectNone();
    return;
  }
  m_SelectedType = typeIndex;
  m_Server = server;
  m_Port = port;
}

void CProxyInfo::SelectNone() {
  m_SelectedType = kNoType;
  m_Server = CStr();
  m_Port = kNoPort;
  m_Option = true;
}

void CProxyInfo::Load(CStream& stream) {
  const CStr typeName = proxydata::ReadText(stream);
  if (typeName.IsEmpty()) {
    SelectNone();
    return;
  }
  const CStr server = proxydata::ReadText(stream);
  // A stored 0xFFFFFFFF becomes -1 again, which is kNoPort.
  const LONG port = static_cast<LONG>(proxydata::ReadWord(stream));
  const DWORD option = proxydata::ReadWord(stream);
  LONG index = kNoType;
  // Checked only after all fields are read, so the stream stands at the next info even when the
  // type is unknown.
  if (!FindType(typeName.c_str(), &index)) return;
  m_SelectedType = index;
  m_Server = server;
  m_Port = port;
  m_Option = (option & 1) != 0;
}

void CProxyInfo::Save(CStream& stream) const {
  proxydata::WriteText(stream, m_Protocol);
  const CProxyType* type = GetType(m_SelectedType);
  if (!type) {
    // An empty name ends the info here; Load stops at the same point and reads no server, port or
    // option.
    proxydata::WriteText(stream, CStr());
    return;
  }
  proxydata::WriteText(stream, type->GetName());
  proxydata::WriteText(stream, m_Server);
  proxydata::WriteWord(stream, static_cast<DWORD>(m_Port));
  proxydata::WriteWord(stream, m_Option ? 1 : 0);
}
