// CMainWindowRequests: what the main window asks of the user interface it
// belongs to: the main window mode and the always-on-top choice of each
// mode, minimising every window and restoring them, the viewer window that
// follows the main window's moves and activation, the full-screen state
// that holds back its menus, and the message window its tick posts to.
// The user interface implements it and hands it to the main window it
// makes.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

class CMainWindowRequests {
 public:
  // 0 normal, 1 small, 2 mini.
  virtual int GetMode() const = 0;
  virtual void SetMode(int mode) = 0;
  virtual void ToggleSmallMode() = 0;
  virtual void ToggleMiniMode() = 0;
  // Mode -1: the current mode.
  virtual bool IsOnTop(int mode) const = 0;
  virtual void ToggleOnTop(int mode) = 0;
  virtual bool IsMinimized() = 0;
  virtual void MinimizeAll(bool toTray) = 0;
  virtual void RestoreAll() = 0;
  // The main window moved (or its skin or kind changed).
  virtual void UpdateViewerHook() = 0;
  virtual void OnMainWindowActivate(bool active) = 0;
  // True while the viewer is neither full screen nor leaving it.
  virtual bool IsFullScreenInactive() = 0;
  // A plug-in window over the full-screen window takes its input.
  virtual bool IsFullScreenActivityOn() = 0;
  // Null while the user interface is not up.
  virtual HWND GetMessageWindowHandle() const = 0;

 protected:
  ~CMainWindowRequests() = default;
};
