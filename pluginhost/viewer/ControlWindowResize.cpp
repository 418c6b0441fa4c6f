// Resizing the viewer window: only its current user may, the window stays
// up meanwhile, and the provider's completion comes back as a resize done.
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerRequests.h"

bool CControlWindowSystem::PostResizeRequest(INT contentHeight, int32_t* id, const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_RESIZE;
  request->id = NextRequestId();
  request->caller = caller;
  request->contentHeight = contentHeight;
  if (id) *id = request->id;
  return PostRequest(request, false);
}

void CControlWindowSystem::HandleResize(ViewerRequest& request) {
  CheckStale(request);
  auto* record = new ViewerWindowRecord;
  record->kind = 1;
  record->id = request.id;
  record->generation = request.generation;
  record->caller = request.caller;
  record->recreation = request.skinChanged;
  record->requestedHeight = request.contentHeight;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else if (!request.caller || !IsCurrentUser(request.caller)) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
  } else {
    INT nonContent = 0;
    record->windowHeight = GetWindowHeightFor(request.contentHeight, &nonContent);
    record->nonContentHeight = nonContent;
    bool hasProvider = false;
    {
      CriticalSectionLock lock(m_StateLock);
      request.generation = record->generation = m_Generation;
      ++m_BusyCount;
      hasProvider = m_Provider != nullptr;
    }
    if (!hasProvider) {
      SetThreadError(THREAD_ERROR_GENERAL, 0,
                     LocalText("CControlWindowSystem.CantResizeNoProvider",
                               "Unable to resize viewer window - no viewer window provider.")
                         .c_str());
    } else {
      {
        CriticalSectionLock queue(m_QueueLock);
        m_PendingWindow = record;
        m_WindowRecords.push_back(record);
      }
      if (m_Controller.ResizeWindow(record->windowHeight, record)) return;
      CriticalSectionLock queue(m_QueueLock);
      m_PendingWindow = nullptr;
      std::erase(m_WindowRecords, record);
    }
    CriticalSectionLock lock(m_StateLock);
    --m_BusyCount;
  }
  PostCompletion(VIEWER_REQUEST_RESIZE_DONE, request, record, 0);
}
