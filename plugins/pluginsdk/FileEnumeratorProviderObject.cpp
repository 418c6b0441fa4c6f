/*
 * Connects the host's table of plain functions to the virtual methods of a provider object. Each
 * table entry packs its arguments into a lambda, and the CallBoolOfKind family runs it on the
 * provider and passes the result back. The methods at the end are the defaults a derived provider
 * overrides where it has something to list or run. A provider that starts enumerations or hands
 * out item data that owns memory must also override the methods that free them.
 */
#include "plugins/pluginsdk/FileEnumeratorProviderObject.h"

#include "plugins/pluginsdk/Version1Head.h"

namespace pluginsdk {
namespace {

constexpr DWORD kKind = PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER;
using Provider = FileEnumeratorProviderObject;

BOOL RegisterProxyTypes(HOST_PROXYTYPELIST proxies) {
  return CallBoolOfKind<kKind, Provider>([&](Provider& provider) { return provider.RegisterProxyTypes(proxies); });
}

BOOL EnumerateFolder(HOST_ENUMCONTEXT listing, const char* url, const char* pattern, DWORD flags, HWND owner,
                     PLUGIN_ENUMERATION* enumeration) {
  // The lambda captures by reference, which is enough because it is used just for the length of
  // this call.
  return CallBoolOfKind<kKind, Provider>(
      [&](Provider& provider) { return provider.EnumerateFolder(listing, url, pattern, flags, owner, enumeration); });
}

BOOL OnResults(PLUGIN_ENUMERATION enumeration, HOST_FILEENUM results, BOOL finished) {
  return CallBoolOfKind<kKind, Provider>(
      [&](Provider& provider) { return provider.OnResults(enumeration, results, finished); });
}

void Release(PLUGIN_ENUMERATION enumeration) {
  CallVoidOfKind<kKind, Provider>([&](Provider& provider) { provider.Release(enumeration); });
}

void ExecuteControlItem(PLUGIN_ITEMDATA item, DWORD event, DWORD key, HWND window) {
  CallVoidOfKind<kKind, Provider>([&](Provider& provider) { provider.ExecuteControlItem(item, event, key, window); });
}

BOOL IsEqualControlItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other) {
  return CallBoolOfKind<kKind, Provider>([&](Provider& provider) { return provider.IsEqualControlItem(item, other); });
}

void FreeControlItem(PLUGIN_ITEMDATA item) {
  CallVoidOfKind<kKind, Provider>([&](Provider& provider) { provider.FreeControlItem(item); });
}

BOOL AddMenuItems(HOST_FILEOBJECTMENU menu, DWORD fileCount, const char* const* files, DWORD folderCount,
                  const char* const* folders, HWND owner) {
  return CallBoolOfKind<kKind, Provider>(
      [&](Provider& provider) { return provider.AddMenuItems(menu, fileCount, files, folderCount, folders, owner); });
}

// The result is a word instead of a BOOL, so the call also names the value 0 to fall back on.
uintptr_t ExecuteCommand(PLUGIN_ITEMDATA item, DWORD one, DWORD command, HWND owner) {
  return CallObjectOfKind<kKind, Provider>(
      uintptr_t{0}, [&](Provider& provider) { return provider.ExecuteCommand(item, one, command, owner); });
}

void FreeMenuItem(PLUGIN_ITEMDATA item) {
  CallVoidOfKind<kKind, Provider>([&](Provider& provider) { provider.FreeMenuItem(item); });
}

// The entries are matched by position, so their order must follow the interface struct; the head
// comes first and carries the kind.
constexpr FileObjectEnumeratorProviderInterface kFileEnumeratorProviderTable1 = {
    kHead1<kKind>,       &RegisterProxyTypes, &EnumerateFolder, &OnResults,      &Release,      &ExecuteControlItem,
    &IsEqualControlItem, &FreeControlItem,    &AddMenuItems,    &ExecuteCommand, &FreeMenuItem,
};

}  // namespace

const void* FileEnumeratorProviderObject::GetInterface() const { return &kFileEnumeratorProviderTable1; }

bool FileEnumeratorProviderObject::RegisterProxyTypes(HOST_PROXYTYPELIST) { return true; }

bool FileEnumeratorProviderObject::EnumerateFolder(HOST_ENUMCONTEXT, const char*, const char*, DWORD, HWND,
                                                   PLUGIN_ENUMERATION* enumeration) {
  // Zero stands for no enumeration. Together with true it tells the host that the listing is
  // complete and nothing follows.
  if (enumeration) *enumeration = 0;
  return true;
}

bool FileEnumeratorProviderObject::OnResults(PLUGIN_ENUMERATION, HOST_FILEENUM results, BOOL) {
  // The batch is the provider's to release once it arrives, so an override must release it too or
  // call this base method.
  Host().HOST_FileEnumRelease(results);
  return true;
}

// The base starts no enumeration, so there is nothing to stop or free.
void FileEnumeratorProviderObject::Release(PLUGIN_ENUMERATION) {}
void FileEnumeratorProviderObject::ExecuteControlItem(PLUGIN_ITEMDATA, DWORD, DWORD, HWND) {}
bool FileEnumeratorProviderObject::IsEqualControlItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other) {
  // Compares the words themselves. Items held as pointers to separate but equal objects count as
  // different unless a provider overrides this.
  return item == other;
}
void FileEnumeratorProviderObject::FreeControlItem(PLUGIN_ITEMDATA) {}

bool FileEnumeratorProviderObject::AddMenuItems(HOST_FILEOBJECTMENU, DWORD, const char* const*, DWORD,
                                                const char* const*, HWND) {
  return true;
}

uintptr_t FileEnumeratorProviderObject::ExecuteCommand(PLUGIN_ITEMDATA, DWORD, DWORD, HWND) { return 0; }
void FileEnumeratorProviderObject::FreeMenuItem(PLUGIN_ITEMDATA) {}

}  // namespace pluginsdk
