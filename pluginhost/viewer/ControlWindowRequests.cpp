// The viewer's request queue: users ask from any thread, the main thread
// answers each request with an event to the user that asked.
#include <algorithm>
#include <vector>

#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/player/Player.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerRequests.h"

namespace {

constexpr DWORD kTakeOverFlag = 0x2;
constexpr DWORD kHandleAccessFlag = 0x1;
constexpr DWORD kEventCreateDone = 1;
constexpr DWORD kEventResizeDone = 2;
constexpr DWORD kEventRecreated = 5;

void FailAccessDenied() { SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr); }

}  // namespace

int32_t CControlWindowSystem::NextRequestId() {
  CriticalSectionLock lock(m_IdLock);
  m_RequestCounter = m_RequestCounter >= INT32_MAX ? 1 : m_RequestCounter + 1;
  return m_RequestCounter;
}

CControlWindowUser* CControlWindowSystem::FindUser(const void* handle, int* slot) {
  if (slot) *slot = -1;
  if (!handle) return nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    for (int index : {kModePlayers, kModeVisualizers}) {
      if (m_Users[index] && m_Users[index]->GetHandle() == handle) {
        if (slot) *slot = index;
        return m_Users[index];
      }
    }
  }
  if (CPlayer* player = GetPlayerSystem().FindPlayerByHandle(const_cast<void*>(handle))) {
    if (slot) *slot = kModePlayers;
    return player;
  }
  CVisualizerSystem& visualizers = GetVisualizerSystem();
  for (INT index = 0; index < visualizers.GetVisualizerCount(); ++index) {
    CVisualizer* visualizer = visualizers.GetVisualizer(index);
    if (visualizer && visualizer->GetHandle() == handle) {
      if (slot) *slot = kModeVisualizers;
      return visualizer;
    }
  }
  return nullptr;
}

int CControlWindowSystem::FindUserSlot(const void* handle) {
  int slot = -1;
  FindUser(handle, &slot);
  return slot;
}

bool CControlWindowSystem::PostRequest(ViewerRequest* request, bool internal) {
  const int slot = internal ? -1 : FindUserSlot(request->caller);
  {
    CriticalSectionLock state(m_StateLock);
    if (!internal && (slot < 0 || !m_UserEnabled[slot])) {
      delete request;
      FailAccessDenied();
      return false;
    }
    if (request->generation == 0) request->generation = m_Generation;
    CriticalSectionLock queue(m_QueueLock);
    m_Requests.push_back(request);
  }
  if (HWND window = m_MessageWindow.GetWindowHandle()) PostMessageA(window, kProcessRequestsMessage, 0, 0);
  return true;
}

bool CControlWindowSystem::PostCreateRequest(INT contentHeight, DWORD flags, int32_t* id, const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_CREATE;
  request->id = NextRequestId();
  request->caller = caller;
  request->contentHeight = contentHeight;
  request->flags = flags;
  if (id) *id = request->id;
  return PostRequest(request, false);
}

bool CControlWindowSystem::PostCloseRequest(const void* caller) {
  auto* request = new ViewerRequest;
  request->code = VIEWER_REQUEST_CLOSE;
  request->caller = caller;
  return PostRequest(request, false);
}

void CControlWindowSystem::ProcessRequests() {
  for (;;) {
    ViewerRequest* request = nullptr;
    {
      CriticalSectionLock queue(m_QueueLock);
      if (m_Requests.empty()) return;
      request = m_Requests.front();
      m_Requests.erase(m_Requests.begin());
    }
    HandleRequest(*request);
    delete request;
  }
}

// The slot of each caller is looked up outside the queue lock: finding a
// user takes the state lock, which is never taken inside the queue lock.
void CControlWindowSystem::ProcessRequestsOf(int slot) {
  for (;;) {
    std::vector<const ViewerRequest*> queued;
    {
      CriticalSectionLock queue(m_QueueLock);
      queued.assign(m_Requests.begin(), m_Requests.end());
    }
    const ViewerRequest* chosen = nullptr;
    for (const ViewerRequest* request : queued) {
      if (FindUserSlot(request->caller) != slot) continue;
      chosen = request;
      break;
    }
    if (!chosen) return;
    ViewerRequest* request = nullptr;
    {
      CriticalSectionLock queue(m_QueueLock);
      // Only this thread takes requests out, so the chosen one is still
      // queued.
      auto at = std::find(m_Requests.begin(), m_Requests.end(), chosen);
      if (at == m_Requests.end()) return;
      request = *at;
      m_Requests.erase(at);
    }
    HandleRequest(*request);
    delete request;
  }
}

