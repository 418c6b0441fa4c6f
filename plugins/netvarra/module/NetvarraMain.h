// NetvarraMain: the plug-in's main object. A version-1 plug-in: it makes
// one stream provider and one FTP browsing provider, which the host asks
// for by kind. A caught stream error reaches the host as a stream error
// with its code and text, a memory error as MiscError 2, any other error
// as its text alone.
#pragma once

#include "plugins/pluginsdk/OstrellMain.h"

namespace netvarra {

class NetvarraMain : public pluginsdk::OstrellMain {
 public:
  NetvarraMain();

  bool CreateObjects() override;
  char* GetCompatibleHosts() override;
  void ReportError(const HostApiTable& host, const CError& error) const override;
};

}  // namespace netvarra
