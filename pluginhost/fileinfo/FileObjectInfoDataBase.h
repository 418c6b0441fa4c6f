// CFileObjectInfoDataBase: the map from URLs to information records behind
// the file and the folder information database. A record is made on the
// first Get of its URL and lives until FreeAll; no single record is ever
// removed, so record pointers stay valid until then. URLs are compared byte
// by byte: URLs that differ in letter case or in the direction of a slash
// name different records.
//
// Threading: one re-entrant lock guards the map and every field of every
// record. Find and Get take it themselves; callers take it (GetLock) around
// every read or write of record fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/TypedObject.h"
#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

class CFileObjectInfoDataBase : public CTypedObject {
  TWL_DECLARE_CLASS(CFileObjectInfoDataBase)
 public:
  CFileObjectInfoDataBase() = default;
  CFileObjectInfoDataBase(const CFileObjectInfoDataBase&) = delete;
  CFileObjectInfoDataBase& operator=(const CFileObjectInfoDataBase&) = delete;
  // Frees every record.
  ~CFileObjectInfoDataBase() override;

  // The record of the URL, or null when there is none (or the URL is null).
  FileObjectInfoRecord* Find(const char* url);
  // The record of the URL, made when there is none yet; null only for a
  // null URL. Throws the out-of-memory error when the record cannot be made.
  FileObjectInfoRecord* Get(const char* url);

  // Detaches every listener of every record (DetachFileObjectListeners),
  // so that nothing is left attached to records about to be freed.
  void DetachAllListeners();
  // Deletes every record and every URL; earlier record pointers dangle.
  void FreeAll();
  // Calls `visit` on every record under the lock; `visit` makes no record.
  void ForEachRecord(const std::function<void(FileObjectInfoRecord&)>& visit);

  CriticalSection& GetLock() { return m_Lock; }

 protected:
  // A new record for the key, the database's own copy of the URL (a zero
  // byte follows the view), made in RecordRoom; null without memory.
  virtual FileObjectInfoRecord* CreateInfo(std::string_view key) = 0;
  // Room for a record among the database's blocks, where FreeAll destroys
  // it (no record is ever freed alone); null without memory, or when the
  // blocks hold as many records as a place of the table can name.
  void* RecordRoom(size_t size, size_t align);

 private:
  // One place of the table, eight bytes where a large folder's listing
  // makes hundreds of thousands: the low half of the URL's hash, kept so
  // that a lookup compares the text of a record only on equal hashes and
  // the table grows without looking at any record, and where the record
  // lies (RecordAt); 0 for an empty place.
  struct Slot {
    uint32_t hash = 0;
    uint32_t record = 0;
  };

  FileObjectInfoRecord* RecordAt(uint32_t place) const;
  // The place of the URL's record, or the empty place where it would go.
  Slot& Locate(std::string_view url, uint32_t hash);
  // Room for one more record; false without memory.
  bool MakeRoom();
  // Room in the blocks; null without memory.
  void* Allocate(size_t size, size_t align);
  // The database's own copy of the URL, in the blocks; null without memory.
  char* CopyUrl(std::string_view url);
  // Gives back the room of the URL copied last.
  void ForgetLastUrl(std::string_view url);

  // Every record by its URL, which is the record's key: open addressing
  // with linear probing over a power-of-two table at most half full. A
  // lookup hashes the URL once, where long URLs of one folder share most of
  // their bytes.
  std::vector<Slot> m_Slots;
  size_t m_Count = 0;
  // The URLs and the records, packed one after another into blocks of the
  // same size, the last one being filled: one allocation for many records
  // and none to free each. What is longer than a quarter of a block has a
  // block of its own.
  std::vector<std::unique_ptr<char[]>> m_Blocks;
  size_t m_BlockUsed = 0;  // bytes used of the last block
  uint32_t m_LastRecord = 0;  // where RecordRoom made room last, as a Slot names it
  std::vector<std::unique_ptr<char[]>> m_OwnBlocks;
  CriticalSection m_Lock;
};
