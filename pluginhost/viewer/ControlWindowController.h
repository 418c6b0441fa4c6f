// CControlWindowController: the control bar at the foot of the viewer
// window, 320 pixels wide: "Full Screen" and "Mode >" for players, and for
// visualizers also the visualizer's name between "<" and ">". The bar is
// drawn into an off-screen surface of its own and blitted into the user's
// drawing target at the end of every drawing access. The viewer window
// system embeds one, tells it the current provider and kind (1 players, 0
// visualizers, -1 no bar), arms it when a user gets the viewer and lets its
// surfaces go around skin changes. It makes the provider's window calls, so
// that each create or resize carries a record the completion hands back,
// and half a second after a user got the viewer without asking for a
// window it asks the provider for a window of the bar alone (the bar
// window), so that the user can still change visualizer or mode.
//
// Threading: the user-interface thread, except BeginDraw and EndDraw (the
// drawing user's thread, under the display lock) and OnRequestDone (any
// thread). The window lock guards the records out at the provider and the
// bar window's state; the bar lock the margins and the window height.
#pragma once

#include <windows.h>

#include "twlwin/ddraw.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "display/MessageWindow.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDControlList.h"
#include "display/layout/LayoutBox.h"
#include "foundation/runtime/CriticalSection.h"
#include "foundation/runtime/TypedObject.h"

class CControlWindowProvider;
class CControlWindowSystem;
struct ViewerBarRecord;
struct ViewerWindowRecord;

class CControlWindowController : public CTypedObject {
  TWL_DECLARE_CLASS(CControlWindowController)
 public:
  static constexpr INT kBarWidth = 320;
  static constexpr UINT_PTR kBarTimerId = 17;
  static constexpr UINT kBarTimerDelay = 500;
  static constexpr UINT kBarWindowShownMessage = 1124;
  static constexpr UINT kControlClickedMessage = 1125;
  enum ControlId : int { kFullScreenId = 1, kModeId = 2, kNameId = 3, kNextId = 4, kPreviousId = 5 };

  // A bar made by its class name serves a viewer window system of its own,
  // which nothing starts; the bar a system embeds serves that system.
  CControlWindowController();
  explicit CControlWindowController(CControlWindowSystem& system);
  CControlWindowController(const CControlWindowController&) = delete;
  CControlWindowController& operator=(const CControlWindowController&) = delete;
  ~CControlWindowController() override;

  void Init();
  // Takes the message window down and forgets every record (the system
  // exits).
  void Exit();
  // A new provider holds no window of ours yet.
  void SetProvider(CControlWindowProvider* provider);
  CControlWindowProvider* GetProvider() const { return m_Provider; }
  void SetKind(int kind);
  int GetKind() const { return m_Kind; }
  // On: the bar window comes up half a second later unless a window is
  // asked for meanwhile; off: the bar and its window go.
  void ArmBar(bool on);
  bool IsArmed() const { return m_Timer != 0; }
  void ReleaseSurfaces() { ReleaseBar(); }
  void EndSkinChange() { BuildLayout(); }
  void UpdateFullScreenButton();
  // The user's picture went full screen: a bar window up or asked for goes
  // until full screen is left.
  void OnFullScreenEntered();
  // The bar window was reported ready.
  bool IsBarShown();
  bool IsBarWindowPending();
  INT GetBarHeight() const { return m_Layout.GetMinHeight(); }
  void GetBarMargins(INT margins[4]);
  // Where the bar stands in the window, window coordinates.
  RECT GetBarRect();

