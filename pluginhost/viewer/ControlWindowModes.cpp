// Who holds the viewer: the modes, the player's takeover and override, the
// settings of each main window kind, the users and the generations.
#include "display/state/DisplayLock.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"

namespace {

constexpr DWORD kCloseErrorCategory = 0x100;

}  // namespace

// The kind handed to the controller: 1 for players, 0 for visualizers, -1 for a mode in which no
// plug-in shows, off and suspended alike.
int CControlWindowSystem::KindOfMode(int mode) {
  if (mode == kModePlayers) return 1;
  return mode == kModeVisualizers ? 0 : -1;
}

// --- Generations

void CControlWindowSystem::AdvanceGeneration() {
  // Callers already hold the state lock, so a change of the generation is covered by both locks
  // and a reader needs only one of them. The order is state lock first, then queue lock, as in
  // CloseViewerWindow; the reverse could deadlock.
  CriticalSectionLock queue(m_QueueLock);
  // Stays within 1 to INT32_MAX: 7 becomes 8, while INT32_MAX, 0 and negative numbers become 1.
  m_Generation = m_Generation >= INT32_MAX || m_Generation < 1 ? 1 : m_Generation + 1;
}

// Called after the state lock is released, once the new generation is in place. Activity marked
// under the earlier generation is cleared here.
void CControlWindowSystem::AnnounceGeneration() {
  m_FullScreen->ClearActivity();
  GetHost().PostNewGeneration();
}

int CControlWindowSystem::GetGeneration() {
  CriticalSectionLock lock(m_StateLock);
  return m_Generation;
}

void CControlWindowSystem::SetGenerationForTesting(int generation) {
  CriticalSectionLock lock(m_StateLock);
  m_Generation = generation;
}

// --- Modes

int CControlWindowSystem::GetMode() {
  CriticalSectionLock lock(m_StateLock);
  return m_Mode;
}

// The lasting choice beneath a suspension and a player's takeover. If visualizers were taken over
// by a player and the viewer was then suspended, m_Mode is suspended, m_SuspendedMode is players
// and m_TakenOverMode is visualizers, so the answer is visualizers.
int CControlWindowSystem::GetSelectedMode() {
  CriticalSectionLock lock(m_StateLock);
  int mode = m_Mode == kModeSuspended ? m_SuspendedMode : m_Mode;
  if (mode == kModePlayers && m_TakenOverMode >= 0) mode = m_TakenOverMode;
  return mode < 0 ? kModeOff : mode;
}

void CControlWindowSystem::SetMode(int mode) { SwitchMode(mode, true, true); }

// A visualizer the viewer starts or stops showing is prepared or
// unprepared by its system.
void CControlWindowSystem::SetShownVisualizer(CControlWindowUser* user, bool visible) {
  if (user && m_Visualizers && ::IsKindOf<CVisualizer>(user)) m_Visualizers->SetVisualizerVisible(visible);
}

// The old user is told first, while m_Mode still names it, then its window is closed, and only
// then does the mode change. No state lock is held by this method while users are called, so they
// can call back and other threads are not blocked meanwhile.
void CControlWindowSystem::SwitchMode(int mode, bool notifyOld, bool notifyNew) {
  if (mode < kModeOff || mode > kModeSuspended) return;
  int old = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    old = m_Mode;
    // Choosing players while they already hold the viewer makes that lasting: there is no mode
    // left to go back to. This also clears what BeginPlayerTakeOver stored if the mode was players
    // already.
    if (mode == old && mode == kModePlayers) m_TakenOverMode = -1;
  }
  if (mode != old) {
    m_Controller.ArmBar(false);
    CControlWindowUser* oldUser = nullptr;
    bool oldEnabled = false;
    {
      CriticalSectionLock lock(m_StateLock);
      oldUser = m_Users[old];
      oldEnabled = m_UserEnabled[old];
    }
    if (notifyOld && oldUser && oldEnabled) oldUser->OnViewerEvent(kEventViewerAccess, 0, 0);
    CloseViewerWindow();
    RequestFullScreenLeave();
    CControlWindowUser* newUser = nullptr;
    bool newEnabled = false;
    CControlWindowUser* player = nullptr;
    {
      CriticalSectionLock lock(m_StateLock);
      // The mode and the generation change under one hold of the lock, so nobody sees the new mode
      // with the old number.
      m_Mode = mode;
      AdvanceGeneration();
      newUser = m_Users[mode];
      newEnabled = m_UserEnabled[mode];
      player = m_Users[kModePlayers];
    }
    AnnounceGeneration();
    m_Controller.SetKind(KindOfMode(mode));
    SetShownVisualizer(oldUser, false);
    // With notifyNew false the new user gets no access event, and a visualizer is not marked
    // visible either.
    if (notifyNew && newUser) {
      if (newEnabled) {
        m_Controller.ArmBar(true);
        newUser->OnViewerEvent(kEventViewerAccess, 1, 0);
      }
      SetShownVisualizer(newUser, true);
    }
    // The player hears that another mode holds the viewer whether or not its slot is enabled, and
    // whatever the notify flags say.
    if (mode != kModeSuspended && mode != kModePlayers && player) player->OnViewerEvent(kEventHeldElsewhere, 0, 0);
  }
  // Sent even when the mode did not change, since the stored takeover may have been dropped above.
  GetHost().OnControlWindowUserChanged();
}

