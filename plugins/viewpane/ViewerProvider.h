// ViewerProvider: the provider of the viewer window, the plug-in's one
// object. It makes the window for each create or resize the host hands it
// and answers the request as soon as the window stands; it gives the host
// the drawing target and the window's handle, follows the main window's
// hook, restores its surface after a display change, and closes the
// window when asked, when it stops being the current provider and when
// the plug-in ends.
//
// User-interface thread, except BeginDraw, EndDraw, GetWindowHandle and
// ReleaseWindowHandle (the drawing user's thread, under the display lock).
#pragma once

#include "plugins/pluginsdk/ViewerProviderObject.h"
#include "plugins/viewpane/Completions.h"
#include "plugins/viewpane/DrawingTarget.h"
#include "plugins/viewpane/ViewerPopup.h"

namespace viewpane {

class ViewerProvider : public pluginsdk::ViewerProviderObject {
 public:
  // Windows taller than this are refused (MiscError 1): a request of the
  // host's users costs no more memory than a viewer on a screen may need.
  static constexpr int32_t kMaxHeight = 8192;

  explicit ViewerProvider(bool& constructed);
  ~ViewerProvider() override;

  bool Exit() override;
  bool RestoreSurfaces() override;
  bool Unprepare() override;
  bool CreateWindow(int32_t height, DWORD flags, void* request) override;
  bool ResizeWindow(int32_t height, void* request) override;
  bool CloseWindow() override;
  bool OnViewerMoved() override;
  bool BeginDraw(void** target) override;
  int32_t EndDraw(const RECT* area) override;
  bool GetWindowHandle(uintptr_t argument) override;
  int32_t ReleaseWindowHandle() override;

 private:
  // The window at that height with a target of its size, and the request
  // queued for its answer; a window made here goes again on failure.
  bool Open(int32_t height, void* request);
  // The window, its target and every answer still to come.
  void End();

  DrawingTarget m_Target;
  ViewerPopup m_Popup;
  Completions m_Completions;
};

}  // namespace viewpane
