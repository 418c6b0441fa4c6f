#include "pluginhost/fileinfo/FileObjectInfoDataBase.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CLASS(CFileObjectInfoDataBase, CTypedObject)

namespace {

constexpr size_t kBlock = 64 * 1024;
constexpr size_t kFirstTable = 64;
// A record's place: 1 + its block's number and its offset in eight-byte
// units, the offset in the low bits. Records lie at offsets aligned to
// eight bytes, and 2^19 blocks of 64 KiB are more than a process holds.
constexpr uint32_t kRecordAlign = 8;
constexpr uint32_t kOffsetBits = 13;
static_assert((size_t{1} << kOffsetBits) * kRecordAlign == kBlock);
constexpr size_t kMostBlocks = size_t{1} << (32 - kOffsetBits);

// Eight bytes at a time, each word folded in with a multiply, the bytes
// after the last whole word as one more word, then the bits spread over
// the low ones the table takes: a listing hashes every URL it adds, and
// a URL of a few dozen bytes takes a few words where it takes dozens of
// bytes.
size_t HashOf(std::string_view url) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t hash = url.size() * kMultiplier;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= url.size(); at += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, url.data() + at, sizeof word);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (at < url.size()) {
    uint64_t word = 0;
    std::memcpy(&word, url.data() + at, url.size() - at);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return static_cast<size_t>(hash);
}

bool IsKey(const FileObjectInfoRecord& record, std::string_view url) {
  return std::strncmp(record.key, url.data(), url.size()) == 0 && record.key[url.size()] == '\0';
}

}  // namespace

CFileObjectInfoDataBase::~CFileObjectInfoDataBase() { FreeAll(); }

FileObjectInfoRecord* CFileObjectInfoDataBase::RecordAt(uint32_t place) const {
  const uint32_t at = place - 1;
  return reinterpret_cast<FileObjectInfoRecord*>(m_Blocks[at >> kOffsetBits].get() +
                                                 (at & ((1u << kOffsetBits) - 1)) * kRecordAlign);
}

void* CFileObjectInfoDataBase::RecordRoom(size_t size, size_t align) {
  if (size > kBlock / 4 || m_Blocks.size() >= kMostBlocks) return nullptr;
  char* room = static_cast<char*>(Allocate(size, std::max<size_t>(align, kRecordAlign)));
  if (!room) return nullptr;
  const size_t offset = static_cast<size_t>(room - m_Blocks.back().get());
  m_LastRecord = static_cast<uint32_t>((((m_Blocks.size() - 1) << kOffsetBits) | offset / kRecordAlign) + 1);
  return room;
}

CFileObjectInfoDataBase::Slot& CFileObjectInfoDataBase::Locate(std::string_view url, uint32_t hash) {
  const size_t mask = m_Slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = m_Slots[at];
    if (!slot.record || (slot.hash == hash && IsKey(*RecordAt(slot.record), url))) return slot;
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

void* CFileObjectInfoDataBase::Allocate(size_t size, size_t align) {
  try {
    if (size > kBlock / 4) {
      std::unique_ptr<char[]> own(new char[size]);
      m_OwnBlocks.push_back(std::move(own));
      return m_OwnBlocks.back().get();
    }
    size_t at = (m_BlockUsed + align - 1) & ~(align - 1);
    if (m_Blocks.empty() || at + size > kBlock) {
      std::unique_ptr<char[]> block(new char[kBlock]);
      m_Blocks.push_back(std::move(block));
      at = 0;
    }
    m_BlockUsed = at + size;
    return m_Blocks.back().get() + at;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

char* CFileObjectInfoDataBase::CopyUrl(std::string_view url) {
  auto* copy = static_cast<char*>(Allocate(url.size() + 1, 1));
  if (!copy) return nullptr;
  std::memcpy(copy, url.data(), url.size());
  copy[url.size()] = '\0';
  return copy;
}

// The URL's record could not be made: a failing Get leaves nothing behind.
void CFileObjectInfoDataBase::ForgetLastUrl(std::string_view url) {
  const size_t size = url.size() + 1;
  if (size > kBlock / 4)
    m_OwnBlocks.pop_back();
  else
    m_BlockUsed -= size;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Find(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  if (m_Slots.empty()) return nullptr;
  const std::string_view text(url);
  const uint32_t place = Locate(text, static_cast<uint32_t>(HashOf(text))).record;
  return place ? RecordAt(place) : nullptr;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Get(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  const std::string_view text(url);
  const auto hash = static_cast<uint32_t>(HashOf(text));
  if (!m_Slots.empty()) {
    if (const uint32_t found = Locate(text, hash).record) return RecordAt(found);
  }
  if (!MakeRoom()) ThrowMemoryError();
  const char* key = CopyUrl(text);
  if (!key) ThrowMemoryError();
  m_LastRecord = 0;
  FileObjectInfoRecord* record = CreateInfo(std::string_view(key, text.size()));
  if (!record) {
    ForgetLastUrl(text);
    ThrowMemoryError();
  }
  assert(m_LastRecord && RecordAt(m_LastRecord) == record && "a record is made in RecordRoom");
  Slot& slot = Locate(text, hash);
  slot.hash = hash;
  slot.record = m_LastRecord;
  ++m_Count;
  return record;
}

void CFileObjectInfoDataBase::DetachAllListeners() {
  CriticalSectionLock lock(m_Lock);
  // Collected first, in the byte order of their URLs: a listener told of
  // its detachment may still ask for records, which changes the table.
  // Only records that still have listeners: by the exit the windows have
  // let go of theirs, and a long playlist's million records need no sort.
  std::vector<FileObjectInfoRecord*> records;
  for (const Slot& slot : m_Slots)
    if (slot.record && !RecordAt(slot.record)->listeners.empty()) records.push_back(RecordAt(slot.record));
  std::sort(records.begin(), records.end(),
            [](const FileObjectInfoRecord* a, const FileObjectInfoRecord* b) { return std::strcmp(a->key, b->key) < 0; });
  for (FileObjectInfoRecord* record : records) DetachFileObjectListeners(record);
}

void CFileObjectInfoDataBase::ForEachRecord(const std::function<void(FileObjectInfoRecord&)>& visit) {
  CriticalSectionLock lock(m_Lock);
  for (const Slot& slot : m_Slots)
    if (slot.record) visit(*RecordAt(slot.record));
}

void CFileObjectInfoDataBase::FreeAll() {
  CriticalSectionLock lock(m_Lock);
  // Each record is destroyed in place before the blocks that hold it and
  // its key go. The table lists them in no order of their addresses: the
  // record some places ahead is fetched while this one goes, or each would
  // wait for memory in turn.
  constexpr size_t kAhead = 8;
  for (size_t at = 0; at < m_Slots.size(); ++at) {
    if (at + kAhead < m_Slots.size() && m_Slots[at + kAhead].record)
      __builtin_prefetch(RecordAt(m_Slots[at + kAhead].record));
    if (m_Slots[at].record) RecordAt(m_Slots[at].record)->~FileObjectInfoRecord();
  }
  m_Slots = {};
  m_Count = 0;
  m_Blocks.clear();
  m_Blocks.shrink_to_fit();
  m_BlockUsed = 0;
  m_OwnBlocks.clear();
  m_OwnBlocks.shrink_to_fit();
}
