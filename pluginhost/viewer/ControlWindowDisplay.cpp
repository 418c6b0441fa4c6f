// The viewer's display: full-screen wishes of players and visualizers, the
// window's geometry in the current skin, skin and display changes, the
// full-screen handshake with the main window, and the system's message
// window.
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerGeometry.h"
#include "pluginhost/viewer/ViewerSkin.h"

namespace {

constexpr DWORD kSurfaceErrorCategory = 0x400;

// A part the skin lacks counts as height 0, so the frame is reckoned without it.
INT PartHeight(const CDDControlWindowSkin& skin, int index) {
  const CDIBitmap* part = skin.GetPart(index);
  return part ? static_cast<INT>(part->GetHeight()) : 0;
}

}  // namespace

// Gives null at whichever step is missing: surfaces, drawable skin, a loaded skin or a created
// viewer part. The result points into the skin and is not the caller's to free; GetWindowHeightFor
// holds the display lock for as long as it uses it.
const CDDControlWindowSkin* LoadedControlWindowSkin(CControlWindowHost& host, int kind) {
  CDisplaySurfaces* surfaces = host.FindDisplaySurfaces();
  CDDSkin* skin = surfaces ? surfaces->GetDrawableSkin() : nullptr;
  if (!skin || !skin->IsLoaded()) return nullptr;
  const CDDControlWindowSkin& controlWindow = skin->GetControlWindowSkin(kind);
  return controlWindow.IsCreated() ? &controlWindow : nullptr;
}

// --- Display modes

void CControlWindowSystem::SetPlayerDisplayMode(int value) {
  // The user is picked under the state lock but called after it is released, so it can call back
  // into the system without that lock being held. It stays null if the value is unchanged or
  // players are not the current mode; the button is brought up to date either way.
  CControlWindowUser* noted = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_PlayerDisplayMode != value) {
      m_PlayerDisplayMode = value;
      if (m_Mode == kModePlayers) noted = m_Users[kModePlayers];
    }
  }
  m_Controller.UpdateFullScreenButton();
  if (noted) noted->SetDisplayMode(value);
}

void CControlWindowSystem::SetVisualizerDisplayMode(int value) {
  CControlWindowUser* noted = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_VisualizerDisplayMode != value) {
      m_VisualizerDisplayMode = value;
      if (m_Mode == kModeVisualizers) noted = m_Users[kModeVisualizers];
    }
  }
  m_Controller.UpdateFullScreenButton();
  if (noted) noted->SetDisplayMode(value);
}

void CControlWindowSystem::SetDisplayMode(int value) {
  CControlWindowUser* user = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    // Unlike the two setters above, this one tells the current user even if the value is the same
    // as before. In a mode other than players or visualizers neither value is stored.
    if (m_Mode == kModePlayers) m_PlayerDisplayMode = value;
    if (m_Mode == kModeVisualizers) m_VisualizerDisplayMode = value;
    user = m_Users[m_Mode];
  }
  m_Controller.UpdateFullScreenButton();
  if (user) user->SetDisplayMode(value);
}

void CControlWindowSystem::ToggleDisplayMode() {
  CControlWindowUser* user = nullptr;
  int value = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_Mode != kModePlayers && m_Mode != kModeVisualizers) return;
    // A reference, so the line below changes the stored value of the current kind. Whatever is not
    // 1 becomes 1: 1 turns to 0, and 0 turns to 1.
    int& flag = m_Mode == kModePlayers ? m_PlayerDisplayMode : m_VisualizerDisplayMode;
    flag = flag == 1 ? 0 : 1;
    value = flag;
    user = m_Users[m_Mode];
  }
  m_Controller.UpdateFullScreenButton();
  if (user) user->SetDisplayMode(value);
}

int CControlWindowSystem::GetPlayerDisplayMode() {
  CriticalSectionLock lock(m_StateLock);
  return m_PlayerDisplayMode;
}

