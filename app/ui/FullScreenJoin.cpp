#include "app/ui/FullScreenJoin.h"

#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

void CUserInterfaceFullScreenLink::OnWindowActivated(bool active) {
  GetControlWindowSystem().OnFullScreenWindowActivated(active);
}

void CUserInterfaceFullScreenLink::MinimizeFromFullScreen(bool deferred) {
  GetControlWindowSystem().MinimizeFromFullScreen(deferred);
}

// Whichever button: the viewer's user goes back to the normal display.
void CUserInterfaceFullScreenLink::LeaveByButton(int) { GetControlWindowSystem().SetDisplayMode(0); }

void CUserInterfaceFullScreenLink::OnKey(UINT virtualKey, LPARAM keyData) {
  GetUserInterface().OnKey(virtualKey, keyData);
}

void CUserInterfaceFullScreenLink::EnableFullscreenTriggers(bool on) {
  GetUserInterface().EnableFullscreenTriggers(on);
}

void CUserInterfaceFullScreenLink::BringMainWindowToTop() {
  if (CWindow* main = GetUserInterface().GetMainWindow(0)) main->BringToTop();
}

// The viewer's user draws what the full-screen window shows: a paint of
// the window asks it, through the viewer's queue, to draw that area again.
void CUserInterfaceFullScreenLink::RepaintView(const RECT& area) {
  constexpr DWORD kFullScreenRepaintEvent = 50;
  GetControlWindowSystem().PostFullScreenEvent(kFullScreenRepaintEvent, reinterpret_cast<uintptr_t>(&area), 0);
}

bool CUserInterface::IsFullScreenInactive() {
  return !GetControlWindowSystem().GetFullScreenManager().IsActiveOrLeaving();
}

bool CUserInterface::IsFullScreenActivityOn() { return GetControlWindowSystem().GetFullScreenManager().IsActivityOn(); }

CFullScreenManager& GetFullScreenManager() {
  static CUserInterfaceFullScreenLink link;
  static CFullScreenManager* manager = [] {
    auto* made = new CFullScreenManager;
    made->SetLink(&link);
    return made;
  }();
  return *manager;
}
