/*
 * Gives the viewer system its view of the main window and carries its notices to the options page,
 * the key bindings, the help and the mode requests. The hook, the screen point the viewer is
 * placed by, is worked out afresh on each request from the current mode's skin and the main
 * window's position. UpdateHook keeps the last hook it reported, so that a caller hears only of
 * real changes.
 */
#include "app/ui/ViewerHost.h"

#include "app/ui/HelpPages.h"
#include "app/ui/KeyBindings.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/OptionsWindowNotices.h"
#include "app/ui/UserInterface.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/frames/FramePainting.h"
#include "display/state/DisplayLock.h"
#include "display/window/Window.h"

namespace {

// Place of the options window in the main window set, where 0 is the main window.
constexpr int kOptionsWindowIndex = 4;

}  // namespace

void CUserInterfaceViewerHost::UpdateOptionsViewerPage() {
  // The cast gives null both for a window that does not exist and for one that takes no such
  // notices, so either case is passed over.
  if (auto* options = dynamic_cast<COptionsWindowNotices*>(m_Windows.GetMainWindow(kOptionsWindowIndex)))
    options->UpdateViewerPage();
}

void CUserInterfaceViewerHost::OnControlWindowUserChanged() { UpdateOptionsViewerPage(); }

void CUserInterfaceViewerHost::OnControlWindowStateChanged() { UpdateOptionsViewerPage(); }

int CUserInterfaceViewerHost::GetMainWindowKind() { return m_Requests.GetMode(); }

// The hook of the current kind's main window skin, moved to where the main
// window stands on the screen.
void CUserInterfaceViewerHost::GetControlWindowHook(POINT* point, double* displacement) {
  CDDMainWindowSkin& skin = m_Display.GetDDSkin().GetMainWindowSkin(m_Requests.GetMode());
  // The skin's offset counts from the window's top left corner. With an offset of 10, 200 and the
  // window at 300, 50 the hook is 310, 250.
  POINT hook = skin.GetControlWindowOffset();
  CWindow* mainWindow = m_Windows.GetMainWindow(0);
  RECT place{};
  // Without a window, a handle or a readable rectangle the hook stays the skin's bare offset.
  if (mainWindow && mainWindow->GetWindowHandle() && GetWindowRect(mainWindow->GetWindowHandle(), &place)) {
    hook.x += place.left;
    hook.y += place.top;
  }
  *point = hook;
  *displacement = skin.GetControlWindowFactor();
}

bool CUserInterfaceViewerHost::UpdateHook() {
  // Held to the end of the method, so the skin is read and the hook compared under one display
  // lock.
  DisplayLockScope display;
  POINT hook{};
  double displacement = 0;
  GetControlWindowHook(&hook, &displacement);
  // The factor is compared exactly, so a new skin with the same offset but another factor still
  // counts as a move. The first call compares with zeros.
  if (hook.x == m_AnnouncedHook.x && hook.y == m_AnnouncedHook.y && displacement == m_AnnouncedDisplacement)
    return false;
  // Noted before the caller has told anyone: after a true the caller must pass the news on, as the
  // next call with the same hook returns false.
  m_AnnouncedHook = hook;
  m_AnnouncedDisplacement = displacement;
  return true;
}

INT CUserInterfaceViewerHost::GetControlWindowDefaultWidth() { return GetControlWindowColumnWidth(m_Host); }

CDisplaySurfaces* CUserInterfaceViewerHost::FindDisplaySurfaces() { return m_Display.FindDisplaySurfaces(); }

HRESULT CUserInterfaceViewerHost::PaintControlWindowColumn(IDirectDrawSurface2* surface, INT x, INT y, const RECT* clip,
                                                           INT height) {
  return ::PaintControlWindowColumn(m_Host, surface, x, y, clip, height);
}

bool CUserInterfaceViewerHost::PaintControlWindowColumnMask(INT height, BYTE* bytes, INT pitch, INT x, INT y,
                                                            const RECT* clip) {
  return ::PaintControlWindowColumnMask(m_Host, height, bytes, pitch, x, y, clip);
}

void CUserInterfaceViewerHost::GetFullScreenMode(INT* width, INT* height, INT* bitsPerPixel) {
  const auto& modes = m_Display.GetFullscreenModes();
  const int index = m_Display.GetFullscreenModeIndex();
  // An index of -1 or one past the list gives the values of a default FullscreenMode instead of
  // reading outside the list.
  const FullscreenMode mode =
      index >= 0 && index < static_cast<int>(modes.size()) ? modes[static_cast<size_t>(index)] : FullscreenMode{};
  *width = mode.width;
  *height = mode.height;
  *bitsPerPixel = mode.bitsPerPixel;
}

void CUserInterfaceViewerHost::PostNewGeneration() {
  // Posted, not sent, so the caller goes on at once and the message loop acts on it later. With no
  // message window the notice is dropped.
  if (HWND window = m_Display.GetMessageWindowHandle())
    PostMessageA(window, CUserInterface::kVisualizerTriggersMessage, 0, 0);
}

void CUserInterfaceViewerHost::OnProviderKey(UINT key, LPARAM keyData) { m_Keys.OnKey(key, keyData); }

// The main window goes right behind the activated viewer window, so the
// two stay together above other programs' windows. The window is noted for
// F1's help.
void CUserInterfaceViewerHost::PlaceProviderWindow(HWND window) {
  m_Help.SetViewerWindow(window);
  m_Windows.SetMainWindowZOrder(window);
}

HWND CUserInterfaceViewerHost::GetMenuOwner() {
  CWindow* main = m_Windows.GetMainWindow(0);
  // Null when there is no main window; a caller must be ready for a menu without an owner.
  return main ? main->GetWindowHandle() : nullptr;
}

void CUserInterfaceViewerHost::MinimizeAll(bool toTray) { m_Requests.MinimizeAll(toTray); }

void CUserInterfaceViewerHost::RestoreAll() { m_Requests.RestoreAll(); }