int CControlWindowSystem::GetVisualizerDisplayMode() {
  CriticalSectionLock lock(m_StateLock);
  return m_VisualizerDisplayMode;
}

void CControlWindowSystem::PostSetDisplayMode(int mode, const void* caller) {
  // The caller travels only as an identity. OnMessage compares it with the current user when the
  // message arrives, so a wish from a user replaced in the meantime is dropped. Without a message
  // window nothing is posted.
  if (HWND window = m_MessageWindow.GetWindowHandle())
    PostMessageA(window, kSetDisplayModeMessage, static_cast<WPARAM>(mode), reinterpret_cast<LPARAM>(caller));
}

// --- Geometry

INT CControlWindowSystem::GetWindowHeightFor(INT contentHeight, INT* nonContentHeight) {
  // Held to the end because the skin is read throughout. The state lock is taken inside it just to
  // copy the kind.
  DisplayLockScope display;
  int kind = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    kind = m_MainWindowKind;
  }
  const INT bar = m_Controller.GetBarHeight();
  const CDDControlWindowSkin* skin = LoadedControlWindowSkin(GetHost(), kind);
  const INT margins = skin ? skin->GetMargin(1) + skin->GetMargin(3) : 0;
  // What the window needs besides the content. With margins of 4 and 6 and a bar of 20 this is 30.
  // Without a skin the margins are 0, and content of 100 gives a window of 120.
  if (nonContentHeight) *nonContentHeight = bar + margins;
  if (!skin) return contentHeight + bar;
  ViewerFrame frame;
  frame.topHeight = PartHeight(*skin, 0);
  frame.middleHeight = PartHeight(*skin, 1);
  frame.bottomHeight = PartHeight(*skin, 2);
  frame.margins = margins;
  // Tiles the painter would cut are kept whole by growing the window.
  frame.wholeTiles = skin->GetSizeMode() == 1 && skin->GetExpansionCut();
  return ViewerWindowHeight(frame, contentHeight, bar);
}

INT CControlWindowSystem::GetViewerExtent(bool content) {
  CriticalSectionLock lock(m_StateLock);
  return content ? m_WindowHeight - m_NonContentHeight : m_WindowHeight;
}

void CControlWindowSystem::GetBarMargins(INT margins[4]) { m_Controller.GetBarMargins(margins); }

bool CControlWindowSystem::GetViewerRect(RECT* rect) {
  INT height = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    height = m_Shown ? m_WindowHeight : 0;
  }
  // A height of 0 means that the system shows no window of its own. The bar window may still be
  // up, and its height is that of a window with no content; without it there is no viewer
  // rectangle and rect is left untouched.
  if (!height) {
    if (!m_Controller.IsBarShown()) return false;
    height = GetWindowHeightFor(0, nullptr);
  }
  DisplayLockScope display;
  POINT hook{};
  double displacement = 0;
  GetHost().GetControlWindowHook(&hook, &displacement);
  rect->left = hook.x;
  rect->right = rect->left + GetHost().GetControlWindowDefaultWidth();
  // The displacement is a fraction of the window's height by which the top moves from the hook.
  // With the hook at y 500 and a height of 200, 0 gives 500 to 700 and -1 gives 300 to 500. The
  // cast cuts fractions towards zero.
  rect->top = hook.y + static_cast<INT>(height * displacement);
  rect->bottom = rect->top + height;
  return true;
}

bool CControlWindowSystem::IsWindowShown() {
  CriticalSectionLock lock(m_StateLock);
  return m_Shown;
}

// --- Skin and display changes

void CControlWindowSystem::IncBusyCount() {
  CriticalSectionLock lock(m_StateLock);
  // Taken once for each skin change; EndSkinChange gives it back.
  ++m_BusyCount;
}

int CControlWindowSystem::GetBusyCount() {
  CriticalSectionLock lock(m_StateLock);
  return m_BusyCount;
}

