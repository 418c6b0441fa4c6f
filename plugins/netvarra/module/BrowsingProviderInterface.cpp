#include "plugins/netvarra/module/BrowsingProviderInterface.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "plugins/netvarra/browse/FTPHostListing.h"
#include "plugins/netvarra/ftp/FTPFileObjectEnumerator.h"
#include "plugins/netvarra/module/EnumerationURL.h"
#include "display/controls/DDControlServices.h"
#include "plugins/netvarra/module/Module.h"
#include "plugins/netvarra/module/ServerDialog.h"
#include "plugins/netvarra/module/ServerMenu.h"

namespace netvarra {
namespace {

constexpr const char* kServersUrl = "virtual://ftpservers";
constexpr const char* kAddServerId = "AddServer";
constexpr DWORD kListedFlags = FILEOBJECT_SORTBYTEXT | FILEOBJECT_NOCASE;

// The host image list's indices of the plug-in's icons, found at start.
struct BrowsingIcons {
  int32_t desktopFolder = -1;  // resource 101
  int32_t file = -1;           // 102
  int32_t folder = -1;         // 104
  int32_t openFolder = -1;     // 103
  int32_t server = -1;         // 105
  int32_t addServer = -1;      // 106
};
// Shared by the listings and rewritten by each successful ProviderStart. An index stays -1 when
// its icon could not be loaded.
BrowsingIcons g_Icons;

// One running ftp:// listing: the enumerator reports to the receiver.
struct FolderListing {
  // Declared before the enumerator so that it is destroyed after it: members go in reverse order,
  // and the enumerator holds a plain pointer to this receiver.
  std::unique_ptr<CFTPHostListing> receiver;
  CFTPFileObjectEnumerator enumerator;
};

// Declared ahead because the functions below pass the table's address to the host as the caller,
// while the table itself needs their addresses.
const FileObjectEnumeratorProviderInterface& Table();

int32_t AddIcon(int resource) {
  HICON icon = LoadIconA(reinterpret_cast<HINSTANCE>(g_Module), MAKEINTRESOURCEA(resource));
  return icon ? g_Host->HOST_AddIcon(icon) : -1;
}

// ---------------------------------------------------------------------------
// Head

char* GetName() { return g_Host->HOST_AllocString("Netvarra (FTP)"); }

char* GetDescription() {
  return g_Host->HOST_AllocString("Enumerates the contents of directories on FTP servers.");
}

BOOL ProviderStart() {
  // Nothing else is set up when the module does not start, so a FALSE result leaves no controls or
  // icons behind.
  if (!ModuleStart()) return FALSE;
  // The server dialog's labels and buttons are drawn controls.
  InitDDControls(g_Host, reinterpret_cast<HINSTANCE>(g_Module));
  g_Icons.desktopFolder = AddIcon(101);
  g_Icons.file = AddIcon(102);
  g_Icons.openFolder = AddIcon(103);
  g_Icons.folder = AddIcon(104);
  g_Icons.server = AddIcon(105);
  g_Icons.addServer = AddIcon(106);
  return TRUE;
}

void ProviderStop() {
  // Undoes ProviderStart in reverse: the dialog goes while the drawn controls still work, and the
  // module, which the other two rely on, goes last.
  CloseServerDialog();
  ExitDDControls();
  ModuleStop();
}

void BeginSkinChange() { DestroyServerDialogControls(); }

void EndSkinChange() { BuildServerDialogControls(); }

BOOL RegisterProxyTypes(HOST_PROXYTYPELIST proxies) {
  // The type name and port 8021 match what ResolveEnumerationURL accepts and falls back to; change
  // them in both places.
  g_Host->HOST_RegisterProxyType(proxies, "ftp", "user@host", 8021,
                                 const_cast<FileObjectEnumeratorProviderInterface*>(&Table()));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Listing

bool WantsFolders(DWORD flags) { return (flags & (FOE_FOLDERS | FOE_RAWFOLDERS)) != 0; }

void AddServerItem(HOST_ENUMCONTEXT context) {
  // The host gets its own copy of the id. Once the item is accepted, the copy comes back through
  // the table's FreeItemData slot; if it is refused, it must be freed here.
  const PLUGIN_ITEMDATA id = CopyItemData(kAddServerId, std::strlen(kAddServerId));
  if (!g_Host->HOST_EnumAddControlItem(context, id, "Add Server", g_Icons.addServer, FILEOBJECT_TRAILING))
    FreeItemData(id);
}

// Each server, then those before it in key order, then those after it.
void AddServers(HOST_ENUMCONTEXT context, const CStringTreeNode* node) {
  if (!node) return;
  if (const auto* login = static_cast<const CFTPLogin*>(node->value)) {
    const std::string url = std::string("ftp://") + login->GetKey().c_str();
    g_Host->HOST_EnumAddFolder(context, url.c_str(), login->name.c_str(), g_Icons.server, g_Icons.server,
                               kListedFlags);
  }
  // The order of the calls is the tree's, not the alphabet's; kListedFlags asks the host to sort
  // by text, ignoring case.
  AddServers(context, node->left);
  AddServers(context, node->right);
}

void ListVirtualFolder(HOST_ENUMCONTEXT context, const char* url, DWORD flags) {
  // A request for files alone lists nothing here, not even the "Add Server" item. An unknown
  // virtual URL also adds nothing and still counts as success.
  if (!WantsFolders(flags)) return;
  if (strcasecmp(url, "virtual://desktop") == 0) {
    g_Host->HOST_EnumAddFolder(context, kServersUrl, "FTP", g_Icons.desktopFolder, g_Icons.desktopFolder,
                               FILEOBJECT_TRAILING);
  } else if (strcasecmp(url, kServersUrl) == 0) {
    CFTPLoginDataBase& logins = FTPLogins();
    // Held until the walk is over, since the tree nodes and the logins they point to belong to the
    // shared database. The host's add calls therefore run under this lock.
    CriticalSectionLock lock(logins.GetLock());
    AddServers(context, logins.GetKeyTree());
    AddServerItem(context);
  }
}

BOOL EnumerateFolder(HOST_ENUMCONTEXT context, const char* url, const char*, DWORD flags, HWND,
                     PLUGIN_ENUMERATION* enumeration) {
  // Zero means no running listing. It stays so for virtual folders and failures, and Release
  // ignores it.
  if (enumeration) *enumeration = 0;
  if (!url || !enumeration) return TRUE;
  if (strncasecmp(url, "ftp://", 6) != 0) {
    return Reporting(FALSE, [&] {
      ListVirtualFolder(context, url, flags);
      return TRUE;
    });
  }
  FTPTarget target;
  if (!ResolveEnumerationURL(url, target, &Table())) return FALSE;
  const DWORD timeout = g_Host->HOST_GetConnectionTimeout(const_cast<FileObjectEnumeratorProviderInterface*>(&Table()));
  // The host's plain and raw flags fold into one bit for files and one for folders: FOE_RAWFILES
  // alone gives just kWantFiles.
  DWORD typeMask = 0;
  if (flags & (FOE_FILES | FOE_RAWFILES)) typeMask |= CFTPFileObjectEnumerator::kWantFiles;
  if (WantsFolders(flags)) typeMask |= CFTPFileObjectEnumerator::kWantFolders;
  return Reporting(FALSE, [&] {
    auto listing = std::make_unique<FolderListing>();
    listing->receiver = std::make_unique<CFTPHostListing>(
        g_Host, context, url, typeMask, (flags & 0x10) != 0,
        FTPListingIcons{g_Icons.file, g_Icons.folder, g_Icons.openFolder});
    // The receiver must exist before Start, which is given its address. The listing is still owned
    // by the unique_ptr here, so an exception frees it and leaves the handle at zero.
    listing->enumerator.Start(listing->receiver.get(), target.url.c_str(), target.user.c_str(),
                              target.password.c_str(), typeMask, true, &FTPConnections(), timeout);
    *enumeration = reinterpret_cast<PLUGIN_ENUMERATION>(listing.release());
    return TRUE;
  });
}

BOOL OnResults(PLUGIN_ENUMERATION, HOST_FILEENUM results, BOOL) {
  // The results are not read, but the host's object still has to be given back.
  g_Host->HOST_FileEnumRelease(results);
  return TRUE;
}

void Release(PLUGIN_ENUMERATION enumeration) {
  auto* listing = reinterpret_cast<FolderListing*>(enumeration);
  if (!listing) return;
  // The enumerator is stopped before the delete, so that the receiver is not taken away from a
  // listing still under way.
  listing->enumerator.Stop();
  delete listing;
}

// ---------------------------------------------------------------------------
// Control item and menu

void ExecuteControlItem(PLUGIN_ITEMDATA item, DWORD event, DWORD key, HWND owner) {
  const char* id = reinterpret_cast<const char*>(item);
  if (!id || std::strcmp(id, kAddServerId) != 0) return;
  // Character 13 is the Enter key, which thus acts like activating the item.
  if (event == CONTROLITEM_ACTIVATED || (event == CONTROLITEM_CHARACTER && key == 13))
    AddServer(owner, const_cast<FileObjectEnumeratorProviderInterface*>(&Table()));
}

BOOL IsEqualItem(PLUGIN_ITEMDATA item, PLUGIN_ITEMDATA other) {
  const char* left = reinterpret_cast<const char*>(item);
  const char* right = reinterpret_cast<const char*>(other);
  // A null item equals nothing, not even another null.
  return left && right && std::strcmp(left, right) == 0;
}

BOOL AddMenuItems(HOST_FILEOBJECTMENU menu, DWORD fileCount, const char* const* files, DWORD folderCount,
                  const char* const* folders, HWND) {
  Reporting(FALSE, [&] {
    std::vector<const char*> urls;
    // Files come first, then folders, and a null array counts as empty whatever its count says.
    // The pointers are borrowed from the host and not copied.
    for (DWORD i = 0; files && i < fileCount; ++i) urls.push_back(files[i]);
    for (DWORD i = 0; folders && i < folderCount; ++i) urls.push_back(folders[i]);
    AddServerMenuItems(menu, static_cast<DWORD>(urls.size()), urls.data(), &Table());
    return TRUE;
  });
  // The host is told TRUE even when adding the items failed.
  return TRUE;
}

uintptr_t ExecuteCommand(PLUGIN_ITEMDATA item, DWORD kind, DWORD command, HWND owner) {
  if (kind != 1) return 0;
  return Reporting(uintptr_t{0}, [&] {
    RunServerMenuCommand(item, command, owner, &Table());
    return uintptr_t{0};
  });
}

// Filled by position, so the order must follow the interface's declaration. FreeItemData appears
// twice, for control items and for menu items.
constexpr FileObjectEnumeratorProviderInterface kTable = {
    {&GetVersion, &GetName, &ProviderStart, &ProviderStop, &GetDescription, nullptr, nullptr, &BeginSkinChange,
     &EndSkinChange, nullptr},
    &RegisterProxyTypes,
    &EnumerateFolder,
    &OnResults,
    &Release,
    &ExecuteControlItem,
    &IsEqualItem,
    &FreeItemData,
    &AddMenuItems,
    &ExecuteCommand,
    &FreeItemData,
};

const FileObjectEnumeratorProviderInterface& Table() { return kTable; }

}  // namespace

const FileObjectEnumeratorProviderInterface& GetBrowsingProviderInterface() { return kTable; }

}  // namespace netvarra
