#include "pluginhost/fileinfo/FileObjectInfoDataBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CLASS(CFileObjectInfoDataBase, CTypedObject)

CFileObjectInfoDataBase::~CFileObjectInfoDataBase() { FreeAll(); }

FileObjectInfoRecord* CFileObjectInfoDataBase::Find(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  const auto found = m_Records.find(std::string_view(url));
  return found == m_Records.end() ? nullptr : found->second;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Get(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  auto found = m_Records.find(std::string_view(url));
  if (found != m_Records.end() && found->second) return found->second;
  try {
    if (found == m_Records.end()) found = m_Records.emplace(url, nullptr).first;
  } catch (const std::bad_alloc&) {
    ThrowMemoryError();
  }
  // The map's own copy of the URL stays where it is until FreeAll.
  found->second = CreateInfo(found->first.c_str());
  if (!found->second) ThrowMemoryError();
  return found->second;
}

void CFileObjectInfoDataBase::DetachAllListeners() {
  CriticalSectionLock lock(m_Lock);
  // Collected first, in the byte order of their URLs: a listener told of
  // its detachment may still ask for records, which changes the map.
  std::vector<std::pair<const std::string*, FileObjectInfoRecord*>> records;
  records.reserve(m_Records.size());
  for (const auto& [url, record] : m_Records)
    if (record) records.emplace_back(&url, record);
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return std::strcmp(a.first->c_str(), b.first->c_str()) < 0;
  });
  for (const auto& entry : records) DetachFileObjectListeners(entry.second);
}

void CFileObjectInfoDataBase::ForEachRecord(const std::function<void(FileObjectInfoRecord&)>& visit) {
  CriticalSectionLock lock(m_Lock);
  for (const auto& entry : m_Records)
    if (entry.second) visit(*entry.second);
}

void CFileObjectInfoDataBase::FreeAll() {
  CriticalSectionLock lock(m_Lock);
  for (auto& entry : m_Records) delete entry.second;  // the records first: their keys live in the map
  m_Records.clear();
}
