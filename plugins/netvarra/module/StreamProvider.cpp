/*
 * Chooses between the HTTP and the FTP provider for each URL, from its scheme and the host's
 * current proxy setting. CanOpen asks UrlToOffer for the URL to test and lets that URL's prefix
 * pick the provider; Open goes through OpenRouted, which reads the setting afresh and passes on
 * the proxy's host and port. The two routes must agree on the proxy types they accept. Both
 * providers are made in Init, after the module's start is counted, and dropped in Exit before it
 * is given back.
 */
#include "plugins/netvarra/module/StreamProvider.h"

#include <strings.h>

#include <cstring>

#include "foundation/runtime/AsciiCase.h"
#include "plugins/netvarra/module/Module.h"

namespace netvarra {
namespace {

constexpr const char* kStreamProviderName = "Netvarra (HTTP and FTP)";
constexpr const char* kStreamProviderDescription =
    "Provides support for the HTTP and FTP transfer protocols for file access on internet servers.";

bool IsType(const HostProxyInfo& proxy, const char* name) {
  return proxy.typeName && strcasecmp(proxy.typeName, name) == 0;
}

// A null or an empty type name both mean that no proxy is set, and the callers then connect
// directly.
bool HasType(const HostProxyInfo& proxy) { return proxy.typeName && *proxy.typeName; }

// The host's proxy setting of a protocol, freed when it goes.
class ProxySetting {
 public:
  ProxySetting(const HostApiTable& host, const char* protocol, PLUGIN_HANDLE caller) : m_Host(host) {
    m_Valid = m_Host.HOST_GetProxy(protocol, &m_Info, caller) != FALSE;
  }
  ~ProxySetting() {
    // Only a setting the host really delivered is given back to it.
    if (m_Valid) m_Host.HOST_FreeProxyInfo(&m_Info);
  }
  ProxySetting(const ProxySetting&) = delete;
  ProxySetting& operator=(const ProxySetting&) = delete;

  bool IsValid() const { return m_Valid; }
  const HostProxyInfo& Info() const { return m_Info; }

 private:
  const HostApiTable& m_Host;
  HostProxyInfo m_Info{nullptr, nullptr, -1, FALSE};
  bool m_Valid = false;
};

}  // namespace

StreamProvider::StreamProvider(bool& constructed)
    : StreamProviderObject(constructed, kStreamProviderName, "", kStreamProviderDescription) {}

StreamProvider::~StreamProvider() = default;

bool StreamProvider::Init(PLUGIN_HANDLE caller) {
  if (!StreamProviderObject::Init(caller) || !ModuleStart()) return false;
  const bool made = pluginsdk::CatchingErrors(&Host(), false, [this] {
    m_HTTPProvider = std::make_unique<CHTTPStreamProvider>();
    m_FTPProvider = std::make_unique<CFTPStreamProvider>();
    m_FTPProvider->SetConnectionManager(&FTPConnections());
    m_FTPProvider->SetLoginDataBase(&FTPLogins());
    m_FTPProvider->SetDefaultPassword(kAnonymousPassword);
    return true;
  });
  // The start counted above must be taken back here, or the module's count would never return to
  // zero.
  if (!made) ModuleStop();
  return made;
}

bool StreamProvider::Exit() {
  // The providers go first: the FTP one was given the shared pool and saved servers, which the
  // last ModuleStop empties.
  m_HTTPProvider.reset();
  m_FTPProvider.reset();
  ModuleStop();
  return true;
}

bool StreamProvider::RegisterProxyTypes(HOST_PROXYTYPELIST list) {
  // These type names are the ones UrlToOffer and OpenRouted compare with; a name changed here
  // alone would make them turn the setting down.
  Host().HOST_RegisterProxyType(list, "http", "HTTP", 8080, Caller());
  Host().HOST_RegisterProxyType(list, "ftp", "user@host", 8021, Caller());
  Host().HOST_RegisterProxyType(list, "ftp", "HTTP", 8080, Caller());
  return true;
}

bool StreamProvider::UrlToOffer(const char* url, CStr& offered) {
  offered = url;
  if (StartsWithIgnoringCase(url, "ftp://")) {
    ProxySetting proxy(Host(), "ftp", Caller());
    if (!proxy.IsValid()) return false;
    if (!HasType(proxy.Info())) return true;
    if (IsType(proxy.Info(), "HTTP")) {
      offered = CStr::Format("http://%s", url);
      return true;
    }
    return IsType(proxy.Info(), "user@host");
  }
  if (StartsWithIgnoringCase(url, "http://")) {
    ProxySetting proxy(Host(), "http", Caller());
    return proxy.IsValid() && (!HasType(proxy.Info()) || IsType(proxy.Info(), "HTTP"));
  }
  // Other schemes pass unchanged, and CanOpen then leaves the answer to the HTTP provider.
  return true;
}

bool StreamProvider::CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) {
  if (!m_HTTPProvider) return false;
  CStr offered;
  if (!UrlToOffer(url, offered)) return false;
  CStreamProvider& provider = StartsWithIgnoringCase(offered.c_str(), "ftp://") ? static_cast<CStreamProvider&>(*m_FTPProvider)
                                                           : static_cast<CStreamProvider&>(*m_HTTPProvider);
  return provider.CanOpen(offered, flags, answer);
}

CStream* StreamProvider::OpenRouted(const char* url, DWORD flags, DWORD timeout) {
  if (StartsWithIgnoringCase(url, "ftp://")) {
    ProxySetting proxy(Host(), "ftp", Caller());
    if (!proxy.IsValid()) return nullptr;
    // This refers into the proxy object, which must live until OpenEx has returned because the
    // host name is passed on as a plain pointer.
    const HostProxyInfo& info = proxy.Info();
    if (!HasType(info)) return m_FTPProvider->OpenEx(url, flags, nullptr, -1, timeout);
    if (IsType(info, "user@host")) return m_FTPProvider->OpenEx(url, flags, info.host, info.port, timeout);
    if (IsType(info, "HTTP")) return m_HTTPProvider->OpenEx(url, flags, info.host, info.port, false, timeout);
    return nullptr;
  }
  if (StartsWithIgnoringCase(url, "http://")) {
    ProxySetting proxy(Host(), "http", Caller());
    if (!proxy.IsValid()) return nullptr;
    const HostProxyInfo& info = proxy.Info();
    // Only the lowest bit of the option is read: 3 gives true, 2 gives false.
    const bool ignoreLocal = (info.option & 1) != 0;
    if (!HasType(info)) return m_HTTPProvider->OpenEx(url, flags, nullptr, -1, ignoreLocal, timeout);
    if (IsType(info, "HTTP")) return m_HTTPProvider->OpenEx(url, flags, info.host, info.port, ignoreLocal, timeout);
  }
  return nullptr;
}

CStream* StreamProvider::Open(const char* url, DWORD flags) {
  if (!m_HTTPProvider) return nullptr;
  return OpenRouted(url, flags, Host().HOST_GetConnectionTimeout(Caller()));
}

}  // namespace netvarra