// A record whose completion is queued belongs to that completion, which
// frees it; the others are freed here.
void CControlWindowSystem::FreeQueuedRequests() {
  std::vector<ViewerRequest*> requests;
  std::vector<ViewerWindowRecord*> records;
  {
    CriticalSectionLock queue(m_QueueLock);
    requests.swap(m_Requests);
    records.swap(m_WindowRecords);
    m_PendingWindow = nullptr;
  }
  for (ViewerRequest* request : requests) std::erase(records, request->window);
  for (ViewerRequest* request : requests) delete request;
  for (ViewerWindowRecord* record : records) delete record;
}

void CControlWindowSystem::OnProviderRequestDone(bool success, void* record, const void* provider) {
  ViewerWindowRecord* window = nullptr;
  if (!m_Controller.OnRequestDone(success, record, &window)) return;
  {
    CriticalSectionLock lock(m_StateLock);
    // A completion of another provider is not the user's news; its record
    // stays listed until it is dropped or the system exits.
    if (!provider || !m_Provider || m_Provider->GetHandle() != provider) return;
  }
  auto* done = new ViewerRequest;
  done->code = window->kind == 0 ? VIEWER_REQUEST_CREATE_DONE : VIEWER_REQUEST_RESIZE_DONE;
  done->status = success ? VIEWER_REQUEST_OK : VIEWER_REQUEST_FAILED;
  if (!success) done->savedError = CopyThreadError();
  done->id = window->id;
  done->generation = window->generation;
  done->caller = window->caller;
  done->window = window;
  done->counted = 1;
  PostRequest(done, true);
}

void CControlWindowSystem::HandleRequest(ViewerRequest& request) {
  switch (request.code) {
    case VIEWER_REQUEST_CREATE: HandleCreate(request); break;
    case VIEWER_REQUEST_CREATE_DONE:
    case VIEWER_REQUEST_RESIZE_DONE: HandleWindowDone(request); break;
    case VIEWER_REQUEST_RESIZE: HandleResize(request); break;
    case VIEWER_REQUEST_CLOSE: HandleClose(request); break;
    default: break;  // freed unhandled
  }
}

void CControlWindowSystem::CheckStale(ViewerRequest& request) {
  CriticalSectionLock lock(m_StateLock);
  if (request.status == VIEWER_REQUEST_OK && request.generation != m_Generation)
    request.status = VIEWER_REQUEST_REFUSED;
}

void CControlWindowSystem::ReportRequestError(ViewerRequest& request) {
  if (request.status == VIEWER_REQUEST_FAILED && request.savedError) {
    SetThreadError(request.savedError->type, request.savedError->code, request.savedError->text);
    FreeThreadErrorCopy(request.savedError);
    request.savedError = nullptr;
    return;
  }
  FailAccessDenied();
}

// The completion carries the thread error of a failure to the main thread's
// handler, which tells the user.
void CControlWindowSystem::PostCompletion(int32_t code, ViewerRequest& from, ViewerWindowRecord* window,
                                          int32_t counted) {
  auto* done = new ViewerRequest;
  done->code = code;
  done->status = VIEWER_REQUEST_FAILED;
  done->savedError = CopyThreadError();
  done->id = from.id;
  done->generation = from.generation;
  done->caller = from.caller;
  done->window = window;
  done->counted = counted;
  PostRequest(done, true);
}

