// CGeneralSettings: the user interface's own settings that the options
// window's General page shows and changes: window docking, window
// animation (and whether the display allows it at all), the update
// notification, tooltips and the full-screen display mode. Each setter
// applies its setting at once and stores it. The user interface
// implements it and hands it to the options window it makes.
//
// Threading: the user-interface thread; the full-screen modes are read
// and chosen under the display lock.
#pragma once

#include <vector>

struct FullscreenMode;

class CGeneralSettings {
 public:
  virtual bool IsWindowDockingOn() const = 0;
  virtual bool IsWindowAnimationOn() const = 0;
  // Animation needs colour-keyed blits the display cannot do: it may not
  // be switched on.
  virtual bool IsAnimationOffForHardware() const = 0;
  virtual bool IsUpdateNotificationOn() const = 0;
  virtual bool AreTooltipsEnabled() const = 0;
  virtual void SetWindowDocking(bool on) = 0;
  virtual void SetWindowAnimation(bool on, bool save) = 0;
  virtual void SetUpdateNotification(bool on) = 0;
  virtual void SetTooltipsEnabled(bool on) = 0;
  // {0, 0, 0} first, then the display's modes.
  virtual const std::vector<FullscreenMode>& GetFullscreenModes() const = 0;
  virtual int GetFullscreenModeIndex() const = 0;
  virtual void SetFullscreenMode(int index) = 0;

 protected:
  ~CGeneralSettings() = default;
};
