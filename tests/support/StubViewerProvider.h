// A viewer provider whose every answer but the window's creation and
// resizing is the do-nothing one: prepared at once, no drawing target, no
// window handle, its key its name. A test writes out how it answers the
// window operations and whatever else it records or holds. Its handle is
// the object.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "pluginhost/viewer/ControlWindowProvider.h"
#include "support/StubConfigurableObject.h"

namespace twltest {

class StubViewerProvider : public StubConfigurableObject<CControlWindowProvider> {
 public:
  explicit StubViewerProvider(std::string name) : StubConfigurableObject(std::move(name)) {}
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool Prepare() override { return true; }
  bool Unprepare() override { return true; }
  bool CloseWindow() override { return true; }
  bool OnViewerMoved() override { return true; }
  int32_t OnActivation() override { return 1; }
  bool RestoreSurfaces() override { return true; }
  bool BeginDraw(void**) override { return false; }
  int32_t EndDraw(const RECT*) override { return 1; }
  bool GetWindowHandle(uintptr_t) override { return false; }
  int32_t ReleaseWindowHandle() override { return 1; }
  const char* GetKey() override { return GetName(); }
};

}  // namespace twltest
