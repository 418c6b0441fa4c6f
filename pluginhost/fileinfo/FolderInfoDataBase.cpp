/*
 * Gives the shared database its folder side: CreateInfo builds the folder records, and
 * ForgetCachedListings empties their listings while the records stay.
 */
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

#include <new>

TWL_IMPLEMENT_CREATABLE_CLASS(CFolderInfoDataBase, CFileObjectInfoDataBase)

void CFolderInfoDataBase::ForgetCachedListings() {
  // The downcast relies on CreateInfo making nothing but FolderInfoRecords.
  ForEachRecord([](FileObjectInfoRecord& record) { static_cast<FolderInfoRecord&>(record).ClearCache(); });
}

FileObjectInfoRecord* CFolderInfoDataBase::CreateInfo(std::string_view key) {
  void* room = RecordRoom(sizeof(FolderInfoRecord), alignof(FolderInfoRecord));
  return room ? new (room) FolderInfoRecord(key) : nullptr;
}
