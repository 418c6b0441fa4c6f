// Host API slots of the viewer's display mode and of a plug-in's activity
// over the full-screen window. The viewer window system decides whether
// the caller may: only its current user is heard.
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/RequiredEntries.h"
#include "pluginhost/hostapi/SlotErrors.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace hostapi {

BOOL HOST_ViewerSetDisplayMode(int32_t mode, PLUGIN_HANDLE caller) {
  if (!caller || (mode != 0 && mode != 1)) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return FALSE;
  viewer->PostSetDisplayMode(mode, caller);
  return TRUE;
}

void HOST_FullScreenActivityOn(DWORD value, PLUGIN_HANDLE caller) {
  if (!caller) return;
  if (CControlWindowSystem* viewer = RequireViewer()) viewer->FullScreenActivityOn(value, caller);
}

void HOST_FullScreenForwardInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PLUGIN_HANDLE caller) {
  if (!caller) return;
  if (CControlWindowSystem* viewer = RequireViewer())
    viewer->ForwardFullScreenInput(window, message, wParam, lParam, caller);
}

void HOST_FullScreenActivityOff(PLUGIN_HANDLE caller) {
  if (!caller) return;
  if (CControlWindowSystem* viewer = RequireViewer()) viewer->FullScreenActivityOff(caller);
}

}  // namespace hostapi
