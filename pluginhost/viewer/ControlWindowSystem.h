// CControlWindowSystem: the broker of the viewer window. It decides who may
// use the viewer (mode 0 nobody, 1 the current player, 2 the current
// visualizer, 3 suspended while the main window is hidden), keeps the
// viewer settings per main window kind (normal and small share one set,
// mini has its own), owns every viewer-window provider of the plug-ins and
// prepares the current one, tells users when they gain or lose the viewer,
// lets a player take the viewer over while the override allows it, and
// arbitrates full screen. Every change of mode or of the current user
// starts a new generation, so requests of an older one are refused.
//
// Threading: the user-interface thread, except the operations the host API
// reaches, which plug-in threads call too. The state lock guards mode,
// users, enabled flags, sizes, counts and the generation; the queue lock
// the request queue; the id lock the request counter. One order when
// nested: the display lock, then the state lock, then the queue lock.
// Users, providers, the bar and the full-screen manager are called outside
// the state lock.
#pragma once

#include <windows.h>

#include "twlwin/ddraw.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "display/MessageWindow.h"
#include "display/fullscreen/FullScreen.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/Str.h"
#include "foundation/runtime/TypedObject.h"
#include "pluginhost/viewer/ControlWindowController.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ViewerWindowSystem.h"

class CControlWindowProvider;
class CControlWindowUser;
class CPlayerSystem;
class CPlugIn;
class CPlugInManager;
class CVisualizerSystem;
struct ViewerRequest;
struct ViewerWindowRecord;

class CControlWindowSystem : public CTypedObject, public CViewerWindowSystem {
  TWL_DECLARE_CLASS(CControlWindowSystem)
 public:
  enum Mode : int { kModeOff = 0, kModePlayers = 1, kModeVisualizers = 2, kModeSuspended = 3 };
  static constexpr int kSlotCount = 4;
  // Messages of the system's message window.
  static constexpr UINT kProcessRequestsMessage = 1124;
  static constexpr UINT kCompleteMinimizeMessage = 1125;
  static constexpr UINT kProviderWindowActivatedMessage = 1126;
  static constexpr UINT kSetDisplayModeMessage = 1127;
  // Viewer events of this system: gained (argument 1) or lost (0) the
  // viewer; to the player: the viewer is held in another mode.
  static constexpr DWORD kEventViewerAccess = 0;
  static constexpr DWORD kEventHeldElsewhere = 200;

  // Over the visualizers the bar names and switches and the viewer shows,
  // and the players whose handles it knows as its users besides the
  // current ones; not owned, null (the default) when there are none. The
  // program makes it before them and asks them only once they are made.
  explicit CControlWindowSystem(CVisualizerSystem* visualizers = nullptr, CPlayerSystem* players = nullptr);
  CControlWindowSystem(const CControlWindowSystem&) = delete;
  CControlWindowSystem& operator=(const CControlWindowSystem&) = delete;
  ~CControlWindowSystem() override;

  // --- Settings and life cycle (user-interface thread)
  void LoadSettings();
  // Only after LoadSettings; a settings key that cannot be opened writes
  // nothing.
  void SaveSettings();
  void Init(CPlugInManager* plugIns);
  void InitProvidersOf(CPlugIn& plugIn);
  void InitNewPlugIns(CPlugInManager& plugIns, INT first);
  // Takes ownership; listed after the plug-ins' providers found so far.
  void AddProvider(CControlWindowProvider* provider);
  void Exit();
  // -1: no provider. Neither unprepares the old one nor prepares the new.
  void SelectProvider(INT index);
  INT GetProviderCount();
  CControlWindowProvider* GetProvider(INT index);
  INT GetCurrentProviderIndex();
  CControlWindowProvider* GetCurrentProvider();
  CStr GetProviderKey();
  // What the user interface above it lends it while the program runs, in
  // one call before LoadSettings and back (both null) after Exit: the host
  // it asks and the full-screen manager. Not owned; null puts back the
  // windowless answers and the absent manager.
  void ConnectUserInterface(CControlWindowHost* host, CFullScreen* fullScreen) {
    SetHost(host);
    SetFullScreenManager(fullScreen);
  }
  // Either of the two alone, for a test or tool that lends one of its own.
  // The manager is set before Init; plug-in threads ask the host through
  // the host slots.
  void SetFullScreenManager(CFullScreen* manager);
  CFullScreen& GetFullScreenManager() { return *m_FullScreen; }
  void SetHost(CControlWindowHost* host) { m_Host.store(host ? host : &m_WindowlessHost); }
  CControlWindowHost& GetHost() { return *m_Host.load(); }
  CVisualizerSystem* GetVisualizers() const { return m_Visualizers; }
  CControlWindowController& GetController() { return m_Controller; }