void CControlWindowSystem::Suspend() {
  {
    CriticalSectionLock lock(m_StateLock);
    // A second suspension must not record the suspended mode as the one to return to.
    if (m_Mode == kModeSuspended) return;
    m_SuspendedMode = m_Mode;
  }
  SetMode(kModeSuspended);
}

void CControlWindowSystem::Resume() {
  int mode = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_Mode != kModeSuspended) return;
    mode = m_SuspendedMode < 0 ? kModeOff : m_SuspendedMode;
  }
  SetMode(mode);
  CriticalSectionLock lock(m_StateLock);
  // Cleared only after the switch: until m_Mode changes, GetSelectedMode still reads it and would
  // otherwise answer off.
  m_SuspendedMode = -1;
}

// Refused while suspended. Otherwise the present mode is remembered before the switch, so that
// EndPlayerTakeOver can restore it.
bool CControlWindowSystem::BeginPlayerTakeOver(bool notifyOld, bool notifyNew) {
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_Mode == kModeSuspended) return false;
    m_TakenOverMode = m_Mode;
  }
  SwitchMode(kModePlayers, notifyOld, notifyNew);
  return true;
}

// Returns the restored mode, or -1 if no takeover was running, so callers may call it without
// checking first.
int CControlWindowSystem::EndPlayerTakeOver(bool notifyOld, bool notifyNew) {
  int restored = -1;
  bool suspended = false;
  {
    CriticalSectionLock lock(m_StateLock);
    restored = m_TakenOverMode;
    if (restored < 0) return -1;
    // Cleared before the switch, because the switch calls users, and a nested call must find
    // nothing left to end.
    m_TakenOverMode = -1;
    suspended = m_Mode == kModeSuspended;
    // While suspended the viewer is left alone; only the mode that Resume will return to is
    // replaced.
    if (suspended) m_SuspendedMode = restored;
  }
  if (!suspended) SwitchMode(restored, notifyOld, notifyNew);
  return restored;
}

// Turning the override off ends a running takeover. Turning it on moves nothing by itself; a
// player that does not hold the viewer is told so, unless the viewer is suspended.
void CControlWindowSystem::SetPlayerModeOverride(bool on) {
  CControlWindowUser* player = nullptr;
  int mode = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_PlayerOverride == on) return;
    m_PlayerOverride = on;
    player = m_Users[kModePlayers];
    mode = m_Mode;
  }
  if (!on)
    EndPlayerTakeOver(true, true);
  else if (mode != kModeSuspended && mode != kModePlayers && player)
    player->OnViewerEvent(kEventHeldElsewhere, 0, 0);
  GetHost().OnControlWindowStateChanged();
}

bool CControlWindowSystem::GetPlayerModeOverride() {
  CriticalSectionLock lock(m_StateLock);
  return m_PlayerOverride;
}

// --- The settings of each main window kind

void CControlWindowSystem::StoreModesOfCurrentKind() {
  {
    CriticalSectionLock lock(m_StateLock);
    // During a kind switch m_MainWindowKind is already the new one while the old mode may still
    // run. Storing then would overwrite the new kind's settings with the old kind's.
    if (m_KindSwitch) return;
  }
  const int selected = GetSelectedMode();
  CriticalSectionLock lock(m_StateLock);
  if (IsMiniKind(m_MainWindowKind)) {
    m_MiniMode = selected;
    m_MiniOverride = m_PlayerOverride;
  } else {
    m_NormalMode = selected;
    m_NormalOverride = m_PlayerOverride;
  }
}

