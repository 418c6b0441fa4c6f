// The control bar's part in the viewer window's life: the provider's window
// calls with the records their completions hand back, the drawing access
// that draws the bar into the user's target, and the provider's events and
// mouse messages that reach the bar.
#include "pluginhost/viewer/ControlWindowController.h"

#include <algorithm>

#include "display/state/DisplayLock.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerRequests.h"

namespace {

constexpr DWORD kControllerEventRepaint = 100;

}  // namespace

TWL_IMPLEMENT_CREATABLE_CLASS(CControlWindowController, CTypedObject)

CControlWindowController::CControlWindowController() : CControlWindowController(nullptr) {}

CControlWindowController::CControlWindowController(CControlWindowSystem& system)
    : CControlWindowController(&system) {}

// Both public constructors end here. A null system makes the bar create its own; m_OwnSystem must
// stay declared before m_System, whose initializer reads it.
CControlWindowController::CControlWindowController(CControlWindowSystem* system)
    : m_OwnSystem(system ? nullptr : std::make_unique<CControlWindowSystem>()),
      m_System(system ? system : m_OwnSystem.get()) {
  // DirectDraw structures carry their own size, which has to be set before the structure is passed
  // to a blit.
  m_BlitEffects.dwSize = sizeof m_BlitEffects;
}

CControlWindowSystem& CControlWindowController::System() const { return *m_System; }

CControlWindowController::~CControlWindowController() {
  DestroyControls();
  if (m_BarSurface) m_BarSurface->Release();
  m_Layout.RemoveAll(true);
  FreeRecords();
}

void CControlWindowController::Init() {
  m_MessageWindow.Create(&CControlWindowController::OnMessage, this);
  BuildLayout();
}

void CControlWindowController::Exit() {
  // The timer goes while the message window still exists, since KillTimer needs its handle both to
  // stop the timer and to discard queued ticks.
  KillTimer();
  ReleaseBar();
  m_MessageWindow.Destroy();
  FreeRecords();
}

void CControlWindowController::SetProvider(CControlWindowProvider* provider) {
  CriticalSectionLock lock(m_WindowLock);
  m_Provider = provider;
  // From here on the old provider's window is forgotten, so a window it still holds has to be
  // closed before the switch, as CloseAnyWindow does.
  m_ProviderWindow = false;
}

void CControlWindowController::SetKind(int kind) {
  if (kind == m_Kind) return;
  // The bar window of the old kind ends before the kind changes. The layout is built last, for the
  // new kind; with kind -1 RequestBarWindow asks for nothing.
  EndBarWindow();
  m_Kind = kind;
  ReleaseBar();
  BuildLayout();
}

void CControlWindowController::ArmBar(bool on) {
  if (on) {
    // StartTimer does nothing while a timer runs, so arming twice does not put the bar window off.
    StartTimer();
    return;
  }
  {
    CriticalSectionLock lock(m_WindowLock);
    m_WindowRequested = false;
  }
  EndBarWindow();
  ReleaseBar();
}

void CControlWindowController::GetBarMargins(INT margins[4]) {
  CriticalSectionLock lock(m_BarLock);
  std::copy(std::begin(m_Margins), std::end(m_Margins), margins);
}

RECT CControlWindowController::GetBarRect() {
  CriticalSectionLock lock(m_BarLock);
  return m_BarRect;
}

void CControlWindowController::SetWindowHeight(INT height) {
  CriticalSectionLock lock(m_BarLock);
  m_WindowHeight = height;
}

INT CControlWindowController::GetWindowHeight() {
  CriticalSectionLock lock(m_BarLock);
  return m_WindowHeight;
}

bool CControlWindowController::IsBarShown() {
  CriticalSectionLock lock(m_WindowLock);
  return m_BarWindowShown;
}

bool CControlWindowController::IsBarWindowPending() {
  CriticalSectionLock lock(m_WindowLock);
  return m_BarWindowPending;
}

bool CControlWindowController::CallWithRecord(bool create, INT windowHeight, DWORD flags,
                                              ViewerWindowRecord* window) {
  if (!m_Provider) return false;
  auto* record = new ViewerBarRecord;
  record->windowHeight = windowHeight;
  record->window = window;
  {
    CriticalSectionLock lock(m_WindowLock);
    // The record is listed before the provider is called, because the completion may come on
    // another thread before the call returns, and OnRequestDone ignores a record it does not find.
    // The lock is not held across the call, as OnRequestDone takes it too.
    m_Records.push_back(record);
  }
  const bool accepted = create ? m_Provider->CreateWindow(windowHeight, flags, record)
                               : m_Provider->ResizeWindow(windowHeight, record);
  CriticalSectionLock lock(m_WindowLock);
  if (accepted) {
    m_ProviderWindow = true;
    return true;
  }
  // A refusal that completed anyway has already taken the record.
  if (std::erase(m_Records, record) > 0) delete record;
  return false;
}

bool CControlWindowController::CreateWindow(INT windowHeight, DWORD flags, ViewerWindowRecord* window) {
  // A bar window, pending or shown, is closed first, so the provider is not asked for a second
  // window beside it. The request counts as the system's only once the provider has accepted it.
  EndBarWindow();
  if (!CallWithRecord(true, windowHeight, flags, window)) return false;
  CriticalSectionLock lock(m_WindowLock);
  m_WindowRequested = true;
  return true;
}

bool CControlWindowController::ResizeWindow(INT windowHeight, ViewerWindowRecord* window) {
  EndBarWindow();
  ReleaseBar();
  SetWindowHeight(windowHeight);
  return CallWithRecord(false, windowHeight, 0, window);
}

