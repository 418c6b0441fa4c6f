// FolderInfoRecord: the information record of one folder: the shared part
// plus the icon shown while the folder is open and the file browser's cache
// of the folder's last listing (empty until the browser fills it): its
// files, its subfolders and its control items, each with its order value.
// The record holds one reference on every cached control item.
//
// Threading: as FileObjectInfoRecord (under the folder database's lock).
#pragma once

#include "pluginhost/fileinfo/FileObjectInfoRecord.h"

struct FileInfoRecord;
class CFileBrowserControlItem;

enum FolderCacheFlags : BYTE {
  FOLDERCACHE_FILES_COMPLETE = 0x1,
  FOLDERCACHE_FOLDERS_COMPLETE = 0x2,
};

struct FolderInfoRecord : FileObjectInfoRecord {
  template <class Record>
  struct CachedChild {
    Record* record;  // files and folders: owned by their database; items: one reference
    DWORD order;
  };

  explicit FolderInfoRecord(std::string_view key) : FileObjectInfoRecord(key) {}
  // Releases the cached control items.
  ~FolderInfoRecord() override;

  // Resize a cache, keeping its first elements; the new ones are the
  // caller's to fill (new control-item slots are null). Control items cut
  // off are released.
  void SetFileCount(size_t count);
  void SetFolderCount(size_t count);
  void SetItemCount(size_t count);
  // Plain entries by name, then grouped ones by name, then trailing ones
  // in their order; stable. Names as listings compare them.
  void SortFiles();
  void SortFolders();
  // Items by CFileBrowserControlItem::Compare, trailing ones last.
  void SortItems();
  // Forgets the cached listing: flags cleared, lists emptied.
  void ClearCache();

  INT openIconIndex = 0;
  BYTE cacheFlags = 0;  // FolderCacheFlags
  std::vector<CachedChild<FileInfoRecord>> cachedFiles;
  std::vector<CachedChild<FolderInfoRecord>> cachedFolders;
  std::vector<CachedChild<CFileBrowserControlItem>> cachedItems;
};