void CControlWindowSystem::BeginSkinChange() {
  m_Controller.ReleaseSurfaces();
  // Every provider is told, not just the current one, and EndSkinChange tells the same list, so
  // each begin gets its end.
  for (CControlWindowProvider* provider : m_Providers) provider->BeginSkinChange();
}

void CControlWindowSystem::EndSkinChange() {
  m_Controller.EndSkinChange();
  for (CControlWindowProvider* provider : m_Providers) provider->EndSkinChange();
  // The rebuild runs while the busy count still includes this change; the count is given back
  // last. The test for more than 0 keeps an end without a matching IncBusyCount from making it
  // negative.
  RebuildAfterSkinChange();
  // The count IncBusyCount took for the change.
  CriticalSectionLock lock(m_StateLock);
  if (m_BusyCount > 0) --m_BusyCount;
}

bool CControlWindowSystem::RestoreSurfaces() {
  if (!RestoreBackgroundSurface()) return false;
  CControlWindowProvider* provider = GetCurrentProvider();
  // Having no provider is not a failure. A provider that cannot restore its surfaces is logged by
  // name and ends the restore with false.
  if (provider) {
    LogFormat(LOG_CATEGORY_INFO, "%s\n",
              LocalText("CControlWindowSystem.RestoreProviderSurfacesHeader",
                        "**** restoring viewer window provider surfaces ****")
                  .c_str());
    if (!provider->RestoreSurfaces()) {
      LogThreadError(kSurfaceErrorCategory, provider->GetName());
      return false;
    }
  }
  LogFormat(
      LOG_CATEGORY_INFO, "%s\n",
      LocalText("CControlWindowSystem.RestoreViewerBarSurfacesHeader", "**** restoring viewer bar surfaces ****").c_str());
  return true;
}

void CControlWindowSystem::NotifyProviderLayout() {
  if (CControlWindowProvider* provider = GetCurrentProvider()) provider->OnViewerMoved();
}

void CControlWindowSystem::NotifyProviderRefresh() {
  if (CControlWindowProvider* provider = GetCurrentProvider()) provider->OnActivation();
}

void CControlWindowSystem::ForwardToVisualizer(DWORD code, DWORD value) {
  CControlWindowUser* user = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_Mode != kModeVisualizers) return;
    user = m_Users[kModeVisualizers];
  }
  // The user in the visualizer slot need not be a CVisualizer, so its class is checked before the
  // cast; another kind of user gets nothing.
  if (user && ::IsKindOf<CVisualizer>(user)) static_cast<CVisualizer*>(user)->OnPlayerEvent(code, value);
}

// --- Full screen

bool CControlWindowSystem::IsFullScreenActive() { return IsWindowShown() || m_FullScreen->IsActive(); }

void CControlWindowSystem::RequestFullScreenLeave() {
  m_FullScreen->RequestLeave();
  m_FullScreenLeaveOwed.store(true, std::memory_order_relaxed);
}

void CControlWindowSystem::RetryFullScreenLeave() {
  m_FullScreen->RetryLeave();
  // Pending: asked to leave, not yet left, not entered again meanwhile.
  const bool pending = m_FullScreen->IsActiveOrLeaving() && !m_FullScreen->IsActive();
  // Worked out after the retry, from what it achieved. Once full screen is left both calls give
  // false, and once it is entered again IsActive gives true; in both cases nothing is owed any
  // more.
  m_FullScreenLeaveOwed.store(pending, std::memory_order_relaxed);
}

void CControlWindowSystem::OnFullScreenWindowActivated(bool active) {
  // Losing the activation processes a leave; gaining it does nothing here.
  if (!active) m_FullScreen->ProcessLeave(false);
}

void CControlWindowSystem::OnActivateApp(WPARAM active) {
  if (active == 0) m_FullScreen->ProcessLeave(false);
}