// The running mode is stored first, so the answer for the current kind is up to date.
int CControlWindowSystem::GetModeFor(int kind) {
  StoreModesOfCurrentKind();
  CriticalSectionLock lock(m_StateLock);
  return IsMiniKind(kind) ? m_MiniMode : m_NormalMode;
}

bool CControlWindowSystem::GetPlayerModeOverrideFor(int kind) {
  StoreModesOfCurrentKind();
  CriticalSectionLock lock(m_StateLock);
  return IsMiniKind(kind) ? m_MiniOverride : m_NormalOverride;
}

// For the kind in use the mode is switched at once; for the other only its setting is stored until
// EndMainWindowModeChange applies it. Suspended is not accepted as a setting.
void CControlWindowSystem::SetModeFor(int kind, int mode) {
  if (mode < kModeOff || mode > kModeVisualizers) return;
  {
    CriticalSectionLock lock(m_StateLock);
    if (IsMiniKind(kind) != IsMiniKind(m_MainWindowKind)) {
      (IsMiniKind(kind) ? m_MiniMode : m_NormalMode) = mode;
      // The lock is given up before the host is called, so its code does not run under the state
      // lock.
      lock.Leave();
      GetHost().OnControlWindowUserChanged();
      return;
    }
  }
  SetMode(mode);
}

void CControlWindowSystem::SetPlayerModeOverrideFor(int kind, bool on) {
  {
    CriticalSectionLock lock(m_StateLock);
    if (IsMiniKind(kind) != IsMiniKind(m_MainWindowKind)) {
      (IsMiniKind(kind) ? m_MiniOverride : m_NormalOverride) = on;
      lock.Leave();
      GetHost().OnControlWindowStateChanged();
      return;
    }
  }
  SetPlayerModeOverride(on);
}

void CControlWindowSystem::BeginMainWindowModeChange() { BeginSkinChange(); }

void CControlWindowSystem::EndMainWindowModeChange() {
  EndSkinChange();
  // Must come before m_MainWindowKind changes, so that the running mode is saved under the kind
  // being left.
  StoreModesOfCurrentKind();
  int kind = 0;
  {
    // The host is asked under the display lock, which is released before the state lock is taken.
    DisplayLockScope display;
    kind = GetHost().GetMainWindowKind();
  }
  int mode = 0;
  bool override = true;
  {
    CriticalSectionLock lock(m_StateLock);
    const int old = m_MainWindowKind;
    m_MainWindowKind = kind;
    // Kinds on the same side of IsMiniKind share their settings, so there is nothing to switch.
    if (old == kind || IsMiniKind(old) == IsMiniKind(kind)) return;
    m_KindSwitch = true;
    mode = IsMiniKind(kind) ? m_MiniMode : m_NormalMode;
    override = IsMiniKind(kind) ? m_MiniOverride : m_NormalOverride;
  }
  // The override goes first: turning it off can end a takeover and bring back the mode it
  // replaced. SetMode then has the last word; in the reverse order the old kind's mode could
  // return.
  SetPlayerModeOverride(override);
  SetMode(mode);
  CriticalSectionLock lock(m_StateLock);
  m_KindSwitch = false;
}

// --- Users

void CControlWindowSystem::SetUser(DWORD slot, CControlWindowUser* user) {
  if (!IsSlot(slot)) return;
  CControlWindowUser* old = nullptr;
  bool enabled = false;
  {
    CriticalSectionLock lock(m_StateLock);
    old = m_Users[slot];
    if (old == user) return;
    // A slot that is not in use just changes its user: no event, no new generation. The new user
    // hears of access when its mode comes up.
    if (static_cast<int>(slot) != m_Mode) {
      m_Users[slot] = user;
      return;
    }
    enabled = m_UserEnabled[slot];
  }
  // The old user stays registered while it is told and its window closes, so its calls during that
  // time still pass IsCurrentUser.
  m_Controller.ArmBar(false);
  if (old && enabled) old->OnViewerEvent(kEventViewerAccess, 0, 0);
  CloseViewerWindow();
  RequestFullScreenLeave();
  {
    CriticalSectionLock lock(m_StateLock);
    m_Users[slot] = user;
    AdvanceGeneration();
    // Read again, because the calls above ran without the lock and may have changed it.
    enabled = m_UserEnabled[slot];
  }
  AnnounceGeneration();
  if (user && enabled) {
    m_Controller.ArmBar(true);
    user->OnViewerEvent(kEventViewerAccess, 1, 0);
  }
  if (slot == kModePlayers && !user) EndPlayerTakeOver(true, true);
}

