#include "plugins/netvarra/module/BrowsingProvider.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "display/controls/DDControlServices.h"
#include "plugins/netvarra/browse/FTPHostListing.h"
#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"
#include "plugins/netvarra/module/EnumerationURL.h"
#include "plugins/netvarra/module/Module.h"
#include "plugins/netvarra/module/ServerDialog.h"
#include "plugins/netvarra/module/ServerMenu.h"

namespace netvarra {
namespace {

constexpr const char* kName = "Netvarra (FTP)";
constexpr const char* kDescription = "Enumerates the contents of directories on FTP servers.";
constexpr const char* kServersUrl = "virtual://ftpservers";
constexpr const char* kAddServerId = "AddServer";
// AddServers walks the tree parent first, which is not key order, so the sorting is left to the
// host through these flags.
constexpr DWORD kListedFlags = FILEOBJECT_SORTBYTEXT | FILEOBJECT_NOCASE;

// The host image list's indices of the plug-in's icons, found at start.
struct BrowsingIcons {
  // -1 stands until Init fills the field, and remains if the icon resource cannot be loaded.
  int32_t desktopFolder = -1;  // resource 101
  int32_t file = -1;           // 102
  int32_t folder = -1;         // 104
  int32_t openFolder = -1;     // 103
  int32_t server = -1;         // 105
  int32_t addServer = -1;      // 106
};
BrowsingIcons g_Icons;

// One running ftp:// listing: the enumerator reports to the receiver.
struct FolderListing {
  // Declared before the enumerator so that it is destroyed after it: the enumerator is given only
  // a plain pointer to the receiver.
  std::unique_ptr<CFTPHostListing> receiver;
  CFTPFileObjectEnumerator enumerator;
};

int32_t AddIcon(int resource) {
  HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule()), MAKEINTRESOURCEA(resource));
  return icon ? pluginsdk::GetMainHost()->HOST_AddIcon(icon) : -1;
}

// ---------------------------------------------------------------------------
// Listing

bool WantsFolders(DWORD flags) { return (flags & (FOE_FOLDERS | FOE_RAWFOLDERS)) != 0; }

// The item's data is a copy of the id string. Once the host accepts the item, the copy comes back
// through FreeControlItem; if it refuses, the copy is freed here.
void AddServerItem(HOST_ENUMCONTEXT context) {
  const PLUGIN_ITEMDATA id = CopyItemData(kAddServerId, std::strlen(kAddServerId));
  if (!pluginsdk::GetMainHost()->HOST_EnumAddControlItem(context, id, "Add Server", g_Icons.addServer,
                                                         FILEOBJECT_TRAILING))
    FreeItemData(id);
}

// Each server, then those before it in key order, then those after it.
void AddServers(HOST_ENUMCONTEXT context, const CStringTreeNode* node) {
  if (!node) return;
  // A node without a login adds no folder, but its subtrees are still walked.
  if (const auto* login = static_cast<const CFTPLogin*>(node->value)) {
    const std::string url = std::string("ftp://") + login->GetKey().c_str();
    pluginsdk::GetMainHost()->HOST_EnumAddFolder(context, url.c_str(), login->name.c_str(), g_Icons.server,
                                                 g_Icons.server, kListedFlags);
  }
  AddServers(context, node->left);
  AddServers(context, node->right);
}

// Adds nothing unless folders are asked for, and nothing for a virtual URL other than the two
// compared here, ignoring case.
void ListVirtualFolder(HOST_ENUMCONTEXT context, const char* url, DWORD flags) {
  if (!WantsFolders(flags)) return;
  if (strcasecmp(url, "virtual://desktop") == 0) {
    pluginsdk::GetMainHost()->HOST_EnumAddFolder(context, kServersUrl, "FTP", g_Icons.desktopFolder,
                                                 g_Icons.desktopFolder, FILEOBJECT_TRAILING);
  } else if (strcasecmp(url, kServersUrl) == 0) {
    CFTPLoginDataBase& logins = FTPLogins();
    // Held for the whole walk, because the nodes and logins are read in place and not copied. The
    // host's add calls therefore run under this lock.
    CriticalSectionLock lock(logins.GetLock());
    AddServers(context, logins.GetKeyTree());
    AddServerItem(context);
  }
}

}  // namespace

BrowsingProvider::BrowsingProvider(bool& constructed)
    : FileEnumeratorProviderObject(constructed, kName, "", kDescription) {}

bool BrowsingProvider::Init(PLUGIN_HANDLE caller) {
  if (!FileEnumeratorProviderObject::Init(caller) || !ModuleStart()) return false;
  // The server dialog's labels and buttons are drawn controls.
  InitDDControls(&Host(), reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule()));
  g_Icons.desktopFolder = AddIcon(101);
  g_Icons.file = AddIcon(102);
  g_Icons.openFolder = AddIcon(103);
  g_Icons.folder = AddIcon(104);
  g_Icons.server = AddIcon(105);
  g_Icons.addServer = AddIcon(106);
  return true;
}

// Takes down in reverse what Init set up: the dialog goes before the drawn controls it uses, and
// the module stops last.
bool BrowsingProvider::Exit() {
  CloseServerDialog();
  ExitDDControls();
  ModuleStop();
  return true;
}