bool CControlWindowController::CloseWindow() {
  EndBarWindow();
  ReleaseBar();
  {
    CriticalSectionLock lock(m_WindowLock);
    m_WindowRequested = false;
  }
  SetWindowHeight(0);
  return CloseProviderWindow();
}

bool CControlWindowController::CloseProviderWindow() {
  {
    CriticalSectionLock lock(m_WindowLock);
    // The flag drops before the call and whatever the provider answers. Without a provider there
    // is nothing to close, which counts as success.
    m_ProviderWindow = false;
  }
  return m_Provider ? m_Provider->CloseWindow() : true;
}

void CControlWindowController::CloseUnclaimedWindow() {
  {
    CriticalSectionLock lock(m_WindowLock);
    if (!m_ProviderWindow || m_WindowRequested || m_BarWindowPending || m_BarWindowShown) return;
  }
  CloseProviderWindow();
}

void CControlWindowController::CloseAnyWindow() {
  EndBarWindow();
  bool holds = false;
  {
    CriticalSectionLock lock(m_WindowLock);
    // Read after EndBarWindow, which clears the flag if it closed a bar window, so that the
    // provider is not told to close the same window twice.
    holds = m_ProviderWindow;
    m_WindowRequested = false;
  }
  SetWindowHeight(0);
  if (holds) CloseProviderWindow();
}

bool CControlWindowController::OnRequestDone(bool success, void* record, ViewerWindowRecord** window) {
  *window = nullptr;
  ViewerBarRecord* bar = nullptr;
  bool barWindowShown = false;
  {
    CriticalSectionLock lock(m_WindowLock);
    // The pointer is only compared until it is found in the list, so a record already freed is
    // never read. Erasing it under the lock makes this call its sole owner, which deletes it on
    // both paths below.
    auto at = std::find(m_Records.begin(), m_Records.end(), static_cast<ViewerBarRecord*>(record));
    if (at == m_Records.end()) return false;
    bar = *at;
    m_Records.erase(at);
    // The sequence tells a late completion from the present one. The first request carries 2; if
    // EndBarWindow moves the count to 3 and a new request takes 4, the completion with 2 changes
    // nothing and its record is just deleted.
    if (bar->kind == 1 && bar->sequence == m_BarSequence && m_BarWindowPending) {
      m_BarWindowPending = false;
      barWindowShown = m_BarWindowShown = success;
    }
  }
  if (bar->kind == 1) {
    if (barWindowShown) {
      SetWindowHeight(bar->windowHeight);
      // Posted because a completion may come on any thread, while the bar is prepared from the
      // message window's procedure. OnBarWindowShown checks the sequence again, as the bar window
      // may have ended in between.
      if (HWND own = m_MessageWindow.GetWindowHandle())
        PostMessageA(own, kBarWindowShownMessage, static_cast<WPARAM>(bar->sequence), 0);
    }
    delete bar;
    return false;
  }
  if (success) SetWindowHeight(bar->windowHeight);
  *window = bar->window;
  delete bar;
  return *window != nullptr;
}

void CControlWindowController::OnWindowReady(bool success) {
  if (success) PrepareBar();
}

bool CControlWindowController::BeginDraw(void** target) {
  if (!m_Provider || !m_Provider->BeginDraw(target)) return false;
  m_Target = *target;
  return true;
}

// The bar goes over whatever the user drew, at its place in the window,
// clipped to the area the user changed.
void CControlWindowController::EndDraw(const RECT* area) {
  if (m_Target) {
    BlitBar(static_cast<IDirectDrawSurface2*>(m_Target), area ? area->left : 0, area ? area->top : 0, area);
    // Cleared before the provider ends the access, so a further EndDraw without a BeginDraw draws
    // no bar into a target no longer held.
    m_Target = nullptr;
  }
  if (m_Provider) m_Provider->EndDraw(area);
}

bool CControlWindowController::OnProviderEvent(DWORD event, uintptr_t, DWORD) {
  {
    CriticalSectionLock lock(m_WindowLock);
    // While a bar window is pending or shown, the provider's window is not the user's, so the user
    // gets none of its events; those other than a repaint are dropped.
    if (!m_BarWindowPending && !m_BarWindowShown) return true;
  }
  if (event == kControllerEventRepaint) RedrawBarWindow();
  return false;
}

void CControlWindowController::OnBarMouse(HWND, UINT message, WPARAM, LPARAM lParam) {
  const RECT bar = GetBarRect();
  // The cast to short keeps the sign of positions left of or above the window, which a captured
  // mouse can report: a low word of 65531 is -5, and with the bar at left 10 the controls get -15.
  const int x = static_cast<int>(static_cast<short>(LOWORD(lParam))) - bar.left;
  const int y = static_cast<int>(static_cast<short>(HIWORD(lParam))) - bar.top;
  switch (message) {
    case WM_MOUSEMOVE: m_Controls.OnMouseMove(x, y); break;
    case WM_LBUTTONDOWN: m_Controls.OnMouseDown(0, x, y); break;
    case WM_RBUTTONDOWN: m_Controls.OnMouseDown(1, x, y); break;
    case WM_MBUTTONDOWN: m_Controls.OnMouseDown(2, x, y); break;
    case WM_LBUTTONUP: m_Controls.OnMouseUp(0, x, y); break;
    case WM_RBUTTONUP: m_Controls.OnMouseUp(1, x, y); break;
    case WM_MBUTTONUP: m_Controls.OnMouseUp(2, x, y); break;
    default: break;
  }
}

void CControlWindowController::FreeRecords() {
  std::vector<ViewerBarRecord*> records;
  {
    CriticalSectionLock lock(m_WindowLock);
    // The records are swapped out under the lock and deleted outside it. A completion that comes
    // afterwards finds no record in the list and is ignored.
    records.swap(m_Records);
  }
  for (ViewerBarRecord* record : records) delete record;
}
