/*
 * Takes the display into exclusive full-screen mode and back, keeping window, cursor, hook,
 * display mode and cooperative level in step. Enter builds the state up and ReturnToDesktop undoes
 * it, both for a leave and for a failed Enter. A requested leave only sets flags and a due time;
 * RetryLeave carries it out later, and an Enter at the same mode before that cancels it. A leave
 * can also be posted to the message window, and the display lock is then held until the message
 * runs or is discarded.
 */
#include "display/fullscreen/FullScreenManager.h"

#include <atomic>

#include "display/directx/DirectDrawFailure.h"
#include "display/fullscreen/FullScreenLink.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFullScreenManager, CTypedObject)

namespace {

constexpr DWORD kExclusiveLevel = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
constexpr DWORD kLogCategory = 0x100;

// Answers with the base class's defaults while no link is set, so callers of Link need no null
// check.
CFullScreenLink thePlainLink;
// The manager whose hook is installed; one per program.
std::atomic<CFullScreenManager*> theHookOwner{nullptr};

}  // namespace

// Dating the last change one spacing back lets the first Enter go ahead without waiting.
CFullScreenManager::CFullScreenManager() : m_LastModeChange(timeGetTime() - kModeChangeSpacing) {}

CFullScreenManager::~CFullScreenManager() { Exit(); }

void CFullScreenManager::SetLink(CFullScreenLink* link) {
  m_Link = link;
  m_Window.SetLink(link);
}

CFullScreenLink& CFullScreenManager::Link() { return m_Link ? *m_Link : thePlainLink; }

IDirectDraw2* CFullScreenManager::DisplayDirectDraw() {
  const CDisplayState* state = Link().FindDisplayState();
  return state ? state->GetDirectDraw() : nullptr;
}

// Starting with Exit makes a repeated Init start afresh. If creating either window throws, what
// was made is taken down before the exception goes on to the caller.
void CFullScreenManager::Init() {
  Exit();
  try {
    m_MessageWindow.Create(&CFullScreenManager::OnMessage, this);
    m_Window.Create(Link().GetOwnerWindow());
  } catch (CError*) {
    Exit();
    throw;
  }
}

void CFullScreenManager::Exit() {
  // Must run while the full-screen window still exists, since the return to the desktop hides it.
  if (m_Active || m_LeavePending) ReturnToDesktop();
  m_Window.Destroy();
  // A deferred leave still queued never runs now: its hold of the display
  // lock must not outlive it, or every thread waiting for the display
  // blocks for good.
  m_MessageWindow.DiscardMessages(kDeferredLeaveMessage);
  ReleaseDeferredLeaveHolds();
  m_MessageWindow.Destroy();
  RemoveHook();
}

// --- Entering

bool CFullScreenManager::IsCurrentMode(INT width, INT height, INT bitsPerPixel) const {
  return static_cast<DWORD>(width) == m_Width && static_cast<DWORD>(height) == m_Height &&
         static_cast<DWORD>(bitsPerPixel) == m_BitsPerPixel;
}

bool CFullScreenManager::Enter(INT width, INT height, INT bitsPerPixel, bool eraseBackground) {
  if (m_LeavePending && IsCurrentMode(width, height, bitsPerPixel)) {
    // A change of mind within the leave's second: nothing changes.
    m_LeavePending = false;
    // RequestLeave changed nothing but flags, so the hook, the hidden cursor and the display mode
    // are still in place and only the flags need turning back.
    m_Active = true;
    if (HWND window = m_Window.GetWindowHandle()) InvalidateRect(window, nullptr, TRUE);
    Redraw();
    return true;
  }
  const bool desktopMode = width == 0 && height == 0 && bitsPerPixel == 0;
  m_LeavePending = false;
  // With the display changed the exclusive level is still set; full screen
  // in the desktop's mode gives the changed display back first.
  if (desktopMode && m_DisplayModeChanged) RestoreDisplayMode();
  // Going from one changed mode to another keeps the exclusive level already held and sets only
  // the mode.
  const bool setLevel = !m_DisplayModeChanged;
  if (!desktopMode) WaitForModeChangeSpacing();
  // The window comes first because the exclusive level is set on its handle.
  m_Window.Show(eraseBackground);
  SetCursorShown(false);
  if (desktopMode) {
    m_DisplayModeChanged = false;
  } else if (const HRESULT result = ChangeDisplayMode(width, height, bitsPerPixel, setLevel); FAILED(result)) {
    // The error is recorded after the undoing, so that nothing done there can replace the reason
    // for the failure.
    ReturnToDesktop();
    SetDirectDrawThreadError(result);
    return false;
  }
  InstallHook();
  m_Active = true;
  m_Width = static_cast<DWORD>(width);
  m_Height = static_cast<DWORD>(height);
  m_BitsPerPixel = static_cast<DWORD>(bitsPerPixel);
  m_LastModeChange = timeGetTime();
  return true;
}

