#include "plugins/netvarra/module/EnumerationURL.h"

#include <strings.h>

#include "foundation/errors/LocalText.h"
#include "plugins/netvarra/module/Module.h"

namespace netvarra {

bool ResolveEnumerationURL(const char* url, FTPTarget& target, const void* caller) {
  target = FTPTarget{};
  HostProxyInfo proxy{nullptr, nullptr, -1, FALSE};
  if (!pluginsdk::GetMainHost()->HOST_GetProxy("ftp", &proxy, const_cast<void*>(caller))) return false;
  const bool hasType = proxy.typeName && *proxy.typeName;
  if (hasType && strcasecmp(proxy.typeName, "user@host") != 0) {
    pluginsdk::GetMainHost()->HOST_FreeProxyInfo(&proxy);
    pluginsdk::GetMainHost()->HOST_SetErrorText("Proxy type not supported for folder content enumerating.");
    return false;
  }
  // Copied because the strings in proxy are given back to the host just below, before the URL is
  // resolved.
  const std::string proxyHost = hasType && proxy.host ? proxy.host : "";
  // A port of -1 means none was set: -1 becomes 8021, while 2121 stays 2121.
  const int proxyPort = proxy.port == -1 ? 8021 : proxy.port;
  pluginsdk::GetMainHost()->HOST_FreeProxyInfo(&proxy);
  if (!ResolveFTPUrl(url, false, &FTPLogins(), kAnonymousPassword, proxyHost.c_str(), proxyPort, target)) {
    std::string text = LocalText("FTPError.InvalidURL", "Invalid URL (%URL%)").c_str();
    const size_t at = text.find("%URL%");
    if (at != std::string::npos) text.replace(at, 5, url ? url : "");
    pluginsdk::GetMainHost()->HOST_SetErrorText(text.c_str());
    return false;
  }
  return true;
}

}  // namespace netvarra
