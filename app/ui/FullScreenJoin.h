// The program's full-screen manager and its link to the viewer window
// system and the user interface: the window's activation and buttons go to
// the viewer, which decides how full screen ends; its keys run the user
// interface's triggers; a leave brings the main window back on top. The
// start hands the manager to the viewer window system.
//
// Threading: the user-interface thread.
#pragma once

#include "display/fullscreen/FullScreenLink.h"
#include "display/fullscreen/FullScreenManager.h"

class CUserInterfaceFullScreenLink : public CFullScreenLink {
 public:
  void OnWindowActivated(bool active) override;
  void MinimizeFromFullScreen(bool deferred) override;
  void LeaveByButton(int button) override;
  void OnKey(UINT virtualKey, LPARAM keyData) override;
  void EnableFullscreenTriggers(bool on) override;
  void BringMainWindowToTop() override;
  void RepaintView(const RECT& area) override;
};

// Made on first use with the link above and never destroyed, like the
// viewer window system that drives it.
CFullScreenManager& GetFullScreenManager();
