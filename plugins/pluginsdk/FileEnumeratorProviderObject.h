// FileEnumeratorProviderObject: the base of a file-object enumerator
// provider (kind 5) of a version-1 plug-in: it lists folders of the file
// browser, runs its command items and adds items to the file-object menu.
// Item data are the plug-in's words, which the host hands back to the
// item functions and frees through them. Its defaults list nothing and
// add no menu item.
//
// The host calls it on its user-interface thread; an enumeration may list
// on threads of its own until Release.
#pragma once

#include "plugins/pluginsdk/PlugInObject.h"

namespace pluginsdk {

class FileEnumeratorProviderObject : public PlugInObject {
 public:
  using PlugInObject::PlugInObject;

  PlugInObjectKind GetKind() const override { return PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER; }
  // The version-1 table; HOST_AddMenuItem takes it for the menu items.
  const void* GetInterface() const override;

  virtual bool RegisterProxyTypes(HOST_PROXYTYPELIST proxies);
  // True with no enumeration: nothing more comes; true with one: the
  // provider goes on listing; false with the thread error set: failed.
  virtual bool EnumerateFolder(HOST_ENUMCONTEXT listing, const char* url, const char* pattern, DWORD flags, HWND owner,
                               PLUGIN_ENUMERATION* enumeration);
  // Releases the batch; the base does nothing else.
  virtual bool OnResults(PLUGIN_ENUMERATION enumeration, HOST_FILEENUM results, BOOL finished);
  // Stops listing and frees the enumeration.
  virtual void Release(PLUGIN_ENUMERATION enumeration);
  virtual void ExecuteControlItem(PLUGIN_ITEMDATA item, DWORD event, DWORD key, HWND window);
  virtual bool IsEqualControlItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other);
  virtual void FreeControlItem(PLUGIN_ITEMDATA item);
  virtual bool AddMenuItems(HOST_FILEOBJECTMENU menu, DWORD fileCount, const char* const* files, DWORD folderCount,
                            const char* const* folders, HWND owner);
  // A chosen menu item: `one` is 1 for a command.
  virtual uintptr_t ExecuteCommand(PLUGIN_ITEMDATA item, DWORD one, DWORD command, HWND owner);
  virtual void FreeMenuItem(PLUGIN_ITEMDATA item);
};

}  // namespace pluginsdk
