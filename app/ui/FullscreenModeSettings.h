// CFullscreenModeSettings: the display mode the viewer's full screen
// takes, as the options window's General page shows and changes it: the
// display's modes and the chosen one, which is stored when chosen. The
// user interface's display part, which finds the modes, implements it and
// is handed to the options window.
//
// Threading: the user-interface thread.
#pragma once

#include <vector>

struct FullscreenMode;

class CFullscreenModeSettings {
 public:
  // {0, 0, 0} first, then the display's modes.
  virtual const std::vector<FullscreenMode>& GetFullscreenModes() const = 0;
  virtual int GetFullscreenModeIndex() const = 0;
  // An index outside the modes is ignored.
  virtual void SetFullscreenMode(int index) = 0;

 protected:
  ~CFullscreenModeSettings() = default;
};