void CControlWindowSystem::HandleCreate(ViewerRequest& request) {
  auto* record = new ViewerWindowRecord;
  record->kind = 0;
  record->id = request.id;
  record->generation = request.generation;
  record->caller = request.caller;
  record->requestedHeight = request.contentHeight;
  record->flags = request.flags;
  bool tookOver = false;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else {
    bool allowed = IsCurrentUser(request.caller) && request.caller;
    bool stale = false;
    {
      CriticalSectionLock lock(m_StateLock);
      stale = request.generation != m_Generation;
    }
    if (!allowed && (request.flags & kTakeOverFlag) && GetMode() != kModeSuspended && GetPlayerModeOverride() &&
        IsUserOfSlot(request.caller, kModePlayers) && request.caller)
      allowed = tookOver = BeginPlayerTakeOver(true, false);
    if (!allowed || (stale && !tookOver)) {
      FailAccessDenied();
    } else {
      INT nonContent = 0;
      const INT windowHeight = GetWindowHeightFor(request.contentHeight, &nonContent);
      record->windowHeight = windowHeight;
      record->nonContentHeight = nonContent;
      CControlWindowProvider* provider = nullptr;
      {
        CriticalSectionLock lock(m_StateLock);
        request.generation = record->generation = m_Generation;
        ++m_BusyCount;
        provider = m_Provider;
      }
      CloseViewerWindow();
      if (!provider) {
        SetThreadError(THREAD_ERROR_GENERAL, 0,
                       LocalText("CControlWindowSystem.CantCreateNoProvider",
                                 "Unable to create viewer window - no viewer window provider.")
                           .c_str());
      } else {
        {
          CriticalSectionLock queue(m_QueueLock);
          m_PendingWindow = record;
          m_WindowRecords.push_back(record);
        }
        if (m_Controller.CreateWindow(windowHeight, request.flags & ~kTakeOverFlag, record)) return;
        CriticalSectionLock queue(m_QueueLock);
        m_PendingWindow = nullptr;
        m_WindowRecords.pop_back();
      }
      CriticalSectionLock lock(m_StateLock);
      --m_BusyCount;
    }
  }
  if (tookOver) {
    ThreadErrorState* saved = CopyThreadError();
    EndPlayerTakeOver(false, true);
    SetThreadError(saved->type, saved->code, saved->text);
    FreeThreadErrorCopy(saved);
  }
  PostCompletion(VIEWER_REQUEST_CREATE_DONE, request, record, 0);
}

// A create (100) or resize (101) the provider reported done, or that failed
// on the way to it.
void CControlWindowSystem::HandleWindowDone(ViewerRequest& request) {
  CheckStale(request);
  ViewerWindowRecord* record = request.window;
  {
    CriticalSectionLock queue(m_QueueLock);
    std::erase(m_WindowRecords, record);
    if (m_PendingWindow == record) m_PendingWindow = nullptr;
  }
  if (!record || record->dropped) return;
  const bool create = request.code == VIEWER_REQUEST_CREATE_DONE;
  const bool success = request.status == VIEWER_REQUEST_OK;
  {
    CriticalSectionLock lock(m_StateLock);
    m_BusyCount -= request.counted;
    if (success) {
      m_RequestedHeight = record->requestedHeight;
      m_WindowHeight = record->windowHeight;
      m_NonContentHeight = record->nonContentHeight;
      m_ContentHeight = record->windowHeight - record->nonContentHeight;
      if (create) {
        m_HandleAccess = (record->flags & kHandleAccessFlag) != 0;
        m_Shown = true;
      }
    }
  }
  // A window without background still shows; users then paint their own.
  if (success && CreateBackgroundSurface()) PaintBackgroundSurface();
  if (success && !create && record->recreation) NotifyProviderLayout();
  if (!success) ReportRequestError(request);
  CControlWindowUser* user = FindUser(request.caller, nullptr);
  if (!user) return;
  ThreadErrorState* saved = success ? nullptr : CopyThreadError();
  const auto tell = [&](DWORD event, uintptr_t data) {
    if (saved) SetThreadError(saved->type, saved->code, saved->text);
    user->OnViewerEvent(event, success ? 1 : 0, data);
  };
  if (record->recreation) tell(kEventRecreated, 0);
  if (!record->silent) tell(create ? kEventCreateDone : kEventResizeDone, static_cast<uintptr_t>(request.id));
  if (saved) FreeThreadErrorCopy(saved);
  if (success && create) GetControlWindowHost().PostNewGeneration();
}

void CControlWindowSystem::HandleClose(ViewerRequest& request) {
  CheckStale(request);
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else if (!request.caller || !IsCurrentUser(request.caller)) {
    FailAccessDenied();
  } else {
    CControlWindowProvider* provider = nullptr;
    bool shown = false;
    {
      CriticalSectionLock lock(m_StateLock);
      shown = m_Shown;
      provider = m_Provider;
    }
    if (shown) {
      {
        CriticalSectionLock queue(m_QueueLock);
        m_PendingWindow = nullptr;
      }
      if (provider) m_Controller.CloseWindow();
    }
    ForgetWindow();
  }
  if (request.caller && IsCurrentUser(request.caller) && !m_FullScreen->IsActive()) EndPlayerTakeOver(true, true);
  GetControlWindowHost().PostNewGeneration();
}
