#include "pluginhost/fileinfo/FileObjectInfoDataBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CLASS(CFileObjectInfoDataBase, CTypedObject)

namespace {

constexpr size_t kUrlBlock = 64 * 1024;
constexpr size_t kFirstTable = 64;

size_t HashOf(std::string_view url) { return std::hash<std::string_view>{}(url); }

bool IsKey(const FileObjectInfoRecord& record, std::string_view url) {
  return std::strncmp(record.key, url.data(), url.size()) == 0 && record.key[url.size()] == '\0';
}

}  // namespace

CFileObjectInfoDataBase::~CFileObjectInfoDataBase() { FreeAll(); }

CFileObjectInfoDataBase::Slot& CFileObjectInfoDataBase::Locate(std::string_view url, size_t hash) {
  const size_t mask = m_Slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = m_Slots[at];
    if (!slot.record || (slot.hash == hash && IsKey(*slot.record, url))) return slot;
  }
}

bool CFileObjectInfoDataBase::MakeRoom() {
  if ((m_Count + 1) * 2 <= m_Slots.size()) return true;
  std::vector<Slot> old;
  try {
    old.resize(m_Slots.empty() ? kFirstTable : m_Slots.size() * 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  old.swap(m_Slots);
  const size_t mask = m_Slots.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.record) continue;
    size_t at = slot.hash & mask;
    while (m_Slots[at].record) at = (at + 1) & mask;
    m_Slots[at] = slot;
  }
  return true;
}

char* CFileObjectInfoDataBase::CopyUrl(std::string_view url) {
  const size_t size = url.size() + 1;
  char* copy = nullptr;
  try {
    if (size > kUrlBlock / 4) {
      m_LongUrls.emplace_back(new char[size]);
      copy = m_LongUrls.back().get();
    } else {
      if (m_UrlBlocks.empty() || kUrlBlock - m_UrlBlockUsed < size) {
        m_UrlBlocks.emplace_back(new char[kUrlBlock]);
        m_UrlBlockUsed = 0;
      }
      copy = m_UrlBlocks.back().get() + m_UrlBlockUsed;
      m_UrlBlockUsed += size;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  std::memcpy(copy, url.data(), url.size());
  copy[url.size()] = '\0';
  return copy;
}

// Gives back the room of the URL copied last, whose record could not be
// made: a failing Get leaves nothing behind.
void CFileObjectInfoDataBase::ForgetLastUrl(std::string_view url) {
  const size_t size = url.size() + 1;
  if (size > kUrlBlock / 4)
    m_LongUrls.pop_back();
  else
    m_UrlBlockUsed -= size;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Find(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  if (m_Slots.empty()) return nullptr;
  const std::string_view text(url);
  return Locate(text, HashOf(text)).record;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Get(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  const std::string_view text(url);
  const size_t hash = HashOf(text);
  if (!m_Slots.empty()) {
    if (FileObjectInfoRecord* found = Locate(text, hash).record) return found;
  }
  if (!MakeRoom()) ThrowMemoryError();
  const char* key = CopyUrl(text);
  if (!key) ThrowMemoryError();
  FileObjectInfoRecord* record = CreateInfo(key);
  if (!record) {
    ForgetLastUrl(text);
    ThrowMemoryError();
  }
  Slot& slot = Locate(text, hash);
  slot.hash = hash;
  slot.record = record;
  ++m_Count;
  return record;
}

void CFileObjectInfoDataBase::DetachAllListeners() {
  CriticalSectionLock lock(m_Lock);
  // Collected first, in the byte order of their URLs: a listener told of
  // its detachment may still ask for records, which changes the table.
  std::vector<FileObjectInfoRecord*> records;
  records.reserve(m_Count);
  for (const Slot& slot : m_Slots)
    if (slot.record) records.push_back(slot.record);
  std::sort(records.begin(), records.end(),
            [](const FileObjectInfoRecord* a, const FileObjectInfoRecord* b) { return std::strcmp(a->key, b->key) < 0; });
  for (FileObjectInfoRecord* record : records) DetachFileObjectListeners(record);
}

void CFileObjectInfoDataBase::ForEachRecord(const std::function<void(FileObjectInfoRecord&)>& visit) {
  CriticalSectionLock lock(m_Lock);
  for (const Slot& slot : m_Slots)
    if (slot.record) visit(*slot.record);
}

void CFileObjectInfoDataBase::FreeAll() {
  CriticalSectionLock lock(m_Lock);
  for (const Slot& slot : m_Slots) delete slot.record;  // the records first: their keys live in the blocks
  m_Slots = {};
  m_Count = 0;
  m_UrlBlocks.clear();
  m_UrlBlocks.shrink_to_fit();
  m_UrlBlockUsed = 0;
  m_LongUrls.clear();
  m_LongUrls.shrink_to_fit();
}
