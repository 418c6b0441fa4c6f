// CFullScreenManager: switches the display into and out of full-screen
// mode for the viewer window system, which owns the one manager and drives
// it. Entering shows the black full-screen window, optionally puts
// DirectDraw into exclusive mode with another display mode, hides the
// cursor and installs a hook that keeps other windows from activation.
// Display mode changes are at least a second apart, and leaving is
// deferred by a second, so that entering the same mode again meanwhile
// costs nothing.
//
// Threading: the user-interface thread, except PostActivityOn, ForwardInput,
// PostActivityOff and IsActivityOn, which plug-in threads call too.
// DirectDraw is called under the display lock. A deferred leave holds the
// display lock from the request until the leave runs (or the manager
// exits), so that nothing paints in between.
#pragma once

#include <windows.h>

#include "display/MessageWindow.h"
#include "display/fullscreen/FullScreen.h"
#include "display/fullscreen/FullScreenWindow.h"
#include "foundation/runtime/TypedObject.h"

class CFullScreenLink;

class CFullScreenManager : public CTypedObject, public CFullScreen {
  TWL_DECLARE_CLASS(CFullScreenManager)
 public:
  // On the manager's message window: run the deferred leave.
  static constexpr UINT kDeferredLeaveMessage = 1124;
  // How far apart display mode changes are, and how long a leave waits.
  static constexpr DWORD kModeChangeSpacing = 1000;
  static constexpr DWORD kLeaveDelay = 1000;

  CFullScreenManager();
  ~CFullScreenManager() override;

  // Not owned; null: the plain link. Set before Init.
  void SetLink(CFullScreenLink* link);

  // Makes the message window and the hidden full-screen window, owned by
  // the window host's owner window. Throws the window's CError after
  // undoing what was made.
  void Init() override;
  // Gives the display and the cursor back when still full screen, frees a
  // display lock held for a deferred leave, and destroys both windows and
  // the hook. Harmless when nothing is up.
  void Exit() override;

  // (0, 0, 0) is full screen in the desktop's own mode. False with the
  // DirectDraw error in the thread error; the program stays windowed.
  bool Enter(INT width, INT height, INT bitsPerPixel, bool eraseBackground) override;
  void RequestLeave() override;
  void RetryLeave() override;
  bool Leave() override;
  void Redraw() override;
  bool IsActive() override { return m_Active; }
  bool IsActiveOrLeaving() override { return m_Active || m_LeavePending; }
  bool IsActivityOn() override { return m_Window.IsActivityOn(); }
  void ProcessLeave(bool deferred) override;
  void PostActivityOn(DWORD value) override;
  void ForwardInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostActivityOff() override;
  void ClearActivity() override;
  HWND GetWindowHandle() override { return m_Window.GetWindowHandle(); }

  // The current full-screen mode ((0, 0, 0) when none), and whether the
  // display mode was changed and is owed back.
  void GetMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) const;
  bool IsDisplayModeChanged() const { return m_DisplayModeChanged; }
  // How many display lock holds wait for their deferred leave.
  int GetDeferredLeaveHolds() const { return m_DeferredLeaveHolds; }
  bool IsHookInstalled() const { return m_Hook != nullptr; }

 private:
  static void OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
  CFullScreenLink& Link();
  // The display's DirectDraw object, from the link; null while none.
  IDirectDraw2* DisplayDirectDraw();
  bool IsCurrentMode(INT width, INT height, INT bitsPerPixel) const;
  void WaitForModeChangeSpacing();
  // Under the display lock: the exclusive level (when asked) and the mode.
  HRESULT ChangeDisplayMode(INT width, INT height, INT bitsPerPixel, bool setLevel);
  void RestoreDisplayMode();
  void ReturnToDesktop();
  void SetCursorShown(bool shown);
  void InstallHook();
  void RemoveHook();
  void RunDeferredLeave();
  void ReleaseDeferredLeaveHolds();

  DWORD m_LastModeChange;
  bool m_LeavePending = false;
  DWORD m_LeaveDue = 0;
  bool m_Active = false;
  DWORD m_Width = 0;
  DWORD m_Height = 0;
  DWORD m_BitsPerPixel = 0;
  bool m_DisplayModeChanged = false;
  bool m_CursorShown = true;
  HHOOK m_Hook = nullptr;
  CFullScreenWindow m_Window;
  CMessageWindow m_MessageWindow;
  int m_DeferredLeaveHolds = 0;
  CFullScreenLink* m_Link = nullptr;
};