  // --- Modes
  int GetMode();
  // The mode as the user chose it: the remembered one while suspended or
  // while a player holds the viewer by takeover.
  int GetSelectedMode();
  void SetMode(int mode);
  void SwitchMode(int mode, bool notifyOld, bool notifyNew);
  void Suspend();
  void Resume();
  bool BeginPlayerTakeOver(bool notifyOld, bool notifyNew);
  // The restored mode, or -1 when no takeover was recorded.
  int EndPlayerTakeOver(bool notifyOld, bool notifyNew);
  void SetPlayerModeOverride(bool on);
  bool GetPlayerModeOverride();
  // The settings of a main window kind (0 and 1 normal, 2 mini); those of
  // the kind not shown are only stored.
  int GetModeFor(int kind);
  bool GetPlayerModeOverrideFor(int kind);
  void SetModeFor(int kind, int mode);
  void SetPlayerModeOverrideFor(int kind, bool on);
  void StoreModesOfCurrentKind();
  void BeginMainWindowModeChange();
  void EndMainWindowModeChange();
  // Nothing ever leaves an override pending: false, and nothing to apply.
  bool IsPlayerModeOverridePending() { return false; }
  void ReapplyPlayerModeOverride() {}

  // --- Users (CViewerWindowSystem: the player and visualizer systems)
  void SetUser(DWORD slot, CControlWindowUser* user) override;
  void EnableUser(DWORD slot) override;
  void DisableUser(DWORD slot) override;
  CControlWindowUser* GetCurrentUser() override;
  CControlWindowUser* GetUser(int slot);
  bool IsUserEnabled(int slot);
  // True for a null handle.
  bool IsCurrentUser(const void* handle);
  bool IsUserOfSlot(const void* handle, int slot);
  int GetGeneration();

  // --- Display modes (0 windowed, 1 full screen)
  void SetPlayerDisplayMode(int value);
  void SetVisualizerDisplayMode(int value);
  void SetDisplayMode(int value);
  void ToggleDisplayMode();
  int GetPlayerDisplayMode();
  int GetVisualizerDisplayMode();
  // Asks the user-interface thread to set the display mode for `caller`,
  // which must then be the current user; any thread.
  void PostSetDisplayMode(int mode, const void* caller);

  // --- Geometry
  // The outer height of a viewer whose user draws `contentHeight` rows,
  // and the rows that are not content (the bar and the margins).
  INT GetWindowHeightFor(INT contentHeight, INT* nonContentHeight);
  // The window height, or with the flag the content height.
  INT GetViewerExtent(bool content);
  void GetBarMargins(INT margins[4]);
  bool IsWindowShown();
  // The viewer window on the screen, from the main window's hook; false
  // while neither a window nor the bar's own window is up.
  bool GetViewerRect(RECT* rect);

