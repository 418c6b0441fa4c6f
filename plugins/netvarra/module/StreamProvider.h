// StreamProvider: Netvarra's stream provider (object kind 1). CanOpen and
// Open are routed by scheme and by the host's proxy setting to the HTTP
// provider or the FTP one, which exist between Init and Exit; its start
// and stop are the module's counted ones, shared with the browsing
// provider.
#pragma once

#include <memory>

#include "plugins/netvarra/ftp/FTPStreamProvider.h"
#include "plugins/netvarra/http/HTTPStream.h"
#include "plugins/pluginsdk/StreamProviderObject.h"
#include "plugins/pluginsdk/Version1Head.h"

namespace netvarra {

class StreamProvider : public pluginsdk::StreamProviderObject {
 public:
  explicit StreamProvider(bool& constructed);
  ~StreamProvider() override;

  bool Init(PLUGIN_HANDLE caller) override;
  bool Exit() override;
  bool RegisterProxyTypes(HOST_PROXYTYPELIST proxies) override;
  bool CanOpen(const char* url, DWORD flags, StreamOpenAnswer& answer) override;
  CStream* Open(const char* url, DWORD flags) override;

 private:
  // The URL the providers are asked about, after the proxy check; false
  // when the proxy setting rules the URL out.
  bool UrlToOffer(const char* url, CStr& offered);
  CStream* OpenRouted(const char* url, DWORD flags, DWORD timeout);
  // Who asks, towards the host: also before Init.
  PLUGIN_HANDLE Caller() const { return pluginsdk::Version1Caller(*this); }

  // In the order they are asked.
  std::unique_ptr<CHTTPStreamProvider> m_HTTPProvider;
  std::unique_ptr<CFTPStreamProvider> m_FTPProvider;
};

}  // namespace netvarra
