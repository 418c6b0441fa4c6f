// What the rest of the program asks of the user interface: the main
// windows shown, minimized and restored together, the palette and the
// display changes the owner window hears of.
#include "app/core/System.h"
#include "app/ui/FileBrowserNotices.h"
#include "app/ui/UserInterface.h"
#include "app/ui/ViewerHost.h"
#include "display/state/DisplayLock.h"
#include "display/window/Window.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

HFONT CUserInterface::GetControlFont(int which) {
  if (which == 0) return m_WindowHost.GetControlFont();
  SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, GetMiscErrorText(MISC_ERROR_INVALID_PARAM));
  return nullptr;
}

void CUserInterface::MinimizeAll(bool toTray) {
  if (m_Minimized && m_MinimizedToTray == toTray) return;
  // No viewer window while the main windows are away.
  m_Systems.controlWindows.Suspend();
  CSystem& system = m_Systems.system;
  if (system.HasLogWindow()) system.GetLogWindow().BeginHide();
  if (toTray)
    system.GetOwnerWindow().Show(false);
  else
    system.GetOwnerWindow().EnableSystemMenu(false);
  for (CWindow* window : m_MainWindowSet.GetWindows())
    if (window) window->Minimize(toTray);
  m_Minimized = true;
  m_MinimizedToTray = toTray;
}

void CUserInterface::RestoreAll() {
  if (!m_Minimized) return;
  m_Systems.controlWindows.Resume();
  CSystem& system = m_Systems.system;
  if (system.HasLogWindow()) system.GetLogWindow().EndHide();
  system.GetOwnerWindow().Show(true);
  system.GetOwnerWindow().EnableSystemMenu(true);
  for (CWindow* window : m_MainWindowSet.GetWindows())
    if (window) window->Restore();
  m_Minimized = false;
  m_MinimizedToTray = false;
}

void CUserInterface::RealizePalette() {
  DisplayLockScope lock;
  HPALETTE palette = m_DisplayPart.GetDisplayState().GetPalette();
  if (!palette || m_DisplayPart.IsDisplayUnsupported() || !m_DisplayPart.GetDisplayState().IsPalettized()) return;
  // The system's owner window; a system not started (a tool's, a test's)
  // has none, and the palette goes into the screen's context.
  HWND owner = m_Systems.system.GetOwnerWindow().GetWindowHandle();
  HDC dc = GetWindowDC(owner);
  if (!dc) {
    LogText(LOGCODE_RESOURCES, "CUserInterface.RealizePaletteFailed.GetWindowDC",
            "ERROR: Unable to realize palette (error obtaining window device context).");
    return;
  }
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  UnrealizeObject(palette);
  if (::RealizePalette(dc) == GDI_ERROR)
    LogText(LOGCODE_RESOURCES, "CUserInterface.RealizePaletteFailed.Generic", "ERROR realizing the palette.");
  SelectPalette(dc, old, FALSE);
  ReleaseDC(owner, dc);
}

// Another window's realisation changed the system palette: ours goes in
// again, unless the change was our own.
void CUserInterface::OnPaletteChanged(HWND window) {
  bool ours = window && window == m_Systems.system.GetOwnerWindow().GetWindowHandle();
  for (CWindow* main : m_MainWindowSet.GetWindows())
    if (window && main && main->GetWindowHandle() == window) ours = true;
  if (!ours) RealizePalette();
  {
    DisplayLockScope lock;
    if (m_DisplayPart.GetPrimaryBlitter().IsInitialized())
      m_DisplayPart.GetPrimaryBlitter().BuildPaletteMap(m_DisplayPart.FindDisplayState());
  }
  for (CWindow* main : m_MainWindowSet.GetWindows()) {
    if (!main) continue;
    main->InvalidateRect(nullptr);
    PostMessageA(main->GetWindowHandle(), CWindow::kWindowPaintDirtyMessage, 0, 0);
  }
}

void CUserInterface::OnOwnerActivate(bool active) {
  if (active) RealizePalette();
  m_Systems.controlWindows.NotifyProviderRefresh();
  m_Systems.controlWindows.ForwardToVisualizer(CVisualizer::PLAYER_EVENT_ACTIVATION, active ? 1 : 0);
}

void CUserInterface::OnActivateApp(const MSG& message) { m_Systems.controlWindows.OnActivateApp(message.wParam); }

void CUserInterface::OnMainWindowActivate(bool active) {
  if (active) m_Systems.controlWindows.NotifyProviderRefresh();
}

// The viewer's provider hears of a hook that moved.
void CUserInterface::UpdateViewerHook() {
  if (m_ViewerHost.UpdateHook()) m_Systems.controlWindows.NotifyProviderLayout();
}

void CUserInterface::OnDisplayChange() {
  try {
    DDSURFACEDESC mode;
    if (HasDisplayModeChanged(&mode)) RestoreSurfaces();
  } catch (CError* error) {
    LogFormat(LOGCODE_ERROR, "%s: %s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
}