  // --- The background and shape of the viewer window (any thread)
  // Blits the skinned viewer frame into `target`: all of it onto all of
  // the target, or `source` (null: all of it) onto (x, y). Fails with the
  // thread error set while no window has a background.
  bool PaintBackground(IDirectDrawSurface2* target, INT x, INT y, const RECT* source);
  bool HasBackgroundSurface();
  // The viewer's shape for a window of that height from the skin's part
  // masks, one byte a pixel, `*width` a row, from the host allocator (the
  // caller frees it); null when the skin has no masks. More than 32 767
  // rows is refused (MiscError InvalidParam).
  bool GetViewerMask(BYTE** mask, INT windowHeight, INT* width);
  // The same shape as a window region, null when the skin has no masks.
  bool CreateViewerRegion(HRGN* region, INT windowHeight);

  // --- Skin and display changes (user-interface thread)
  void IncBusyCount();
  int GetBusyCount();
  void BeginSkinChange();
  void EndSkinChange();
  bool RestoreSurfaces();
  void NotifyProviderLayout();
  void NotifyProviderRefresh();
  void ForwardToVisualizer(DWORD code, DWORD value);

  // --- Full screen (user-interface thread)
  bool IsFullScreenActive();
  // Whether a leave of full screen was asked for and may still wait for
  // its time: the main window's tick retries it only then, and a tick with
  // none owed looks at no manager.
  bool IsFullScreenLeaveOwed() const { return m_FullScreenLeaveOwed.load(std::memory_order_relaxed); }
  void RetryFullScreenLeave();
  void OnFullScreenWindowActivated(bool active);
  void OnActivateApp(WPARAM active);
  void MinimizeFromFullScreen(bool deferred);
  // Full screen is left and the program minimised (the "Fullscreen
  // Deactivate" keys); nothing while full screen is inactive or already
  // being left. Deferred: through the message window.
  void DeactivateFullScreen(bool deferred) { MinimizeFromFullScreen(deferred); }
  void CompleteFullScreenMinimize();
  void OnOwnerWindowActivated(bool active);

