// What the application core's commands and the main owner window ask of
// the user interface object: hiding every window to the tray and bringing
// them back, changing the skin, and the application-wide notifications
// that only the owner window receives. The user interface hands itself to
// its system when it comes up and takes itself back when it goes
// (CSystem::SetUserInterfaceLink); until then these requests do nothing.
// User-interface thread only.
#pragma once

#include <windows.h>

class CUserInterfaceLink {
 public:
  virtual bool IsMinimized() = 0;
  virtual void MinimizeAll(bool toTray) = 0;
  virtual void RestoreAll() = 0;
  virtual void ChangeSkin(const char* path) = 0;
  virtual void OnOwnerActivate(bool active) = 0;
  virtual void OnDisplayChange() = 0;
  virtual void OnPaletteChanged(HWND window) = 0;

 protected:
  ~CUserInterfaceLink() = default;
};
