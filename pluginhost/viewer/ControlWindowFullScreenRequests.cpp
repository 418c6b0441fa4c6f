// Full screen asked for through the queue: entering and leaving it for the
// viewer's user, and the user's way back to the windowed display.
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerRequests.h"

namespace {

// Set: the full screen shares the display instead of taking it over.
constexpr DWORD kNotExclusiveFlag = 0x10000;
constexpr DWORD kEventEnterFullScreenDone = 3;
constexpr DWORD kEventLeaveFullScreenDone = 4;

}  // namespace

// The id is written before the request is queued, so the caller has it even when PostRequest
// returns false. HandleEnterFullScreenDone reports the same id back through HandleFullScreenDone,
// which lets a user match the answer to its request.
bool CControlWindowSystem::PostEnterFullScreenRequest(INT width, INT height, INT bitsPerPixel, DWORD flags,
                                                      int32_t* id, const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_ENTER_FULL_SCREEN;
  request->id = NextRequestId();
  request->caller = caller;
  request->width = width;
  request->height = height;
  request->bitsPerPixel = bitsPerPixel;
  request->flags = flags;
  if (id) *id = request->id;
  return PostRequest(request, false);
}

bool CControlWindowSystem::PostLeaveFullScreenRequest(int32_t* id, const void* caller, bool immediately) {
  auto* request = new ViewerRequest;
  request->code = immediately ? VIEWER_REQUEST_LEAVE_FULL_SCREEN_NOW : VIEWER_REQUEST_LEAVE_FULL_SCREEN_LATER;
  request->id = NextRequestId();
  request->caller = caller;
  if (id) *id = request->id;
  return PostRequest(request, false);
}

// Carries no id, because HandleResetDisplayMode posts no completion that would need one.
bool CControlWindowSystem::PostResetDisplayModeRequest(const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_RESET_DISPLAY_MODE;
  request->caller = caller;
  return PostRequest(request, false);
}

// Each path ends in a completion, refusals included, so the poster gets an answer through
// HandleFullScreenDone. The thread error is set before the completion is posted.
void CControlWindowSystem::HandleEnterFullScreen(ViewerRequest& request) {
  CheckStale(request);
  bool tookOver = false;
  bool success = false;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else if (!MayUseViewer(request, &tookOver)) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
  } else {
    {
      // A takeover that goes through SwitchMode advances the generation. The request takes the
      // current number here, or its completion would count as stale although full screen was
      // entered for it.
      CriticalSectionLock lock(m_StateLock);
      request.generation = m_Generation;
    }
    // The last argument asks for exclusive use: flags 0 gives true, flags 0x10000 gives false.
    success = m_FullScreen->Enter(request.width, request.height, request.bitsPerPixel,
                                  (request.flags & kNotExclusiveFlag) == 0);
    if (success) m_Controller.OnFullScreenEntered();
  }
  // A viewer taken over just for this request must not stay with the player when full screen was
  // not entered. A caller that already held it has tookOver false and keeps it.
  if (!success && tookOver) UndoTakeOver();
  PostCompletion(VIEWER_REQUEST_ENTER_FULL_SCREEN_DONE, request, nullptr, 0, success);
}

// A null caller is refused explicitly, since IsCurrentUser answers true for null.
void CControlWindowSystem::HandleLeaveFullScreen(ViewerRequest& request) {
  CheckStale(request);
  bool success = false;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else if (!request.caller || !IsCurrentUser(request.caller)) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
  } else {
    if (request.code == VIEWER_REQUEST_LEAVE_FULL_SCREEN_NOW) {
      success = m_FullScreen->Leave();
    } else {
      // Success on this path means only that the leave was requested, while the immediate path
      // reports what Leave returned.
      RequestFullScreenLeave();
      success = true;
    }
    // A player that took the viewer over for full screen alone gives it
    // back now; one with a window keeps it until the window closes.
    if (!IsWindowShown()) EndPlayerTakeOver(true, true);
  }
  PostCompletion(VIEWER_REQUEST_LEAVE_FULL_SCREEN_DONE, request, nullptr, 0, success);
}

// The user is looked up again by its handle, as it may have gone since it asked; then no event is
// sent. The event carries 1 or 0 for the outcome and the request id.
void CControlWindowSystem::HandleFullScreenDone(ViewerRequest& request) {
  CheckStale(request);
  const bool success = request.status == VIEWER_REQUEST_OK;
  if (!success) ReportRequestError(request);
  if (CControlWindowUser* user = FindUser(request.caller, nullptr)) {
    const DWORD event = request.code == VIEWER_REQUEST_ENTER_FULL_SCREEN_DONE ? kEventEnterFullScreenDone
                                                                              : kEventLeaveFullScreenDone;
    user->OnViewerEvent(event, success ? 1 : 0, static_cast<uintptr_t>(request.id));
  }
  // The host is notified, but m_Generation stays as it is, so requests already queued remain
  // valid.
  if (success) GetHost().PostNewGeneration();
}

void CControlWindowSystem::HandleResetDisplayMode(ViewerRequest& request) {
  {
    CriticalSectionLock lock(m_StateLock);
    // A request from an earlier generation is dropped without an error or an answer.
    if (request.generation != m_Generation) return;
  }
  if (request.caller && IsCurrentUser(request.caller)) SetDisplayMode(0);
}

// On refusal *window is left untouched, so callers must test the result. Null is tested apart
// because IsCurrentUser accepts it.
bool CControlWindowSystem::GetFullScreenWindow(HWND* window, const void* caller) {
  if (!caller || !IsCurrentUser(caller)) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
    return false;
  }
  *window = m_FullScreen->GetWindowHandle();
  return true;
}
