// Host API slots of proxies and the connection time-out: plug-ins that
// open network connections register their proxy types while the host asks
// them to, and read the user's proxy for a protocol and the time-out.
#include "playback/data/DataSystem.h"
#include "playback/proxy/ProxyDataBase.h"
#include "pluginhost/handles/HandedOutProxyList.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/RequiredEntries.h"
#include "pluginhost/hostapi/SlotErrors.h"

namespace hostapi {

// The handle is looked up before anything is registered, and one that yields no list is refused as
// an invalid parameter. Empty names are refused just as null ones are. The pin stays in scope
// until the registration has returned.
BOOL HOST_RegisterProxyType(HOST_PROXYTYPELIST list, const char* protocol, const char* typeName, int32_t defaultPort,
                            PLUGIN_HANDLE caller) {
  if (!caller || !protocol || !*protocol || !typeName || !*typeName) return FailInvalidParameter();
  HandedOutProxyLists::Pin proxies = FindHandedOutProxyList(list);
  if (!proxies) return FailInvalidParameter();
  return RunSlot(FALSE, [&] { return proxies->RegisterProxyType(protocol, typeName, defaultPort) ? TRUE : FALSE; });
}

BOOL HOST_GetProxy(const char* protocol, HostProxyInfo* info, PLUGIN_HANDLE caller) {
  if (!protocol || !info || !caller) return FailInvalidParameter();
  CDataSystem* data = RequireDataSystem();
  // No error is set here because RequireDataSystem has already stored one.
  if (!data) return FALSE;
  return RunSlot(FALSE, [&] {
    const ProxySetting setting = data->GetProxyDataBase().GetProxy(protocol);
    // The answer is built aside, so a failed call leaves the caller's record untouched. A protocol
    // without a proxy type still succeeds, with null strings, port -1 and option FALSE.
    HostProxyInfo answer{nullptr, nullptr, -1, FALSE};
    if (setting.hasType) {
      answer.typeName = HostAllocString(setting.typeName.c_str());
      answer.host = HostAllocString(setting.server.c_str());
      // One copy may have succeeded without the other, so both pointers are given back before the
      // slot fails.
      if (!answer.typeName || !answer.host) {
        HostFree(answer.typeName);
        HostFree(answer.host);
        // The cast keeps the lambda's return type the same on each path: FailWithMiscError answers
        // bool, while TRUE is an int.
        return static_cast<BOOL>(FailWithMiscError(MISC_ERROR_OUT_OF_MEMORY));
      }
      answer.port = setting.port;
      answer.option = setting.option ? TRUE : FALSE;
    }
    *info = answer;
    return TRUE;
  });
}

// Resetting the record drops the freed pointers, so freeing it twice does not release the strings
// again. The port becomes 0 here, not the -1 of an answer without a proxy.
void HOST_FreeProxyInfo(HostProxyInfo* info) {
  if (!info) return;
  HostFree(info->typeName);
  HostFree(info->host);
  *info = HostProxyInfo{nullptr, nullptr, 0, FALSE};
}

// A failure answers 0, with the reason in the thread error: an invalid parameter for a null
// caller, or the missing data system.
DWORD HOST_GetConnectionTimeout(PLUGIN_HANDLE caller) {
  if (!caller) {
    FailInvalidParameter();
    return 0;
  }
  CDataSystem* data = RequireDataSystem();
  return data ? data->GetDefaultConnectionTimeout() : 0;
}

}  // namespace hostapi
