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

class CControlWindowSystem;
class CKeyBindings;
class CMainWindowSet;
class CWindowHost;

class CUserInterfaceFullScreenLink : public CFullScreenLink {
 public:
  // The full-screen window of `viewer`, with the owner and display of the
  // user interface's windows' `host`, the key events and triggers of
  // `keys` and the main window of `windows`; all outlive it.
  CUserInterfaceFullScreenLink(CControlWindowSystem& viewer, CWindowHost& host, CKeyBindings& keys,
                               const CMainWindowSet& windows)
      : m_Viewer(viewer), m_Host(host), m_Keys(keys), m_Windows(windows) {}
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
  CControlWindowSystem& Viewer() const { return m_Viewer; }

  // The full-screen window belongs to the user interface's viewer.
  CControlWindowSystem& m_Viewer;
  CWindowHost& m_Host;
  CKeyBindings& m_Keys;
  const CMainWindowSet& m_Windows;
};
