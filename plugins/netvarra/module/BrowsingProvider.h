// BrowsingProvider: Netvarra's FTP browsing provider (object kind 5): an
// "FTP" folder on the file browser's desktop, the saved servers inside it
// ("virtual://ftpservers") with an "Add Server" command item, the contents
// of any ftp:// folder, and the saved servers' context menu. Its start and
// stop are the module's counted ones, shared with the stream provider.
#pragma once

#include "plugins/pluginsdk/FileEnumeratorProviderObject.h"
#include "plugins/pluginsdk/Version1Head.h"

namespace netvarra {

class BrowsingProvider : public pluginsdk::FileEnumeratorProviderObject {
 public:
  explicit BrowsingProvider(bool& constructed);

  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  void BeginSkinChange() override;
  void EndSkinChange() override;
  bool RegisterProxyTypes(HOST_PROXYTYPELIST proxies) override;
  bool EnumerateFolder(HOST_ENUMCONTEXT listing, const char* url, const char* pattern, DWORD flags, HWND owner,
                       PLUGIN_ENUMERATION* enumeration) override;
  void Release(PLUGIN_ENUMERATION enumeration) override;
  void ExecuteControlItem(PLUGIN_ITEMDATA item, DWORD event, DWORD key, HWND window) override;
  bool IsEqualControlItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other) override;
  void FreeControlItem(PLUGIN_ITEMDATA item) override;
  bool AddMenuItems(HOST_FILEOBJECTMENU menu, DWORD fileCount, const char* const* files, DWORD folderCount,
                    const char* const* folders, HWND owner) override;
  uintptr_t ExecuteCommand(PLUGIN_ITEMDATA item, DWORD one, DWORD command, HWND owner) override;
  void FreeMenuItem(PLUGIN_ITEMDATA item) override;

 private:
  // Who asks, towards the host: also before Init.
  PLUGIN_HANDLE Caller() const { return pluginsdk::Version1Caller(*this); }
};

}  // namespace netvarra