  // The provider's window calls; false without provider or when it
  // refuses (its thread error stays).
  bool CreateWindow(INT windowHeight, DWORD flags, ViewerWindowRecord* window);
  bool ResizeWindow(INT windowHeight, ViewerWindowRecord* window);
  bool CloseWindow();
  // The provider's window when it may hold one that nothing claims: no
  // window of the system is requested and no bar window is pending or
  // shown. A late completion of a request whose user has gone made it.
  void CloseUnclaimedWindow();
  // The provider's window whatever claims it, when it may hold one: the
  // system changes provider or exits, and no window may outlive that.
  void CloseAnyWindow();
  // A completion: true with the window record when it goes on to the
  // system. A record that is not one this bar handed out is ignored, and a
  // bar window's ends here.
  bool OnRequestDone(bool success, void* record, ViewerWindowRecord** window);
  // The system's window is ready (or failed) after a create, a re-creation
  // or a close for a skin change.
  void OnWindowReady(bool success);
  // The provider's drawing target, held between the two; EndDraw draws the
  // bar into it first.
  bool BeginDraw(void** target);
  void EndDraw(const RECT* area);
  // An event of the provider: true when it goes on to the user, false
  // while the bar window is up (a repaint then redraws the bar window).
  bool OnProviderEvent(DWORD event, uintptr_t data, DWORD value);
  // Every message of the provider's window passes the bar: the mouse
  // drives its controls.
  void OnBarMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Forgets every record still out at the provider (the system exits).
  void FreeRecords();

  // Tests: the timer's tick as the message window would get it.
  void OnTimer(UINT_PTR id);
  // The bar as last drawn (null before), for tests and tools.
  IDirectDrawSurface2* GetBarSurface() const { return m_BarSurface; }
  CDDControl* FindControl(int id) const { return m_Controls.FindById(id); }
  // A control's click as its callback reports it.
  void OnControlClicked(int id);

 private:
  explicit CControlWindowController(CControlWindowSystem* system);
  CControlWindowSystem& System() const;
  static void OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam);
  static int OnControlEvent(int type, CDDControl* control, void* data);

  bool CallWithRecord(bool create, INT windowHeight, DWORD flags, ViewerWindowRecord* window);
  // The provider's CloseWindow; it holds no window afterwards.
  bool CloseProviderWindow();
  void StartTimer();
  void KillTimer();
  void RequestBarWindow();
  void OnBarWindowShown(int32_t sequence);
  void EndBarWindow();
  void RedrawBarWindow();
  void UpdateBarRect();
  bool PrepareBar();
  bool CreateControls();
  void DestroyControls();
  void UpdateVisualizerName();
  bool EnsureBarDrawn();
  bool DrawBar(const RECT* area);
  bool PaintBarBackground(IDirectDrawSurface2* target, INT x, INT y, const RECT* area);
  bool BlitBar(IDirectDrawSurface2* target, INT x, INT y, const RECT* area);
  void ReleaseBar();
  void BuildLayout();
  void StoreBarMargins(INT barHeight);
  void OnControlInvalidated(const RECT& area);
  void SelectVisualizerRelative(int delta);
  void ShowModeMenu();
  void ShowVisualizerMenu();
  void SetWindowHeight(INT height);
  INT GetWindowHeight();

  // Before the system it serves, which may be its own.
  std::unique_ptr<CControlWindowSystem> m_OwnSystem;
  CControlWindowSystem* m_System;
  CMessageWindow m_MessageWindow;
  CControlWindowProvider* m_Provider = nullptr;
  int m_Kind = -1;
  void* m_Target = nullptr;
  RECT m_BarRect{};
  IDirectDrawSurface2* m_BarSurface = nullptr;  // owned
  bool m_BarReady = false;
  bool m_BarDirty = true;
  DDBLTFX m_BlitEffects{};
  CLayoutBox m_Layout{CLayoutBox::kHorizontal, 0, 0};
  // Full Screen, Mode, ">", "<", name; owned by the layout.
  CLayoutItem* m_Entries[5] = {};
  CDDCheckBox m_FullScreen;
  CDDPushButton m_Next;
  CDDPushButton m_Previous;
  CDDPushButton m_Mode;
  CDDPushButton m_Name;
  CDDControlList m_Controls;
  CriticalSection m_BarLock;
  INT m_Margins[4] = {};
  INT m_WindowHeight = 0;
  CriticalSection m_WindowLock;
  bool m_WindowRequested = false;
  bool m_BarWindowPending = false;
  bool m_BarWindowShown = false;
  int32_t m_BarSequence = 1;
  // The provider accepted a create or resize since its last close, so it
  // may hold a window.
  bool m_ProviderWindow = false;
  UINT_PTR m_Timer = 0;
  std::vector<ViewerBarRecord*> m_Records;  // owned; out at the provider
};
