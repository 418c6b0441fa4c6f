// The viewer window's host slots: thin front ends of the viewer window
// system, which queues the requests and lends drawing and handle access.
#include "display/state/DisplayLock.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/RequiredEntries.h"
#include "pluginhost/hostapi/SlotErrors.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace hostapi {

namespace {

// Answers a null caller in the slots that lend drawing or the window handle; the slots that post
// requests answer invalid parameter instead.
bool FailAccessDenied() { return FailWithMiscError(MISC_ERROR_ACCESS_DENIED); }

// The system's 32-bit request id into the plug-in's word, when it wants it.
void HandOutId(int32_t id, DWORD* requestId) {
  // The cast keeps the bit pattern, so an id of -1 would reach the plug-in as 0xFFFFFFFF.
  if (requestId) *requestId = static_cast<DWORD>(id);
}

// What the installed viewer window system was handed of the user
// interface; without one the windowless answers hold, as they do before the
// user interface hands its own.
CControlWindowHost& ViewerHost() {
  // Static because a reference to it is returned and has to outlive the call. It is built on the
  // first call, even when a viewer is installed.
  static CControlWindowHost windowless;
  CControlWindowSystem* viewer = RequireViewer();
  return viewer ? viewer->GetHost() : windowless;
}

}  // namespace

// `requestId` may be null here, as HandOutId skips it; HOST_ViewerResize insists on one.
BOOL HOST_ViewerCreate(int32_t contentHeight, DWORD flags, DWORD* requestId, PLUGIN_HANDLE caller) {
  if (!caller) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return FALSE;
  return RunSlot<bool>(false, [&] {
    // Starting at 0 gives the plug-in a defined id when the post fails without setting one. If the
    // post throws, RunSlot answers false and HandOutId is never reached, so the plug-in's word
    // keeps its old value.
    int32_t id = 0;
    const bool posted = viewer->PostCreateRequest(contentHeight, flags, &id, caller);
    HandOutId(id, requestId);
    return posted;
  });
}

BOOL HOST_ViewerResize(int32_t contentHeight, DWORD* requestId, PLUGIN_HANDLE caller) {
  if (!requestId || !caller) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return FALSE;
  return RunSlot<bool>(false, [&] {
    int32_t id = 0;
    const bool posted = viewer->PostResizeRequest(contentHeight, &id, caller);
    HandOutId(id, requestId);
    return posted;
  });
}

BOOL HOST_ViewerClose(PLUGIN_HANDLE caller) {
  if (!caller) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  // The && stops at a missing viewer, so RunSlot is entered only with a viewer to call.
  return viewer && RunSlot<bool>(false, [&] { return viewer->PostCloseRequest(caller); });
}

int32_t HOST_ViewerGetHeight(BOOL content) {
  CControlWindowSystem* viewer = RequireViewer();
  // 0 stands for a missing viewer. Any nonzero `content` becomes true, so 2 asks for the same
  // extent as TRUE.
  return viewer ? viewer->GetViewerExtent(content != FALSE) : 0;
}

BOOL HOST_ViewerBeginDraw(void** target, PLUGIN_HANDLE caller) {
  if (!caller) return FailAccessDenied();
  CControlWindowSystem* viewer = RequireViewer();
  // `target` is passed on untested; only the caller is checked here. A draw begun this way is
  // ended through HOST_ViewerEndDraw.
  return viewer && viewer->BeginDraw(target, caller);
}

// A null caller is still passed on: a thread that holds an access must not
// keep it for good because it lost its handle.
void HOST_ViewerEndDraw(const RECT* drawn, PLUGIN_HANDLE caller) {
  if (CControlWindowSystem* viewer = RequireViewer()) viewer->EndDraw(drawn, caller);
}

BOOL HOST_ViewerGetWindowHandle(uintptr_t argument, PLUGIN_HANDLE caller) {
  if (!caller) return FailAccessDenied();
  CControlWindowSystem* viewer = RequireViewer();
  return viewer && viewer->GetWindowHandle(argument, caller);
}

void HOST_ViewerReleaseWindowHandle(PLUGIN_HANDLE caller) {
  // A null caller is passed on here too, as in HOST_ViewerEndDraw, while
  // HOST_ViewerGetWindowHandle refuses one.
  if (CControlWindowSystem* viewer = RequireViewer()) viewer->ReleaseWindowHandle(caller);
}

BOOL HOST_ViewerPaintBackground(void* target, int32_t x, int32_t y, const RECT* rect) {
  if (!target) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  // The static cast converts nothing at run time, so the plug-in must pass an IDirectDrawSurface2
  // pointer itself; a pointer to another interface of the same surface would be called through the
  // wrong type.
  return viewer && viewer->PaintBackground(static_cast<IDirectDrawSurface2*>(target), x, y, rect);
}

BOOL HOST_ViewerEnterFullScreen(int32_t width, int32_t height, int32_t bitsPerPixel, DWORD flags, DWORD* requestId,
                                PLUGIN_HANDLE caller) {
  if (!caller) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return FALSE;
  return RunSlot<bool>(false, [&] {
    int32_t id = 0;
    const bool posted = viewer->PostEnterFullScreenRequest(width, height, bitsPerPixel, flags, &id, caller);
    HandOutId(id, requestId);
    return posted;
  });
}

