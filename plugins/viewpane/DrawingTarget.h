// DrawingTarget: the off-screen surface the viewer's users draw into, of
// the viewer window's size and the display's format. The host's drawing
// access hands it out; EndDraw shows it in the window, and the window
// repaints itself from it whenever it is uncovered.
//
// Every operation runs under the host's display lock, which a drawing user
// holds from BeginDraw to EndDraw: the surface is never replaced or
// released while somebody draws into it, whatever thread draws.
#pragma once

#include <windows.h>

#include "twlwin/ddraw.h"

#include "pluginhost/abi/PlugInAbi.h"

namespace viewpane {

class DrawingTarget {
 public:
  explicit DrawingTarget(const HostApiTable& host) : m_Host(host) {}
  ~DrawingTarget();
  DrawingTarget(const DrawingTarget&) = delete;
  DrawingTarget& operator=(const DrawingTarget&) = delete;

  // A surface of that size, filled black, replacing the old one, which is
  // kept when the new one cannot be made (false, the DirectDraw error is
  // the thread's error).
  bool Make(int width, int height);
  void Release();
  // After a display change: a lost surface is restored, or made anew.
  bool Restore();
  // Null while there is none.
  IDirectDrawSurface2* Get();
  // The area of the surface (null: all of it) into the same place of the
  // window's client area.
  bool ShowIn(HWND window, const RECT* area);
  // The same into a device context of the window (a paint cycle's).
  bool PaintInto(HDC dc, const RECT* area);

 private:
  const HostApiTable& m_Host;
  IDirectDrawSurface2* m_Surface = nullptr;
  int m_Width = 0;
  int m_Height = 0;
};

}  // namespace viewpane
