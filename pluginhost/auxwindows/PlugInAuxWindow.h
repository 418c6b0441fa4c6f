// CPlugInAuxWindow: a skinned aux window a plug-in made through the host
// API. Its messages go to the plug-in's window procedure (after creation;
// during it they get the default handling). Plug-in threads never touch
// the window: the host posts it messages that it handles on its own thread
// (1424 invalidate with a heap copy of the rectangle, 1425 minimum size,
// 1426 destroy and maybe delete, 1427 show or open, 1428 hide). It asks
// its procedure to draw its tiles (2024, with the tile request) and
// whether a point holds one of the plug-in's controls (2025).
//
// Plug-ins hold it by handle; only a handle of a window alive now is
// accepted (WithLiveWindow), so a window that the program destroyed is
// refused rather than followed.
//
// Threading: made, driven and destroyed on the user-interface thread; the
// frame metrics are read from any thread under the window's lock.
#pragma once

#include <windows.h>

#include "display/auxwindow/AuxWindow.h"
#include "foundation/runtime/CriticalSection.h"
#include "pluginhost/abi/PlugInAbi.h"

class CPlugInAuxWindow : public CAuxWindow {
  TWL_DECLARE_CLASS(CPlugInAuxWindow)
 public:
  static constexpr UINT kInvalidateMessage = 1424;
  static constexpr UINT kSetMinSizeMessage = 1425;
  static constexpr UINT kDestroyMessage = 1426;
  static constexpr UINT kShowMessage = 1427;
  static constexpr UINT kHideMessage = 1428;
  static constexpr UINT kDrawTileMessage = 2024;
  static constexpr UINT kHasControlMessage = 2025;
  // Creation flags: bit 0 resizable; bit 1 plain list boxes keep the
  // system's colours. Show flag: open the window rather than only show it.
  static constexpr DWORD kResizable = 1;
  static constexpr DWORD kSystemListBoxColors = 2;
  static constexpr DWORD kShowOpens = 1;

  explicit CPlugInAuxWindow(CWindowHost& host);
  ~CPlugInAuxWindow() override;

  // Destroys a window made before, makes the window (the text as its name
  // and caption, owned by `owner`, the program's hidden window), applies
  // the skin and only then takes the procedure. Throws a CError when the
  // window cannot be made, after destroying what was made.
  void Create(HOST_AuxWindowProc procedure, uintptr_t userValue, const char* text, int x, int y, int width,
              int height, DWORD flags, HWND owner);
  // The frame's four widths (left, top, right, bottom) of the skin now.
  void GetFrameMetrics(int32_t metrics[4]);
  HOST_AUXWINDOW GetHandle() { return reinterpret_cast<HOST_AUXWINDOW>(this); }
  // The default handling of a message, for the plug-in's procedure.
  LRESULT DefaultWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // CAuxWindow.
  void Destroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;
  bool DrawTile(IDirectDrawSurface2* backBuffer, int x, int y, const RECT& tile) override;
  void ApplySkin() override;
  void ReleaseSkin(int phase) override;
  bool HasControlAt(int x, int y) override;

 private:
  void CopyFrameMetrics();
  // Frees the rectangle of every 1424 still queued for the window.
  void DiscardQueuedInvalidations();

  HOST_AuxWindowProc m_Procedure = nullptr;
  uintptr_t m_UserValue = 0;
  CriticalSection m_Lock;  // guards m_FrameMetrics
  int32_t m_FrameMetrics[4] = {};
};

// Runs `work` with the window behind `handle` while it is alive, with the
// list's lock held so that it cannot go meanwhile; false for any other
// handle. `work` must not wait for the user-interface thread.
template <class Work>
bool WithLiveAuxWindow(HOST_AUXWINDOW handle, Work&& work);

// The list of live plug-in windows behind WithLiveAuxWindow.
namespace plugin_aux_windows {
CriticalSection& Lock();
bool IsLive(HOST_AUXWINDOW handle);
// Takes the handle out of the list; false when it was not there.
bool Withdraw(HOST_AUXWINDOW handle);
}  // namespace plugin_aux_windows

template <class Work>
bool WithLiveAuxWindow(HOST_AUXWINDOW handle, Work&& work) {
  CriticalSectionLock lock(plugin_aux_windows::Lock());
  if (!plugin_aux_windows::IsLive(handle)) return false;
  work(*reinterpret_cast<CPlugInAuxWindow*>(handle));
  return true;
}
