// A viewer user that accepts every event and mode and does nothing else:
// for tests that only need some object to be (or not be) the viewer's
// current user. Its handle is the object.
#pragma once

#include "pluginhost/viewer/ControlWindowUser.h"
#include "support/StubConfigurableObject.h"

namespace twltest {

class StubViewerUser : public StubConfigurableObject<CControlWindowUser> {
 public:
  explicit StubViewerUser(std::string name = "viewer user") : StubConfigurableObject(std::move(name)) {}
  int OnViewerEvent(DWORD, uintptr_t, uintptr_t) override { return 1; }
  bool SetDisplayMode(int) override { return true; }
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
};

}  // namespace twltest
