// Host API slots of plug-ins' own registry keys: each plug-in keeps its
// settings in "PluginData\<its name>" below the program's settings key,
// found through the plug-in registry from the caller's handle.
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/SlotErrors.h"
#include "pluginhost/loading/PlugInRegistry.h"

namespace hostapi {
namespace {

// The caller's data key, or false for a handle nobody registered.
bool FindPluginDataKey(PLUGIN_HANDLE caller, HKEY& root, CStr& path) {
  CPlugInRegistry* registry = HostContext().Find<CPlugInRegistry>();
  PlugInRegistryEntry entry;
  if (!caller || !registry || !registry->Lookup(caller, entry)) return false;
  root = GetSettingsRoot();
  path = GetSettingsPath() + "\\PluginData\\" + entry.plugInName;
  return true;
}

// Opens (or makes) the caller's data key; on failure the key is null and
// the thread error names the registry operation.
BOOL OpenDataKey(REGSAM access, HKEY* key, PLUGIN_HANDLE caller, bool create) {
  if (!key) return FailInvalidParameter();
  *key = nullptr;
  return RunSlot(FALSE, [&]() -> BOOL {
    HKEY root = nullptr;
    CStr path;
    if (!FindPluginDataKey(caller, root, path)) return FailInvalidParameter();
    const LONG result = create ? RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                                 key, nullptr)
                               : RegOpenKeyExA(root, path, 0, access, key);
    if (result == ERROR_SUCCESS) return TRUE;
    *key = nullptr;
    SetThreadError(THREAD_ERROR_GENERAL, static_cast<DWORD>(result),
                   create ? LocalText("RegistryError.CreateKey", "Error creating registry key.")
                          : LocalText("RegistryError.OpenKey", "Error opening registry key."));
    return FALSE;
  });
}

}  // namespace

BOOL HOST_GetPluginDataKey(HKEY* root, char** path, PLUGIN_HANDLE caller) {
  if (!root || !path) return FailInvalidParameter();
  return RunSlot(FALSE, [&]() -> BOOL {
    HKEY foundRoot = nullptr;
    CStr foundPath;
    if (!FindPluginDataKey(caller, foundRoot, foundPath)) return FailInvalidParameter();
    char* copy = HostAllocString(foundPath);
    if (!copy) return FailWithMiscError(MISC_ERROR_OUT_OF_MEMORY);
    *root = foundRoot;
    *path = copy;
    return TRUE;
  });
}

BOOL HOST_OpenPluginDataKey(REGSAM access, HKEY* key, PLUGIN_HANDLE caller) {
  return OpenDataKey(access, key, caller, false);
}

BOOL HOST_CreatePluginDataKey(REGSAM access, HKEY* key, PLUGIN_HANDLE caller) {
  return OpenDataKey(access, key, caller, true);
}

}  // namespace hostapi