void CFullScreenManager::WaitForModeChangeSpacing() {
  // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  const DWORD elapsed = timeGetTime() - m_LastModeChange;
  if (elapsed < kModeChangeSpacing) SleepEx(kModeChangeSpacing - elapsed, FALSE);
}

// DirectDraw changes the mode only at the exclusive level, so the level is set first. If the mode
// then fails and none was changed before, the level is given up again.
HRESULT CFullScreenManager::ChangeDisplayMode(INT width, INT height, INT bitsPerPixel, bool setLevel) {
  DisplayLockScope display;
  IDirectDraw2* draw = DisplayDirectDraw();
  if (!draw) return DDERR_INVALIDOBJECT;
  if (setLevel) {
    const HRESULT level = draw->SetCooperativeLevel(m_Window.GetWindowHandle(), kExclusiveLevel);
    if (FAILED(level)) return level;
  }
  const HRESULT mode = draw->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                            static_cast<DWORD>(bitsPerPixel), 0, 0);
  if (SUCCEEDED(mode)) {
    m_DisplayModeChanged = true;
    return mode;
  }
  // A mode that was changed before stays owed back; ReturnToDesktop gives
  // it back with the level.
  if (!m_DisplayModeChanged) draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  return mode;
}

void CFullScreenManager::RestoreDisplayMode() {
  DisplayLockScope display;
  if (IDirectDraw2* draw = DisplayDirectDraw()) {
    // The mode goes back before the level is dropped, as restoring it needs the exclusive level.
    draw->RestoreDisplayMode();
    draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  }
  m_DisplayModeChanged = false;
}

// --- Leaving

void CFullScreenManager::RequestLeave() {
  // A second request doesn't push the due time back, because the first one has already cleared
  // m_Active.
  if (!m_Active) return;
  m_LeavePending = true;
  m_LeaveDue = timeGetTime() + kLeaveDelay;
  m_Active = false;
}

void CFullScreenManager::RetryLeave() {
  // The signed difference works across a clock wrap: due at 5 and now 0xFFFFFFFE gives -7, so 7 ms
  // remain.
  if (!m_LeavePending || static_cast<int32_t>(timeGetTime() - m_LeaveDue) < 0) return;
  WaitForModeChangeSpacing();
  Leave();
}

bool CFullScreenManager::Leave() {
  if (!m_Active && !m_LeavePending) return true;
  ReturnToDesktop();
  // Leaving counts as a mode change too, so an Enter to another mode soon afterwards waits out the
  // spacing.
  m_LastModeChange = timeGetTime();
  Link().BringMainWindowToTop();
  return true;
}

// Everything a leave undoes; the results of DirectDraw's calls do not
// matter, leaving never fails.
void CFullScreenManager::ReturnToDesktop() {
  // The hook goes first: it refuses activation to the thread's other windows, one of which has to
  // take over when this one is hidden.
  RemoveHook();
  m_Active = false;
  m_LeavePending = false;
  m_Width = m_Height = m_BitsPerPixel = 0;
  SetCursorShown(true);
  if (m_DisplayModeChanged) RestoreDisplayMode();
  m_Window.Hide();
}

void CFullScreenManager::Redraw() { m_Window.Show(true); }

