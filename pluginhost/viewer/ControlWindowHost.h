// CControlWindowHost: what the viewer window system needs of the user
// interface above it: the main window's kind, where the viewer hangs on the
// main window and how wide it is, the notices that the viewer's user or
// settings changed, the message that starts a new viewer generation,
// hiding and showing every window around full screen, and the display
// surfaces whose skin the viewer is drawn with. The system hands the
// viewer window system the user interface's host at start
// (CControlWindowSystem::SetHost); until then (and in tools and tests) this
// base answers for a program without windows: kind 0, the hook at (0, 0),
// no width, no display, no frame column to paint, and every notice goes
// nowhere.
//
// Threading: the user-interface thread; GetMainWindowKind,
// GetControlWindowHook, GetControlWindowDefaultWidth, FindDisplaySurfaces,
// GetFullScreenMode and the frame column's painters are asked under the
// display lock.
#pragma once

#include <windows.h>

#include "twlwin/ddraw.h"

class CDisplaySurfaces;

class CControlWindowHost {
 public:
  virtual ~CControlWindowHost() = default;

  // 0 normal, 1 small, 2 mini.
  virtual int GetMainWindowKind() { return 0; }
  // The hook point in screen coordinates and the displacement, a fraction
  // of the viewer's height by which its top lies below the hook.
  virtual void GetControlWindowHook(POINT* point, double* displacement) {
    *point = POINT{0, 0};
    *displacement = 0;
  }
  virtual INT GetControlWindowDefaultWidth() { return 0; }
  // The user interface's display surfaces while its display is up, whose
  // drawable skin frames the viewer and draws its bar; null: none.
  virtual CDisplaySurfaces* FindDisplaySurfaces() { return nullptr; }
  // The control window's frame column of the current kind, in the user
  // interface's skin, as display/frames/FramePainting.h paints it; without
  // a skin DDERR_SURFACELOST (for the mask in the thread error state).
  virtual HRESULT PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip, INT height);
  virtual bool PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y, const RECT* clip);
  // The full-screen display mode chosen in the options; 0, 0, 0 is the
  // desktop's own.
  virtual void GetFullScreenMode(INT* width, INT* height, INT* bitsPerPixel) {
    *width = *height = *bitsPerPixel = 0;
  }
  virtual void OnControlWindowUserChanged() {}
  virtual void OnControlWindowStateChanged() {}
  // Posts message 1324 to the user interface's message window: the
  // viewer's user or mode changed, so hotkeys of the visualizer may switch.
  virtual void PostNewGeneration() {}
  // A key message of the provider's window: the program's hotkeys (any
  // thread the provider's window runs on).
  virtual void OnProviderKey(UINT /*key*/, LPARAM /*keyData*/) {}
  // The current provider's window was activated: it takes its place in
  // the program's window order.
  virtual void PlaceProviderWindow(HWND /*window*/) {}
  // The window that owns the viewer's pop-up menus (the main window).
  virtual HWND GetMenuOwner() { return nullptr; }
  virtual void MinimizeAll(bool /*toTray*/) {}
  virtual void RestoreAll() {}
};
