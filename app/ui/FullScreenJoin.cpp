#include "app/ui/FullScreenJoin.h"

#include "app/ui/KeyBindings.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

void CUserInterfaceFullScreenLink::OnWindowActivated(bool active) {
  Viewer().OnFullScreenWindowActivated(active);
}

void CUserInterfaceFullScreenLink::MinimizeFromFullScreen(bool deferred) {
  Viewer().MinimizeFromFullScreen(deferred);
}

// Whichever button: the viewer's user goes back to the normal display.
void CUserInterfaceFullScreenLink::LeaveByButton(int) {
  Viewer().SetDisplayMode(0);
}

void CUserInterfaceFullScreenLink::OnKey(UINT virtualKey, LPARAM keyData) {
  m_Keys.OnKey(virtualKey, keyData);
}

void CUserInterfaceFullScreenLink::EnableFullscreenTriggers(bool on) {
  m_Keys.EnableFullscreenTriggers(on);
}

void CUserInterfaceFullScreenLink::BringMainWindowToTop() {
  if (CWindow* main = m_Windows.GetMainWindow(0)) main->BringToTop();
}

// The same owner as the user interface's other windows have.
HWND CUserInterfaceFullScreenLink::GetOwnerWindow() { return m_Host.GetOwnerWindow(); }

CDisplayState* CUserInterfaceFullScreenLink::FindDisplayState() { return m_Host.FindDisplayState(); }

CDisplaySurfaces* CUserInterfaceFullScreenLink::FindDisplaySurfaces() { return m_Host.FindDisplaySurfaces(); }

// The viewer's user draws what the full-screen window shows: a paint of
// the window asks it, through the viewer's queue, to draw that area again.
void CUserInterfaceFullScreenLink::RepaintView(const RECT& area) {
  constexpr DWORD kFullScreenRepaintEvent = 50;
  Viewer().PostFullScreenEvent(kFullScreenRepaintEvent, reinterpret_cast<uintptr_t>(&area), 0);
}

bool CUserInterface::IsFullScreenInactive() {
  return !m_Systems.controlWindows.GetFullScreenManager().IsActiveOrLeaving();
}

bool CUserInterface::IsFullScreenActivityOn() { return m_Systems.controlWindows.GetFullScreenManager().IsActivityOn(); }
