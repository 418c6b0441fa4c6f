// CFullScreenLink: what the full-screen manager and its window ask of the
// layers above them: the viewer window system, which decides how to leave
// full screen and repaints the view, and the user interface, which runs
// the keys' triggers, owns the main window, the hidden window that owns
// the program's windows and the display. The program installs its own on its manager; this
// base answers for a program without either: no viewer, no triggers, no
// main window, no owner.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

class CDisplayState;
class CDisplaySurfaces;

class CFullScreenLink {
 public:
  virtual ~CFullScreenLink() = default;

  // --- The viewer window system
  // The full-screen window gained or lost activation.
  virtual void OnWindowActivated(bool /*active*/) {}
  // The manager is asked to leave while still active or with nothing
  // pending: the viewer leaves at its level, now or from its queue.
  virtual void MinimizeFromFullScreen(bool /*deferred*/) {}
  // A mouse button in the full-screen window: the viewer goes back to its
  // normal display mode.
  virtual void LeaveByButton(int /*button*/) {}
  // Part of the full-screen window needs painting.
  virtual void RepaintView(const RECT& /*area*/) {}

  // --- The user interface
  // A key message of the full-screen window (also a forwarded one).
  virtual void OnKey(UINT /*virtualKey*/, LPARAM /*keyData*/) {}
  // Switches the keys that only act in full screen.
  virtual void EnableFullscreenTriggers(bool /*on*/) {}
  virtual void BringMainWindowToTop() {}
  // The owner of the full-screen window; null: none.
  virtual HWND GetOwnerWindow() { return nullptr; }
  // The display state while the display is up, whose DirectDraw object
  // changes the display mode; null: none, and no mode changes.
  virtual CDisplayState* FindDisplayState() { return nullptr; }
  // The display's surfaces while the display is up, restored when a paint
  // finds them lost; null: none.
  virtual CDisplaySurfaces* FindDisplaySurfaces() { return nullptr; }
};
