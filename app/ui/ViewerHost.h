// The user interface as the viewer window system sees it: the main
// window's kind and viewer hook, the viewer's default width, the chosen
// full-screen mode, the notices of viewer changes and hiding and showing
// every window, and the news of the hook's moves. The system's start hands
// the one instance to the viewer before it loads its settings and its exit
// takes it back.
//
// Threading: the user-interface thread.
#pragma once

#include "pluginhost/viewer/ControlWindowHost.h"

class CHelpPages;
class CKeyBindings;
class CMainWindowRequests;
class CMainWindowSet;
class CUserInterfaceDisplay;
class CWindowHost;

class CUserInterfaceViewerHost : public CControlWindowHost {
 public:
  // The skin, surfaces, full-screen modes and message window of `display`,
  // the main windows of `windows`, the windows' `host`, the key events of
  // `keys`, the viewer window `help` opens at, and the mode, minimising
  // and restoring of `requests`; all outlive it.
  CUserInterfaceViewerHost(CUserInterfaceDisplay& display, CMainWindowSet& windows, CWindowHost& host,
                           CKeyBindings& keys, CHelpPages& help, CMainWindowRequests& requests)
      : m_Display(display), m_Windows(windows), m_Host(host), m_Keys(keys), m_Help(help), m_Requests(requests) {}
  CUserInterfaceViewerHost(const CUserInterfaceViewerHost&) = delete;
  CUserInterfaceViewerHost& operator=(const CUserInterfaceViewerHost&) = delete;

  int GetMainWindowKind() override;
  void GetControlWindowHook(POINT* point, double* displacement) override;
  INT GetControlWindowDefaultWidth() override;
  CDisplaySurfaces* FindDisplaySurfaces() override;
  HRESULT PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip, INT height) override;
  bool PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y, const RECT* clip) override;
  void GetFullScreenMode(INT* width, INT* height, INT* bitsPerPixel) override;
  // Both reach a shown viewer page of the options window.
  void OnControlWindowUserChanged() override;
  void OnControlWindowStateChanged() override;
  void PostNewGeneration() override;
  void OnProviderKey(UINT key, LPARAM keyData) override;
  void PlaceProviderWindow(HWND window) override;
  HWND GetMenuOwner() override;
  void MinimizeAll(bool toTray) override;
  void RestoreAll() override;
  // The main window moved, or its skin or kind changed: true when that
  // moved the viewer's hook, so that the viewer system's provider is told
  // and its window follows.
  bool UpdateHook();

 private:
  void UpdateOptionsViewerPage();

  CUserInterfaceDisplay& m_Display;
  CMainWindowSet& m_Windows;
  CWindowHost& m_Host;
  CKeyBindings& m_Keys;
  CHelpPages& m_Help;
  CMainWindowRequests& m_Requests;
  POINT m_AnnouncedHook{};
  double m_AnnouncedDisplacement = 0;
};
