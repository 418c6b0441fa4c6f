// The user interface as the viewer window system sees it: the main
// window's kind and viewer hook, the viewer's default width, the chosen
// full-screen mode, the notices of viewer changes and hiding and showing
// every window, and the news of the hook's moves. The application core installs the one instance before the
// viewer system loads its settings and removes it at the end.
//
// Threading: the user-interface thread.
#pragma once

#include "pluginhost/viewer/ControlWindowHost.h"

class CUserInterface;

class CUserInterfaceViewerHost : public CControlWindowHost {
 public:
  explicit CUserInterfaceViewerHost(CUserInterface& ui) : m_Ui(ui) {}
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

  CUserInterface& m_Ui;
  POINT m_AnnouncedHook{};
  double m_AnnouncedDisplacement = 0;
};
