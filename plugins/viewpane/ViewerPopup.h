// ViewerPopup: the viewer window itself. A skinned pop-up owned by the
// host's owner window, hung at the main window's viewer hook, as wide as
// the host's viewer and as high as each request says, and shaped by the
// viewer skin's masks, so that no colour-key pixel of the frame reaches
// the screen. Every message it gets goes on to the host, which makes the
// viewer's events of the mouse, the keys and activation; it repaints
// itself from the drawing target.
//
// Made, moved and closed on the user-interface thread. Its handle is read
// under the host's display lock, also by a drawing user's thread.
#pragma once

#include <windows.h>

#include "pluginhost/abi/PlugInAbi.h"

namespace viewpane {

class DrawingTarget;

class ViewerPopup {
 public:
  ViewerPopup(const HostApiTable& host, DrawingTarget& target) : m_Host(host), m_Target(target) {}
  ~ViewerPopup();
  ViewerPopup(const ViewerPopup&) = delete;
  ViewerPopup& operator=(const ViewerPopup&) = delete;

  // The window `height` rows high at the hook: made and shown without
  // taking the activation, or the one there moved and reshaped. Its
  // messages go to the host for `provider`. False with the thread error
  // set when it cannot be made.
  bool Place(int height, PLUGIN_HANDLE provider);
  // Back at the hook, at its height: the main window moved or changed.
  void FollowHook();
  void Close();
  // Null while there is none.
  HWND Get();
  int GetWidth();
  void Repaint();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Where a window of that height hangs.
  RECT PlaceFor(int height);
  void ApplyShape(HWND window, int height);

  const HostApiTable& m_Host;
  DrawingTarget& m_Target;
  HWND m_Window = nullptr;
  int m_Width = 0;
  int m_Height = 0;
  PLUGIN_HANDLE m_Provider = nullptr;
};

}  // namespace viewpane