void CControlWindowSystem::EnableUser(DWORD slot) {
  if (!IsSlot(slot)) return;
  // Enabling an enabled slot starts it afresh: DisableUser closes its window and refuses its open
  // requests before access is granted again.
  if (IsUserEnabled(static_cast<int>(slot))) DisableUser(slot);
  CControlWindowUser* user = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    // Set even when the slot has no user, so that a later SetUser grants access at once.
    m_UserEnabled[slot] = true;
    if (static_cast<int>(slot) == m_Mode) user = m_Users[slot];
  }
  if (!user) return;
  m_Controller.ArmBar(true);
  user->OnViewerEvent(kEventViewerAccess, 1, 0);
}

void CControlWindowSystem::DisableUser(DWORD slot) {
  if (!IsSlot(slot)) return;
  bool current = false;
  CControlWindowUser* user = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (!m_UserEnabled[slot]) return;
    current = static_cast<int>(slot) == m_Mode;
    user = m_Users[slot];
  }
  if (current) {
    m_Controller.ArmBar(false);
    if (user) user->OnViewerEvent(kEventViewerAccess, 0, 0);
    CloseViewerWindow();
    RequestFullScreenLeave();
    {
      CriticalSectionLock lock(m_StateLock);
      AdvanceGeneration();
    }
    AnnounceGeneration();
  }
  {
    CriticalSectionLock lock(m_StateLock);
    m_UserEnabled[slot] = false;
    // For the current slot the generation moves twice, say 7 to 8 above and 8 to 9 here. Requests
    // stamped 8 while the slot still counted as enabled thereby become stale too.
    if (current) AdvanceGeneration();
  }
  if (current) AnnounceGeneration();
  // What the user still asked for is refused now, before this returns.
  ProcessRequestsOf(static_cast<int>(slot));
  DropWindowRecordsOf(static_cast<int>(slot));
  if (slot == kModePlayers) EndPlayerTakeOver(true, true);
}

CControlWindowUser* CControlWindowSystem::GetUser(int slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  CriticalSectionLock lock(m_StateLock);
  return m_Users[slot];
}

bool CControlWindowSystem::IsUserEnabled(int slot) {
  if (slot < 0 || slot >= kSlotCount) return false;
  CriticalSectionLock lock(m_StateLock);
  return m_UserEnabled[slot];
}

CControlWindowUser* CControlWindowSystem::GetCurrentUser() {
  CriticalSectionLock lock(m_StateLock);
  return m_Users[m_Mode];
}

// Null counts as the current user. Callers that need a real user test for null themselves, as
// HandleLeaveFullScreen does.
bool CControlWindowSystem::IsCurrentUser(const void* handle) {
  if (!handle) return true;
  CriticalSectionLock lock(m_StateLock);
  CControlWindowUser* user = m_Users[m_Mode];
  return user && user->GetHandle() == handle;
}

// Null passes before the slot is checked, so it is accepted even with a slot out of range.
bool CControlWindowSystem::IsUserOfSlot(const void* handle, int slot) {
  if (!handle) return true;
  if (slot < 0 || slot >= kSlotCount) return false;
  CriticalSectionLock lock(m_StateLock);
  CControlWindowUser* user = m_Users[slot];
  return user && user->GetHandle() == handle;
}

// Does nothing if no window shows. A failed close is only logged, and the window is forgotten all
// the same, so callers can go on with their switch.
void CControlWindowSystem::CloseViewerWindow() {
  CControlWindowProvider* provider = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (!m_Shown) return;
    provider = m_Provider;
  }
  if (provider) {
    {
      CriticalSectionLock state(m_StateLock);
      CriticalSectionLock queue(m_QueueLock);
      SetPendingWindow(nullptr);
    }
    if (!m_Controller.CloseWindow()) LogThreadError(kCloseErrorCategory, nullptr);
  }
  ForgetWindow();
}

void CControlWindowSystem::ForgetWindow() {
  CriticalSectionLock lock(m_StateLock);
  m_Shown = false;
  ReleaseBackgroundSurface();
  m_WindowHeight = m_ContentHeight = m_NonContentHeight = m_RequestedHeight = 0;
}