  // A plug-in's activity over the full-screen window and the input it
  // hands that window; only the current user's count (any thread).
  void FullScreenActivityOn(DWORD value, const void* caller);
  void ForwardFullScreenInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const void* caller);
  void FullScreenActivityOff(const void* caller);

  // Ends the viewer window of the current user; nothing while none shows.
  void CloseViewerWindow();

  // --- Requests (any thread posts; the user-interface thread works them)
  int32_t NextRequestId();
  // False with MiscError AccessDenied for a caller that is no enabled user.
  bool PostCreateRequest(INT contentHeight, DWORD flags, int32_t* id, const void* caller);
  bool PostCloseRequest(const void* caller);
  bool PostResizeRequest(INT contentHeight, int32_t* id, const void* caller);
  // Full screen for the caller, which must be the current user (or a
  // player taking the viewer over with flag bit 1); flag bit 16 asks for a
  // full screen that is not exclusive. Leaving is now or a second later.
  bool PostEnterFullScreenRequest(INT width, INT height, INT bitsPerPixel, DWORD flags, int32_t* id,
                                  const void* caller);
  bool PostLeaveFullScreenRequest(int32_t* id, const void* caller, bool immediately);
  bool PostResetDisplayModeRequest(const void* caller);
  // The full-screen window's handle, for the current user only.
  bool GetFullScreenWindow(HWND* window, const void* caller);
  // An event of the current provider (codes from 100) for the current
  // user; the repaint event 100 carries a rectangle, copied here.
  bool PostProviderEvent(DWORD event, uintptr_t data, DWORD value, const void* provider);
  // An event of the full-screen window (50: repaint that rectangle) for
  // the current user while full screen is active.
  bool PostFullScreenEvent(DWORD event, uintptr_t data, DWORD value);
  // A message of the provider's window: activation, keys and the mouse
  // reach the program and the user; any thread.
  void ForwardProviderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const void* provider);
  void ProcessRequests();
  bool HasQueuedRequests();
  // A request a user posted (not a completion or an event) is queued.
  bool HasQueuedUserRequests();
  // A create or resize is out at the provider, also one whose user has
  // gone and whose completion is still to come.
  bool HasWindowOperationsOut();
  // Message 1126: the current provider's window was activated.
  void OnProviderWindowActivated(const void* provider, HWND window);
  // The provider reports a create or resize done (any thread); `record`
  // is what it was handed, `provider` its handle.
  void OnProviderRequestDone(bool success, void* record, const void* provider);
  // Works at once every queued request of the slot's user.
  void ProcessRequestsOf(int slot);
  // The user whose handle this is, and its slot (-1 none).
  CControlWindowUser* FindUser(const void* handle, int* slot);
  int FindUserSlot(const void* handle);

  // --- Drawing and window-handle access (the caller's thread)
  // Granted only to the current user while its window is shown and no
  // window operation is out; a granted access holds the display lock and
  // the state lock until it ends. Ending it with a null or other handle
  // still ends this thread's access, and logs the misuse.
  bool BeginDraw(void** target, const void* caller);
  void EndDraw(const RECT* area, const void* caller);
  // Only for a window made with handle access (create flag bit 0).
  bool GetWindowHandle(uintptr_t argument, const void* caller);
  void ReleaseWindowHandle(const void* caller);
  int GetAccessCount();

  // Tests start near the end of the generation counter.
  void SetGenerationForTesting(int generation);

 private:
  static void OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam);
  static int KindOfMode(int mode);
  static bool IsSlot(DWORD slot) { return slot < kSlotCount; }
  bool IsMiniKind(int kind) const { return kind == 2; }
  // Asks the manager to leave, and owes the retries until it has.
  void RequestFullScreenLeave();

  // With the state lock held: the next generation (never 0).
  void AdvanceGeneration();
  // Outside the state lock: what follows every new generation.
  void AnnounceGeneration();
  void ChooseProvider();
  void WriteProviderKey();
  void DeleteProviders();
  void SetShownVisualizer(CControlWindowUser* user, bool visible);
  void RestoreAfterFullScreenMinimize();
  bool PostRequest(ViewerRequest* request, bool internal);
  void HandleRequest(ViewerRequest& request);
  void HandleCreate(ViewerRequest& request);
  void HandleWindowDone(ViewerRequest& request);
  void HandleResize(ViewerRequest& request);
  void StartWindowOperation(ViewerRequest& request, ViewerWindowRecord* record);
  bool HandToProvider(ViewerWindowRecord* record, DWORD flags, const char* noProviderKey, const char* noProviderText);
  void HandleClose(ViewerRequest& request);
  void CloseUnclaimedWindow();
  // A request of an older generation is refused before anything else.
  void CheckStale(ViewerRequest& request);
  void ReportRequestError(ViewerRequest& request);
  void PostCompletion(int32_t code, ViewerRequest& from, ViewerWindowRecord* window, int32_t counted, bool success);
  bool MayUseViewer(const ViewerRequest& request, bool* tookOver);
  void UndoTakeOver();
  void HandleEnterFullScreen(ViewerRequest& request);
  void HandleLeaveFullScreen(ViewerRequest& request);
  void HandleFullScreenDone(ViewerRequest& request);
  void HandleResetDisplayMode(ViewerRequest& request);
  void HandleProviderEvent(ViewerRequest& request);
  void HandleFullScreenEvent(ViewerRequest& request);
  bool PostEventRequest(int32_t code, DWORD event, uintptr_t data, DWORD value, const void* caller);
  void FreeQueuedRequests();
  // With the state lock and the queue lock held: `record` becomes the
  // pending window; a
  // re-creation mark of the previous one of the same generation moves to
  // it, and a previous silent re-creation is dropped. Null: none pending.
  void SetPendingWindow(ViewerWindowRecord* record);
  // With the queue lock held: out of the list of live records; kept until
  // a completion brings it back or the system exits, unless the provider
  // has already answered it.
  void DropWindowRecord(ViewerWindowRecord* record);
  // The records the slot's user still has out at the provider, newest
  // first, each answered with a refusal.
  void DropWindowRecordsOf(int slot);
  // The window made anew for the new skin (the end of EndSkinChange).
  void RebuildAfterSkinChange();
  bool ReissueCreate(INT requestedHeight, DWORD flags, int32_t id, int32_t generation, const void* caller,
                     bool recreation, bool silent);
  bool ReissueResize(INT requestedHeight, int32_t id, int32_t generation, const void* caller, bool recreation,
                     bool silent);
  bool Reissue(ViewerWindowRecord* record, DWORD flags);
  int GetCurrentKind();
  // The display lock, then the state lock; released in reverse.
  void EnterAccessLocks();
  void LeaveAccessLocks();
  bool MayAccessWindow(const void* caller, bool checkBusy);
  bool IsAccessOwner(const void* caller);
  void LogAccessMisuse();
  // No window any more: not shown, no background, no heights.
  void ForgetWindow();
  // Display lock, then the state lock: the background follows the window.
  bool CreateBackgroundSurface();
  bool PaintBackgroundSurface();
  void ReleaseBackgroundSurface();
  bool RestoreBackgroundSurface();

  std::vector<CControlWindowProvider*> m_Providers;  // owned
  int m_Mode = kModeVisualizers;
  CControlWindowUser* m_Users[kSlotCount] = {};
  bool m_UserEnabled[kSlotCount] = {};
  bool m_Shown = false;
  CControlWindowProvider* m_Provider = nullptr;
  INT m_ProviderIndex = -1;
  CControlWindowController m_Controller;
  INT m_WindowHeight = 0;
  INT m_ContentHeight = 0;
  INT m_NonContentHeight = 0;
  INT m_RequestedHeight = 0;
  IDirectDrawSurface2* m_Background = nullptr;  // owned
  bool m_NeedsPaint = true;
  int m_PlayerDisplayMode = 0;
  int m_VisualizerDisplayMode = 0;
  int m_SuspendedMode = -1;
  bool m_PlayerOverride = true;
  int m_TakenOverMode = -1;
  int m_BusyCount = 0;
  int m_OpenDraws = 0;
  int m_OpenHandleAccesses = 0;
  int m_Generation = 1;
  CFullScreen* m_FullScreen;
  // Set by every request to leave (and a manager handed in), cleared by a
  // retry that found no leave pending.
  std::atomic<bool> m_FullScreenLeaveOwed{false};
  CControlWindowHost m_WindowlessHost;
  std::atomic<CControlWindowHost*> m_Host{&m_WindowlessHost};
  CVisualizerSystem* const m_Visualizers;
  CPlayerSystem* const m_Players;
  CMessageWindow m_MessageWindow;
  CriticalSection m_StateLock;
  CriticalSection m_QueueLock;
  CriticalSection m_IdLock;
  int32_t m_RequestCounter = 0;
  std::vector<ViewerRequest*> m_Requests;        // owned; FIFO
  std::vector<ViewerWindowRecord*> m_WindowRecords;  // owned; out at the provider
  std::vector<ViewerWindowRecord*> m_DroppedRecords;  // owned; may still come back
  ViewerWindowRecord* m_PendingWindow = nullptr;
  bool m_HandleAccess = false;
  int m_FullScreenSwitch = 0;
  // Whether this thread keeps a hold of the display lock from
  // MinimizeFromFullScreen for CompleteFullScreenMinimize.
  bool m_HoldsDisplayForMinimize = false;
  bool m_SettingsLoaded = false;
  CStr m_ProviderKey;
  int m_NormalMode = kModeVisualizers;
  int m_MiniMode = kModeOff;
  bool m_NormalOverride = true;
  bool m_MiniOverride = true;
  bool m_KindSwitch = false;
  int m_MainWindowKind = 0;
};
