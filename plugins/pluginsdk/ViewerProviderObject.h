// ViewerProviderObject: the base of a viewer-window provider (kind 2), the
// object that makes the window players and visualizers show in on the
// host's behalf. Its defaults answer as a provider that has no window:
// every window operation is refused with MiscError 1, drawing and the
// window handle are not available.
//
// The host calls it on its user-interface thread, except BeginDraw,
// EndDraw, GetWindowHandle and ReleaseWindowHandle, which run on the
// thread of the user that draws (the host then holds its display lock).
#pragma once

#include "plugins/pluginsdk/PlugInObject.h"

namespace pluginsdk {

class ViewerProviderObject : public PlugInObject {
 public:
  using PlugInObject::PlugInObject;

  PlugInObjectKind GetKind() const override { return PLUGINOBJ_CONTROLWINDOWPROVIDER; }
  const void* GetInterface() const override;

  // The provider becomes the current one, or stops being it.
  virtual bool Prepare();
  virtual bool Unprepare();
  // Accepted (true) or refused with the thread error set. An accepted
  // create or resize is answered later, once, through
  // HOST_ViewerRequestDone with `request` handed back unchanged.
  virtual bool CreateWindow(int32_t height, DWORD flags, void* request);
  virtual bool ResizeWindow(int32_t height, void* request);
  virtual bool CloseWindow();
  // The main window moved or changed its viewer hook.
  virtual bool OnViewerMoved();
  // The program or its main window was activated or deactivated.
  virtual int32_t OnActivation();
  virtual bool BeginDraw(void** target);
  // `area` null: all of the window.
  virtual int32_t EndDraw(const RECT* area);
  // `argument` is what the user gave the host: where the handle goes.
  virtual bool GetWindowHandle(uintptr_t argument);
  virtual int32_t ReleaseWindowHandle();
};

}  // namespace pluginsdk
