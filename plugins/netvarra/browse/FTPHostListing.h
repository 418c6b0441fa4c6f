// CFTPHostListing: the listing receiver that reports an FTP folder's
// entries to the host's enumeration context, under the URL the host asked
// for. It adds the parent entry "[..]" when asked, hides the server's "."
// and "..", shows a name's control characters as "?", logs how many
// entries the listing left out for their names, shows a URL that turned
// out to name a file as that one file, and lists nothing when asking for
// the parent did not leave the folder.
#pragma once

#include <string>

#include "pluginhost/abi/PlugInAbi.h"
#include "plugins/netvarra/ftp/FTPListingReceiver.h"

// The icons of an FTP listing in the host's image list.
struct FTPListingIcons {
  int32_t file = -1;
  int32_t folder = -1;
  int32_t openFolder = -1;
};

class CFTPHostListing : public CFTPListingReceiver {
 public:
  CFTPHostListing(const HostApiTable* host, HOST_ENUMCONTEXT context, const char* url, DWORD typeMask,
                  bool addParent, const FTPListingIcons& icons);

  void SetCurrentFolder(const char* path) override;
  void AddEntry(const char* name, int type) override;
  void OnError(CError& error) override;
  void OnDone(bool success) override;
  void OnEntriesLeftOut(uint32_t count) override;

 private:
  void AddFolder(const std::string& url, const char* display);
  void AddParentEntry(const std::string& folderUrl);
  bool WantsFolders() const;

  const HostApiTable* m_Host;
  HOST_ENUMCONTEXT m_Context;
  std::string m_URL;
  std::string m_CurrentFolderURL;
  std::string m_EntryURL;
  std::string m_DisplayName;
  DWORD m_TypeMask;
  bool m_AddParent;
  FTPListingIcons m_Icons;
  bool m_EntriesAdded = false;
  bool m_NotAFolder = false;
  bool m_AtTop = false;
  bool m_ErrorSeen = false;
  std::string m_SavedErrorText;
};
