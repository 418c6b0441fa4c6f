// ScreevoMain: Screevo's main object. Screevo plays, identifies and
// filters every file the filter graph can render: a version-1 plug-in
// whose three objects share the extension table the main object keeps.
// Without the filter graph library it offers no object.
#pragma once

#include <dshow.h>

#include "ExtensionTable.h"
#include "plugins/pluginsdk/OstrellMain.h"

namespace screevo {

class ScreevoMain final : public pluginsdk::OstrellMain {
 public:
  ScreevoMain();

  // Looks for the filter graph library before the objects are made.
  bool Init(const HostApiTable* host, HMODULE module) override;
  bool CreateObjects() override;
  // Names no host: an empty host copy.
  char* GetCompatibleHosts() override;

 private:
  bool m_DirectShowAvailable = false;
  AMGetErrorTextAFunction m_GetErrorText = nullptr;  // null when the library lacks it
  ExtensionTable m_Extensions;
};

}  // namespace screevo