// While active, or with nothing pending, the decision belongs to the viewer and is passed on
// through the link. Only a leave already pending is carried out here, at once or through the
// message window.
void CFullScreenManager::ProcessLeave(bool deferred) {
  if (m_Active || !m_LeavePending) {
    Link().MinimizeFromFullScreen(deferred);
    return;
  }
  if (!deferred) {
    // Leaves queued earlier are run first so that they give up their holds on the display lock. If
    // one of them has left already, the Leave below returns at once.
    m_MessageWindow.DispatchMessages(kDeferredLeaveMessage);
    Leave();
    return;
  }
  // The lock is taken before posting and kept on success, so other threads can't use the display
  // until the leave has run. Each posted message accounts for one hold.
  CDisplayLock::Enter();
  HWND messages = m_MessageWindow.GetWindowHandle();
  if (messages && PostMessageA(messages, kDeferredLeaveMessage, 0, 0)) {
    ++m_DeferredLeaveHolds;
    return;
  }
  // Nothing would ever run the leave and release the lock: leave now.
  CDisplayLock::Leave();
  Leave();
}

void CFullScreenManager::RunDeferredLeave() {
  // The count keeps a message without a hold from releasing a lock that was not taken for it.
  if (m_DeferredLeaveHolds > 0) {
    --m_DeferredLeaveHolds;
    CDisplayLock::Leave();
  }
  Leave();
}

void CFullScreenManager::ReleaseDeferredLeaveHolds() {
  for (; m_DeferredLeaveHolds > 0; --m_DeferredLeaveHolds) CDisplayLock::Leave();
}

void CFullScreenManager::OnMessage(void* context, UINT message, WPARAM, LPARAM) {
  if (message == kDeferredLeaveMessage) static_cast<CFullScreenManager*>(context)->RunDeferredLeave();
}

// --- Cursor and hook

void CFullScreenManager::SetCursorShown(bool shown) {
  // ShowCursor counts its calls, so hiding twice would need two calls to show again; acting only
  // on a change keeps the count balanced.
  if (shown == m_CursorShown) return;
  m_CursorShown = shown;
  ShowCursor(shown ? TRUE : FALSE);
}

void CFullScreenManager::InstallHook() {
  if (m_Hook) return;
  // The owner is stored before the hook exists, so the hook procedure finds its manager from the
  // first call. If the installation fails, full screen goes on without the hook and only a warning
  // is logged.
  theHookOwner.store(this);
  m_Hook = SetWindowsHookExA(WH_CBT, &CbtHook, nullptr, GetCurrentThreadId());
  if (m_Hook) return;
  theHookOwner.store(nullptr);
  LogFormat(kLogCategory, "%s\n",
            LocalText("CFullScreenManager.CantInstallCBTHook",
                      "WARNING: Unable to install CBT hook. Task switching during full-screen mode might lead to a "
                      "crash.")
                .c_str());
}

void CFullScreenManager::RemoveHook() {
  if (!m_Hook) return;
  UnhookWindowsHookEx(m_Hook);
  m_Hook = nullptr;
  CFullScreenManager* self = this;
  // Clears the owner only if it is still this manager, leaving another manager's entry alone.
  theHookOwner.compare_exchange_strong(self, nullptr);
}

LRESULT CALLBACK CFullScreenManager::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
  CFullScreenManager* manager = theHookOwner.load();
  // A nonzero result makes Windows refuse the activation, so no other window of this thread can
  // come up over the full-screen one.
  if (manager && code == HCBT_ACTIVATE && reinterpret_cast<HWND>(wParam) != manager->GetWindowHandle()) return 1;
  // Windows is still in the middle of the minimise or maximise here, so the leave is deferred
  // instead of run inside the hook.
  if (manager && code == HCBT_MINMAX) manager->ProcessLeave(true);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Gives 0, 0, 0 both after a leave and in full screen at the desktop's own mode, so it can't tell
// the two apart.
void CFullScreenManager::GetMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) const {
  *width = m_Width;
  *height = m_Height;
  *bitsPerPixel = m_BitsPerPixel;
}

// --- Plug-in input

void CFullScreenManager::PostActivityOn(DWORD) { m_Window.PostActivityOn(); }

void CFullScreenManager::ForwardInput(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  m_Window.ForwardInput(message, wParam, lParam);
}

void CFullScreenManager::PostActivityOff() { m_Window.PostActivityOff(); }

void CFullScreenManager::ClearActivity() { m_Window.ClearActivity(); }