// Only the dialog's controls are destroyed here and built again in EndSkinChange; the dialog
// itself is not closed.
void BrowsingProvider::BeginSkinChange() { DestroyServerDialogControls(); }

void BrowsingProvider::EndSkinChange() { BuildServerDialogControls(); }

bool BrowsingProvider::RegisterProxyTypes(HOST_PROXYTYPELIST proxies) {
  Host().HOST_RegisterProxyType(proxies, "ftp", "user@host", 8021, Caller());
  return true;
}

bool BrowsingProvider::EnumerateFolder(HOST_ENUMCONTEXT context, const char* url, const char*, DWORD flags, HWND,
                                       PLUGIN_ENUMERATION* enumeration) {
  // Cleared first, so that each early return leaves a handle of 0, which Release ignores.
  if (enumeration) *enumeration = 0;
  if (!url || !enumeration) return true;
  if (strncasecmp(url, "ftp://", 6) != 0) {
    ListVirtualFolder(context, url, flags);
    return true;
  }
  FTPTarget target;
  // The only case that returns false; a null or virtual URL counts as handled, just without a
  // handle.
  if (!ResolveEnumerationURL(url, target, Caller())) return false;
  const DWORD timeout = Host().HOST_GetConnectionTimeout(Caller());
  // Raw and plain flags count alike: FOE_RAWFILES alone gives kWantFiles, and FOE_FILES with
  // FOE_FOLDERS gives both bits.
  DWORD typeMask = 0;
  if (flags & (FOE_FILES | FOE_RAWFILES)) typeMask |= CFTPFileObjectEnumerator::kWantFiles;
  if (WantsFolders(flags)) typeMask |= CFTPFileObjectEnumerator::kWantFolders;
  auto listing = std::make_unique<FolderListing>();
  // The receiver gets the URL as the host passed it, while the enumerator connects with the
  // resolved one and its user and password.
  listing->receiver =
      std::make_unique<CFTPHostListing>(&Host(), context, url, typeMask, (flags & 0x10) != 0,
                                        FTPListingIcons{g_Icons.file, g_Icons.folder, g_Icons.openFolder});
  // The listing stays owned here until Start has returned, so an exception from it frees both
  // parts; only then does ownership pass to the host as the handle.
  listing->enumerator.Start(listing->receiver.get(), target.url.c_str(), target.user.c_str(), target.password.c_str(),
                            typeMask, true, &FTPConnections(), timeout);
  *enumeration = reinterpret_cast<PLUGIN_ENUMERATION>(listing.release());
  return true;
}

void BrowsingProvider::Release(PLUGIN_ENUMERATION enumeration) {
  auto* listing = reinterpret_cast<FolderListing*>(enumeration);
  if (!listing) return;
  // Stopped before the delete, since the enumerator reports to a receiver that the delete frees.
  listing->enumerator.Stop();
  delete listing;
}

// ---------------------------------------------------------------------------
// Control item and menu

void BrowsingProvider::ExecuteControlItem(PLUGIN_ITEMDATA item, DWORD event, DWORD key, HWND owner) {
  const char* id = reinterpret_cast<const char*>(item);
  if (!id || std::strcmp(id, kAddServerId) != 0) return;
  // Character 13 is the Enter key, which acts like activating the item.
  if (event == CONTROLITEM_ACTIVATED || (event == CONTROLITEM_CHARACTER && key == 13)) AddServer(owner, Caller());
}

// Compares the text, not the pointers, because each listing makes its own copy of the id. A null
// item equals nothing, not even another null.
bool BrowsingProvider::IsEqualControlItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other) {
  const char* left = reinterpret_cast<const char*>(item);
  const char* right = reinterpret_cast<const char*>(other);
  return left && right && std::strcmp(left, right) == 0;
}

void BrowsingProvider::FreeControlItem(PLUGIN_ITEMDATA item) { FreeItemData(item); }

// The menu is offered whether or not the items could be added.
bool BrowsingProvider::AddMenuItems(HOST_FILEOBJECTMENU menu, DWORD fileCount, const char* const* files,
                                    DWORD folderCount, const char* const* folders, HWND) {
  pluginsdk::CatchingErrors(&Host(), false, [&] {
    std::vector<const char*> urls;
    // Files come first, then folders: two files and one folder give three entries with the folder
    // at index 2. A null array counts as empty whatever its count says. The pointers are borrowed
    // from the host, not copied.
    for (DWORD i = 0; files && i < fileCount; ++i) urls.push_back(files[i]);
    for (DWORD i = 0; folders && i < folderCount; ++i) urls.push_back(folders[i]);
    AddServerMenuItems(menu, static_cast<DWORD>(urls.size()), urls.data(), GetInterface());
    return true;
  });
  return true;
}

uintptr_t BrowsingProvider::ExecuteCommand(PLUGIN_ITEMDATA item, DWORD kind, DWORD command, HWND owner) {
  if (kind == 1) RunServerMenuCommand(item, command, owner, Caller());
  return 0;
}

void BrowsingProvider::FreeMenuItem(PLUGIN_ITEMDATA item) { FreeItemData(item); }

}  // namespace netvarra