void CControlWindowSystem::MinimizeFromFullScreen(bool deferred) {
  // Entered by hand and not through a DisplayLockScope, because the hold has to outlive this
  // function on the deferred path. An early return must give it back, as the one below does when a
  // minimize is already under way or there is no full screen.
  CDisplayLock::Enter();
  if (m_FullScreenSwitch != 0 || !m_FullScreen->IsActiveOrLeaving()) {
    CDisplayLock::Leave();
    return;
  }
  // The switch goes from 0 (none) to 1 (asked for, display lock held), 2 (windows being minimized)
  // and 3 (minimized). RestoreAfterFullScreenMinimize sets it back to 0.
  m_FullScreenSwitch = 1;
  m_HoldsDisplayForMinimize = true;
  if (deferred && m_MessageWindow.GetWindowHandle()) {
    // The hold goes with the message; CompleteFullScreenMinimize gives it
    // back on this same thread.
    PostMessageA(m_MessageWindow.GetWindowHandle(), kCompleteMinimizeMessage, 0, 0);
    return;
  }
  CompleteFullScreenMinimize();
}

void CControlWindowSystem::CompleteFullScreenMinimize() {
  // Both conditions guard the single Leave below. If a restore came before the posted message, the
  // switch is 0 and the hold already given back, and the message does nothing.
  if (m_FullScreenSwitch == 1 && m_HoldsDisplayForMinimize) {
    m_FullScreenSwitch = 2;
    m_HoldsDisplayForMinimize = false;
    // The lock is released before the windows are minimized and full screen is left. The switch
    // stays at 2 during both, so an activation on the way is turned down by
    // OnOwnerWindowActivated.
    CDisplayLock::Leave();
    GetHost().MinimizeAll(false);
    m_FullScreen->Leave();
    DisplayLockScope display;
    m_FullScreenSwitch = 3;
  }
}

void CControlWindowSystem::OnOwnerWindowActivated(bool active) {
  if (!active || m_FullScreenSwitch == 0) return;
  if (m_FullScreenSwitch == 2) {
    // The minimize is still running, so the activation is undone and not taken for a wish to
    // restore.
    SetActiveWindow(nullptr);
    return;
  }
  RestoreAfterFullScreenMinimize();
}

void CControlWindowSystem::RestoreAfterFullScreenMinimize() {
  // The switch is back to 0 before the windows come back: the owner window
  // shown again by a restore that began elsewhere (the desktop's task
  // list) is activated on the way, which must not restore a second time.
  const int switched = m_FullScreenSwitch;
  m_FullScreenSwitch = 0;
  // At 1 the minimize was asked for but never carried out: the windows are still there, so the
  // held display lock is given back and the picture is drawn again. At any other value the windows
  // have to be restored.
  if (switched == 1) {
    if (m_HoldsDisplayForMinimize) {
      m_HoldsDisplayForMinimize = false;
      CDisplayLock::Leave();
    }
    m_FullScreen->Redraw();
  } else {
    GetHost().RestoreAll();
  }
  // Completions still queued are run now, while the switch is 0 and they do nothing. One left in
  // the queue could complete a later minimize ahead of its own message.
  m_MessageWindow.DispatchMessages(kCompleteMinimizeMessage);
}

// --- The message window

void CControlWindowSystem::OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* system = static_cast<CControlWindowSystem*>(context);
  switch (message) {
    case kProcessRequestsMessage: system->ProcessRequests(); break;
    case kCompleteMinimizeMessage: system->CompleteFullScreenMinimize(); break;
    case kProviderWindowActivatedMessage:
      system->OnProviderWindowActivated(reinterpret_cast<const void*>(wParam), reinterpret_cast<HWND>(lParam));
      break;
    case kSetDisplayModeMessage:
      if (system->IsCurrentUser(reinterpret_cast<const void*>(lParam)))
        system->SetDisplayMode(static_cast<int>(wParam));
      break;
    default: break;
  }
}
