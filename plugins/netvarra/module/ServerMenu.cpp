/*
 * Builds the menu for selected saved servers and carries out the chosen item. The keys are taken
 * from the URLs while the menu is built and travel through the host as item data, which
 * RunServerMenuCommand reads back: one key for editing, a list of keys for removing.
 */
#include "plugins/netvarra/module/ServerMenu.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/netvarra/module/Module.h"
#include "plugins/netvarra/module/ServerDialog.h"

namespace netvarra {
namespace {

// The saved server's key a URL names: "ftp://KEY" with nothing after it.
bool ServerKeyOf(const char* url, std::string& key) {
  if (!url || strncasecmp(url, "ftp://", 6) != 0 || std::strchr(url + 6, '/')) return false;
  key = url + 6;
  return FTPLogins().Exists(key.c_str());
}

void AddItem(HOST_FILEOBJECTMENU menu, DWORD command, const char* text, const std::string& data,
             const void* table) {
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_TYPE;
  item.fType = MFT_STRING;
  item.wID = command;
  item.dwTypeData = const_cast<char*>(text);
  const PLUGIN_ITEMDATA copy = CopyItemData(data.data(), data.size());
  // A refused item leaves the block with this function, which must free it.
  if (!pluginsdk::GetMainHost()->HOST_AddMenuItem(menu, &item, copy, table)) FreeItemData(copy);
}

}  // namespace

PLUGIN_ITEMDATA CopyItemData(const char* bytes, size_t count) {
  char* copy = new char[count + 1];
  std::memcpy(copy, bytes, count);
  copy[count] = '\0';
  return reinterpret_cast<PLUGIN_ITEMDATA>(copy);
}

void FreeItemData(PLUGIN_ITEMDATA data) { delete[] reinterpret_cast<char*>(data); }

void AddServerMenuItems(HOST_FILEOBJECTMENU menu, DWORD count, const char* const* urls, const void* table) {
  if (!count || !urls) return;
  std::vector<std::string> keys(count);
  // All keys are checked before the first item is added, so one foreign URL leaves the menu
  // untouched.
  for (DWORD i = 0; i < count; ++i)
    if (!ServerKeyOf(urls[i], keys[i])) return;
  if (count == 1) AddItem(menu, kEditServer, "Edit server data", keys[0], table);
  std::string list;
  // Keys "ab" and "c" make five bytes, each key with its NUL; CopyItemData adds a sixth, the empty
  // key that ends the removal loop.
  for (const std::string& key : keys) list.append(key).push_back('\0');
  AddItem(menu, kRemoveServers, count == 1 ? "Remove server" : "Remove servers", list, table);
}

void RunServerMenuCommand(PLUGIN_ITEMDATA data, DWORD command, HWND owner, const void* caller) {
  const char* keys = reinterpret_cast<const char*>(data);
  if (!keys) return;
  if (command == kEditServer) {
    EditServer(owner, keys, const_cast<void*>(caller));
    return;
  }
  if (command != kRemoveServers) return;
  for (const char* key = keys; *key; key += std::strlen(key) + 1) FTPLogins().Remove(key);
  pluginsdk::GetMainHost()->HOST_RefreshFolder("virtual://ftpservers", const_cast<void*>(caller));
}

}  // namespace netvarra
