// CControlWindowController: the control bar at the foot of the viewer
// window (Full Screen, the mode menu and, for visualizers, the visualizer's
// name between previous and next). The viewer window system embeds one,
// tells it the current provider and kind (1 players, 0 visualizers, -1
// none), arms it when a user gets the viewer and lets its surfaces go
// around skin changes. It also makes the provider's window calls, so that
// each create or resize carries a record the completion hands back.
//
// The bar itself is not drawn yet: it has no height or margins of its own.
//
// Threading: the user-interface thread, except OnRequestDone, which the
// provider calls from any thread; the window lock guards the records out
// at the provider.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "foundation/kernel/CriticalSection.h"

class CControlWindowProvider;
struct ViewerBarRecord;
struct ViewerWindowRecord;

class CControlWindowController {
 public:
  CControlWindowController() = default;
  CControlWindowController(const CControlWindowController&) = delete;
  CControlWindowController& operator=(const CControlWindowController&) = delete;
  ~CControlWindowController();

  void Init() {}
  void SetProvider(CControlWindowProvider* provider) { m_Provider = provider; }
  CControlWindowProvider* GetProvider() const { return m_Provider; }
  void SetKind(int kind) { m_Kind = kind; }
  int GetKind() const { return m_Kind; }
  // On: the bar window comes up a little later; off: it goes.
  void ArmBar(bool on) { m_Armed = on; }
  bool IsArmed() const { return m_Armed; }
  void ReleaseSurfaces() {}
  void EndSkinChange() {}
  void UpdateFullScreenButton() {}
  bool IsBarShown() const { return false; }
  INT GetBarHeight() const { return 0; }
  void GetBarMargins(INT margins[4]) const {
    for (int index = 0; index < 4; ++index) margins[index] = 0;
  }

  // The provider's window calls; false without provider or when it
  // refuses (its thread error stays).
  bool CreateWindow(INT windowHeight, DWORD flags, ViewerWindowRecord* window);
  bool ResizeWindow(INT windowHeight, ViewerWindowRecord* window);
  bool CloseWindow();
  // A completion: true with the window record when it goes on to the
  // system. A record that is not one this bar handed out is ignored.
  bool OnRequestDone(bool success, void* record, ViewerWindowRecord** window);
  // The provider's drawing target, held between the two.
  bool BeginDraw(void** target);
  void EndDraw(const RECT* area);
  // The window the bar stands in is ready (or failed) after a create,
  // a re-creation or a close for a skin change.
  void OnWindowReady(bool /*success*/) {}
  // An event of the provider: true when the bar's own window took it.
  bool OnProviderEvent(DWORD /*event*/, uintptr_t /*data*/, DWORD /*value*/) { return false; }
  // Every message of the provider's window passes the bar.
  void OnBarMouse(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}
  // Forgets every record still out at the provider (the system exits).
  void FreeRecords();

 private:
  bool CallWithRecord(bool create, INT windowHeight, DWORD flags, ViewerWindowRecord* window);

  CControlWindowProvider* m_Provider = nullptr;
  int m_Kind = -1;
  bool m_Armed = false;
  void* m_Target = nullptr;
  CriticalSection m_WindowLock;
  std::vector<ViewerBarRecord*> m_Records;  // owned; out at the provider
};
