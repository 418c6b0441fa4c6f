// The bar window: half a second after a user got the viewer without asking
// for a window, the provider is asked for a window that holds the bar
// alone; any window the system asks for ends it first. While the user's
// picture fills the screen it waits: a window of the bar would stand beside
// the full screen, and a desktop that hands it the focus takes the focus
// from the full screen, which leaves it.
#include "display/controls/DDControlServices.h"
#include "display/state/DisplayLock.h"
#include "pluginhost/viewer/ControlWindowController.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerRequests.h"

void CControlWindowController::OnMessage(void* context, UINT message, WPARAM wParam, LPARAM) {
  auto* bar = static_cast<CControlWindowController*>(context);
  if (message == WM_TIMER) bar->OnTimer(static_cast<UINT_PTR>(wParam));
  if (message == kBarWindowShownMessage) bar->OnBarWindowShown(static_cast<int32_t>(wParam));
  if (message == kControlClickedMessage) bar->OnControlClicked(static_cast<int>(wParam));
}

void CControlWindowController::StartTimer() {
  if (m_Timer) return;
  HWND own = m_MessageWindow.GetWindowHandle();
  if (!own) return;
  m_Timer = SetTimer(own, kBarTimerId, kBarTimerDelay, nullptr);
}

void CControlWindowController::KillTimer() {
  HWND own = m_MessageWindow.GetWindowHandle();
  if (m_Timer && own) ::KillTimer(own, m_Timer);
  m_Timer = 0;
  // A tick already queued would ask for a bar window nobody wants now.
  if (own) m_MessageWindow.DiscardMessages(WM_TIMER);
}

void CControlWindowController::OnTimer(UINT_PTR id) {
  if (id != m_Timer || !m_Timer) return;
  // The timer goes on: the bar window comes once full screen is left
  // unless a window is asked for meanwhile.
  if (System().GetFullScreenManager().IsActiveOrLeaving()) return;
  KillTimer();
  RequestBarWindow();
}

// A bar window asked for before the user's picture went full screen goes,
// and waits for the full screen's end as one not yet asked for does.
void CControlWindowController::OnFullScreenEntered() {
  bool up = false;
  {
    CriticalSectionLock lock(m_WindowLock);
    up = m_BarWindowPending || m_BarWindowShown;
  }
  if (!up) return;
  EndBarWindow();
  StartTimer();
}

void CControlWindowController::RequestBarWindow() {
  ViewerBarRecord* record = nullptr;
  {
    CriticalSectionLock lock(m_WindowLock);
    if (m_Kind == -1 || m_WindowRequested || m_BarWindowPending || !m_Provider) return;
    record = new ViewerBarRecord;
    record->kind = 1;
    record->sequence = ++m_BarSequence;
    m_BarWindowPending = true;
    m_Records.push_back(record);
  }
  const INT height = System().GetWindowHeightFor(0, nullptr);
  record->windowHeight = height;
  const bool accepted = m_Provider->CreateWindow(height, 0, record);
  CriticalSectionLock lock(m_WindowLock);
  if (accepted) {
    m_ProviderWindow = true;
    return;
  }
  m_BarWindowPending = false;
  if (std::erase(m_Records, record) > 0) delete record;
}

void CControlWindowController::OnBarWindowShown(int32_t sequence) {
  {
    CriticalSectionLock lock(m_WindowLock);
    if (!m_BarWindowShown || sequence != m_BarSequence) return;
  }
  PrepareBar();
}

void CControlWindowController::EndBarWindow() {
  KillTimer();
  bool wasUp = false;
  bool windowRequested = false;
  {
    CriticalSectionLock lock(m_WindowLock);
    wasUp = m_BarWindowPending || m_BarWindowShown;
    m_BarWindowPending = m_BarWindowShown = false;
    // A late completion of the bar window no longer matches.
    ++m_BarSequence;
    windowRequested = m_WindowRequested;
  }
  if (wasUp) CloseProviderWindow();
  if (!windowRequested) ReleaseBar();
}

void CControlWindowController::RedrawBarWindow() {
  DisplayLockScope display;
  void* target = nullptr;
  if (!m_Provider || !m_Provider->BeginDraw(&target)) return;
  auto* surface = static_cast<IDirectDrawSurface2*>(target);
  PaintBarBackground(surface, 0, 0, nullptr);
  BlitBar(surface, 0, 0, nullptr);
  m_Provider->EndDraw(nullptr);
}
