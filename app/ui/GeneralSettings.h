// CGeneralSettings: the user interface's own settings that the options
// window's General page shows and changes: window docking, window
// animation (and whether the display allows it at all), the update
// notification and tooltips. Each setter applies its setting at once and
// stores it. The user interface implements it and hands it to the options
// window it makes; the full-screen display mode, which the page shows
// too, is its display part's (CFullscreenModeSettings).
//
// Threading: the user-interface thread.
#pragma once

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

 protected:
  ~CGeneralSettings() = default;
};
