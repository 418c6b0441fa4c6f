// Resizing the viewer window: only its current user may, the window stays
// up meanwhile, and the provider's completion comes back as a resize done.
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerRequests.h"

// Queues a resize from any thread and carries it out on the main thread, where either the
// provider's completion or a failed one posted here ends in HandleWindowDone.
bool CControlWindowSystem::PostResizeRequest(INT contentHeight, int32_t* id, const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_RESIZE;
  request->id = NextRequestId();
  request->caller = caller;
  request->contentHeight = contentHeight;
  // Copied out before posting, since PostRequest deletes a refused request and the main thread may
  // free an accepted one at once.
  if (id) *id = request->id;
  return PostRequest(request, false);
}

void CControlWindowSystem::HandleResize(ViewerRequest& request) {
  CheckStale(request);
  ViewerWindowRecord* record = NewWindowRecord(1, request);
  record->recreation = request.skinChanged;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else if (!request.caller || !IsCurrentUser(request.caller)) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
  } else {
    StartWindowOperation(request, record);
    if (HandToProvider(record, 0, "CControlWindowSystem.CantResizeNoProvider",
                       "Unable to resize viewer window - no viewer window provider."))
      return;
    CriticalSectionLock lock(m_StateLock);
    --m_BusyCount;
  }
  // The count is 0 because a started operation has already given its own back above;
  // PostCompletion also copies the thread error set on the failing path.
  PostCompletion(VIEWER_REQUEST_RESIZE_DONE, request, record, 0, false);
}
