// CFolderInfoDataBase: the information records of folders, by URL.
//
// Threading: as CFileObjectInfoDataBase.
#pragma once

#include "pluginhost/fileinfo/FileObjectInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoRecord.h"

class CFolderInfoDataBase : public CFileObjectInfoDataBase {
  TWL_DECLARE_CLASS(CFolderInfoDataBase)
 public:
  FolderInfoRecord* Find(const char* url) {
    return static_cast<FolderInfoRecord*>(CFileObjectInfoDataBase::Find(url));
  }
  FolderInfoRecord* Get(const char* url) { return static_cast<FolderInfoRecord*>(CFileObjectInfoDataBase::Get(url)); }

  // Forgets every folder's cached listing, releasing its control items:
  // they are the providers' objects and call into their plug-ins, so none
  // may be left once the providers that listed them are gone.
  void ForgetCachedListings();

 protected:
  FileObjectInfoRecord* CreateInfo(std::string_view key) override;
};