BOOL HOST_ViewerLeaveFullScreen(DWORD* requestId, PLUGIN_HANDLE caller, BOOL deferred) {
  if (!caller) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return FALSE;
  return RunSlot<bool>(false, [&] {
    int32_t id = 0;
    // The flag is turned round on the way: a `deferred` of TRUE arrives as false, and FALSE
    // arrives as true.
    const bool posted = viewer->PostLeaveFullScreenRequest(&id, caller, deferred == FALSE);
    HandOutId(id, requestId);
    return posted;
  });
}

BOOL HOST_GetFullScreenWindowHandle(HWND* window, PLUGIN_HANDLE caller) {
  if (!window) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  // Only the out pointer is checked here; a null caller goes on to the viewer, which decides the
  // answer.
  return viewer && viewer->GetFullScreenWindow(window, caller);
}

BOOL HOST_ViewerResetMode(PLUGIN_HANDLE caller) {
  CControlWindowSystem* viewer = RequireViewer();
  return viewer && RunSlot<bool>(false, [&] { return viewer->PostResetDisplayModeRequest(caller); });
}

// Without a viewer the four values stay as the plug-in left them, and no result tells it so; a
// caller should fill the array beforehand.
void HOST_ViewerGetBarMargins(int32_t margins[4]) {
  if (!margins) return;
  if (CControlWindowSystem* viewer = RequireViewer()) viewer->GetBarMargins(margins);
}

BOOL HOST_ViewerCreateRegion(HRGN* region, int32_t windowHeight) {
  if (!region) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  return viewer && RunSlot<bool>(false, [&] { return viewer->CreateViewerRegion(region, windowHeight); });
}

BOOL HOST_ViewerGetMask(BYTE** mask, int32_t windowHeight, int32_t* width) {
  if (!mask || !width) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  // Both out pointers are required, since the mask and its width are handed out by one call.
  return viewer && RunSlot<bool>(false, [&] { return viewer->GetViewerMask(mask, windowHeight, width); });
}

BOOL HOST_ViewerPostProviderEvent(DWORD event, uintptr_t data, DWORD value, PLUGIN_HANDLE provider) {
  if (!provider) return FailInvalidParameter();
  CControlWindowSystem* viewer = RequireViewer();
  return viewer && RunSlot<bool>(false, [&] { return viewer->PostProviderEvent(event, data, value, provider); });
}

void HOST_ViewerRequestDone(BOOL success, void* request, PLUGIN_HANDLE provider) {
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return;
  // The slot returns nothing, so this bool only satisfies RunSlot's template and is dropped.
  // RunSlot is still needed to keep an exception from crossing into the plug-in.
  RunSlot<bool>(false, [&] {
    viewer->OnProviderRequestDone(success != FALSE, request, provider);
    return true;
  });
}

void HOST_ViewerForwardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uintptr_t,
                               PLUGIN_HANDLE provider) {
  // A null provider ends the call silently, whereas HOST_ViewerPostProviderEvent reports it as an
  // invalid parameter. The unnamed argument before `provider` is ignored.
  if (!provider) return;
  CControlWindowSystem* viewer = RequireViewer();
  if (!viewer) return;
  RunSlot<bool>(false, [&] {
    viewer->ForwardProviderMessage(window, message, wParam, lParam, provider);
    return true;
  });
}

int32_t HOST_ViewerGetPlayerMode() {
  CControlWindowSystem* viewer = RequireViewer();
  // A missing viewer also answers 0, so the number alone does not tell whether one is installed.
  return viewer ? viewer->GetPlayerDisplayMode() : 0;
}

int32_t HOST_ViewerGetVisualizerMode() {
  CControlWindowSystem* viewer = RequireViewer();
  return viewer ? viewer->GetVisualizerDisplayMode() : 0;
}

BOOL HOST_GetFullScreenMode(HostFullScreenMode* mode, PLUGIN_HANDLE caller) {
  if (!mode || !caller) return FailInvalidParameter();
  // The host fills these locals under the display lock, and the plug-in's structure is written
  // only after the lock is left. Sizes the host does not set come out as 0, and the slot still
  // answers TRUE.
  INT width = 0;
  INT height = 0;
  INT bits = 0;
  {
    DisplayLockScope display;
    ViewerHost().GetFullScreenMode(&width, &height, &bits);
  }
  mode->width = width;
  mode->height = height;
  mode->bitsPerPixel = bits;
  return TRUE;
}

void HOST_GetViewerHookPoint(POINT* point, double* displacement) {
  POINT hook{};
  double fraction = 0;
  {
    // The scope covers both finding the host and asking it, and ends before the plug-in's memory
    // is touched.
    DisplayLockScope display;
    ViewerHost().GetControlWindowHook(&hook, &fraction);
  }
  // Either out pointer may be null; a caller can ask for the point or the displacement alone.
  if (point) *point = hook;
  if (displacement) *displacement = fraction;
}

int32_t HOST_GetViewerDefaultWidth() {
  // Held to the end of the function, so the width is read before the lock is let go.
  DisplayLockScope display;
  return ViewerHost().GetControlWindowDefaultWidth();
}

}  // namespace hostapi
