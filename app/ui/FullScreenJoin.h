// The program's full-screen manager and its link to the viewer window
// system and the user interface: the window's activation and buttons go to
// the viewer, which decides how full screen ends; its keys run the user
// interface's triggers; a leave brings the main window back on top. The
// start hands the manager to the viewer window system.
//
// Threading: the user-interface thread.
#pragma once

#include "app/ui/UserInterfaceSystems.h"
#include "display/fullscreen/FullScreenLink.h"
#include "display/fullscreen/FullScreenManager.h"

class CControlWindowSystem;
class CUserInterface;

class CUserInterfaceFullScreenLink : public CFullScreenLink {
 public:
  // `systems`: those of the user interface `ui`, which outlive it.
  CUserInterfaceFullScreenLink(CUserInterface& ui, const UserInterfaceSystems& systems)
      : m_Ui(ui), m_Systems(systems) {}
  CUserInterfaceFullScreenLink(const CUserInterfaceFullScreenLink&) = delete;
  CUserInterfaceFullScreenLink& operator=(const CUserInterfaceFullScreenLink&) = delete;

  void OnWindowActivated(bool active) override;
  void MinimizeFromFullScreen(bool deferred) override;
  void LeaveByButton(int button) override;
  void OnKey(UINT virtualKey, LPARAM keyData) override;
  void EnableFullscreenTriggers(bool on) override;
  void BringMainWindowToTop() override;
  HWND GetOwnerWindow() override;
  CDisplayState* FindDisplayState() override;
  CDisplaySurfaces* FindDisplaySurfaces() override;
  void RepaintView(const RECT& area) override;

 private:
  // The full-screen window belongs to the user interface's viewer.
  CControlWindowSystem& Viewer() const;

  CUserInterface& m_Ui;
  const UserInterfaceSystems& m_Systems;
};
