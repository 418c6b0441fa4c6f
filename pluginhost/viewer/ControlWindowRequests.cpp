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

constexpr DWORD kHandleAccessFlag = 0x1;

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
  if (m_Players) {
    if (CPlayer* player = m_Players->FindPlayerByHandle(const_cast<void*>(handle))) {
      if (slot) *slot = kModePlayers;
      return player;
    }
  }
  if (!m_Visualizers) return nullptr;
  for (INT index = 0; index < m_Visualizers->GetVisualizerCount(); ++index) {
    CVisualizer* visualizer = m_Visualizers->GetVisualizer(index);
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

bool CControlWindowSystem::HasQueuedRequests() {
  CriticalSectionLock queue(m_QueueLock);
  return !m_Requests.empty();
}

bool CControlWindowSystem::HasQueuedUserRequests() {
  CriticalSectionLock queue(m_QueueLock);
  return std::any_of(m_Requests.begin(), m_Requests.end(),
                     [](const ViewerRequest* request) { return request->code < VIEWER_REQUEST_CREATE_DONE; });
}

bool CControlWindowSystem::HasWindowOperationsOut() {
  CriticalSectionLock queue(m_QueueLock);
  return !m_WindowRecords.empty() || !m_DroppedRecords.empty();
}

// The slot of each caller is looked up outside the queue lock: finding a
// user takes the state lock, which is never taken inside the queue lock.
// Events of the provider and the full-screen window go to whoever holds
// the viewer, so they count as the current mode's.
void CControlWindowSystem::ProcessRequestsOf(int slot) {
  for (;;) {
    std::vector<const ViewerRequest*> queued;
    {
      CriticalSectionLock queue(m_QueueLock);
      queued.assign(m_Requests.begin(), m_Requests.end());
    }
    const ViewerRequest* chosen = nullptr;
    const bool currentMode = slot == GetMode();
    for (const ViewerRequest* request : queued) {
      const bool event =
          request->code == VIEWER_REQUEST_PROVIDER_EVENT || request->code == VIEWER_REQUEST_FULL_SCREEN_EVENT;
      if (event ? !currentMode : FindUserSlot(request->caller) != slot) continue;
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
    records.insert(records.end(), m_DroppedRecords.begin(), m_DroppedRecords.end());
    m_DroppedRecords.clear();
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
    if (!provider || !m_Provider || m_Provider->GetHandle() != provider) {
      CriticalSectionLock queue(m_QueueLock);
      window->answered = true;
      if (std::erase(m_DroppedRecords, window) > 0) delete window;
      return;
    }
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
    case VIEWER_REQUEST_ENTER_FULL_SCREEN: HandleEnterFullScreen(request); break;
    case VIEWER_REQUEST_LEAVE_FULL_SCREEN_LATER:
    case VIEWER_REQUEST_LEAVE_FULL_SCREEN_NOW: HandleLeaveFullScreen(request); break;
    case VIEWER_REQUEST_RESET_DISPLAY_MODE: HandleResetDisplayMode(request); break;
    case VIEWER_REQUEST_ENTER_FULL_SCREEN_DONE:
    case VIEWER_REQUEST_LEAVE_FULL_SCREEN_DONE: HandleFullScreenDone(request); break;
    case VIEWER_REQUEST_PROVIDER_EVENT: HandleProviderEvent(request); break;
    case VIEWER_REQUEST_FULL_SCREEN_EVENT: HandleFullScreenEvent(request); break;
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
                                          int32_t counted, bool success) {
  auto* done = new ViewerRequest;
  done->code = code;
  done->status = success ? VIEWER_REQUEST_OK : VIEWER_REQUEST_FAILED;
  if (!success) done->savedError = CopyThreadError();
  done->id = from.id;
  done->generation = from.generation;
  done->caller = from.caller;
  done->window = window;
  done->counted = counted;
  PostRequest(done, true);
}

// Step 3 of a create or an enter full screen: the current user may, and a
// player may take the viewer over where the request allows it.
bool CControlWindowSystem::MayUseViewer(const ViewerRequest& request, bool* tookOver) {
  *tookOver = false;
  if (!request.caller) return false;
  if (IsCurrentUser(request.caller)) return true;
  if (!(request.flags & kTakeOverFlag) || GetMode() == kModeSuspended || !GetPlayerModeOverride() ||
      !IsUserOfSlot(request.caller, kModePlayers))
    return false;
  return *tookOver = BeginPlayerTakeOver(true, false);
}

// A takeover made for a request that failed is undone; the failure's
// thread error survives the mode change.
void CControlWindowSystem::UndoTakeOver() {
  ThreadErrorState* saved = CopyThreadError();
  EndPlayerTakeOver(false, true);
  SetThreadError(saved->type, saved->code, saved->text);
  FreeThreadErrorCopy(saved);
}

void CControlWindowSystem::HandleCreate(ViewerRequest& request) {
  ViewerWindowRecord* record = NewWindowRecord(0, request);
  record->flags = request.flags;
  bool tookOver = false;
  if (request.status != VIEWER_REQUEST_OK) {
    ReportRequestError(request);
  } else {
    bool stale = false;
    {
      CriticalSectionLock lock(m_StateLock);
      stale = request.generation != m_Generation;
    }
    const bool allowed = MayUseViewer(request, &tookOver);
    if (!allowed || (stale && !tookOver)) {
      FailAccessDenied();
    } else {
      StartWindowOperation(request, record);
      CloseViewerWindow();
      if (HandToProvider(record, request.flags & ~kTakeOverFlag, "CControlWindowSystem.CantCreateNoProvider",
                         "Unable to create viewer window - no viewer window provider."))
        return;
      CriticalSectionLock lock(m_StateLock);
      --m_BusyCount;
    }
  }
  if (tookOver) UndoTakeOver();
  PostCompletion(VIEWER_REQUEST_CREATE_DONE, request, record, 0, false);
}

// The heights of the window asked for, the current generation on the
// request and its record, and one more operation under way.
void CControlWindowSystem::StartWindowOperation(ViewerRequest& request, ViewerWindowRecord* record) {
  INT nonContent = 0;
  record->windowHeight = GetWindowHeightFor(request.contentHeight, &nonContent);
  record->nonContentHeight = nonContent;
  CriticalSectionLock lock(m_StateLock);
  request.generation = record->generation = m_Generation;
  ++m_BusyCount;
}

// The provider's part of a create (record kind 0) or resize (kind 1),
// through the bar; false with the thread error set without provider or
// when it refuses. Accepted, the record is listed until its completion.
bool CControlWindowSystem::HandToProvider(ViewerWindowRecord* record, DWORD flags, const char* noProviderKey,
                                          const char* noProviderText) {
  bool hasProvider = false;
  {
    CriticalSectionLock lock(m_StateLock);
    hasProvider = m_Provider != nullptr;
  }
  if (!hasProvider) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(noProviderKey, noProviderText).c_str());
    return false;
  }
  {
    CriticalSectionLock state(m_StateLock);
    CriticalSectionLock queue(m_QueueLock);
    SetPendingWindow(record);
    m_WindowRecords.push_back(record);
  }
  const bool accepted = record->kind == 0 ? m_Controller.CreateWindow(record->windowHeight, flags, record)
                                          : m_Controller.ResizeWindow(record->windowHeight, record);
  if (accepted) return true;
  CriticalSectionLock state(m_StateLock);
  CriticalSectionLock queue(m_QueueLock);
  SetPendingWindow(nullptr);
  std::erase(m_WindowRecords, record);
  return false;
}

// A create (100) or resize (101) the provider reported done, or that failed
// on the way to it.
void CControlWindowSystem::HandleWindowDone(ViewerRequest& request) {
  // The provider made its window, whether or not anyone still wants it.
  const bool made = request.status == VIEWER_REQUEST_OK;
  CheckStale(request);
  ViewerWindowRecord* record = request.window;
  {
    CriticalSectionLock queue(m_QueueLock);
    std::erase(m_WindowRecords, record);
    std::erase(m_DroppedRecords, record);
    if (m_PendingWindow == record) m_PendingWindow = nullptr;
  }
  const bool create = request.code == VIEWER_REQUEST_CREATE_DONE;
  const bool success = request.status == VIEWER_REQUEST_OK;
  if (made && (!record || record->dropped || !success)) CloseUnclaimedWindow();
  if (!record || record->dropped) return;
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
    m_Controller.OnWindowReady(success);
    if (saved) SetThreadError(saved->type, saved->code, saved->text);
    user->OnViewerEvent(event, success ? 1 : 0, data);
  };
  if (record->recreation) tell(kEventRecreated, 0);
  if (!record->silent) tell(create ? kEventCreateDone : kEventResizeDone, static_cast<uintptr_t>(request.id));
  if (saved) FreeThreadErrorCopy(saved);
  if (success && create) GetHost().PostNewGeneration();
}

// A window made for a request nobody takes any more goes at once, unless
// the provider's one window is wanted again meanwhile: shown, or asked for
// by a create or resize still out at the provider.
void CControlWindowSystem::CloseUnclaimedWindow() {
  {
    CriticalSectionLock state(m_StateLock);
    if (m_Shown) return;
    CriticalSectionLock queue(m_QueueLock);
    if (!m_WindowRecords.empty()) return;
  }
  m_Controller.CloseUnclaimedWindow();
}

void CControlWindowSystem::HandleClose(ViewerRequest& request) {
  CheckStale(request);
  bool success = false;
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
        CriticalSectionLock state(m_StateLock);
        CriticalSectionLock queue(m_QueueLock);
        SetPendingWindow(nullptr);
      }
      if (provider) m_Controller.CloseWindow();
    }
    ForgetWindow();
    success = true;
  }
  // A close that waited through a skin change ends that change's rebuild.
  if (request.skinChanged) {
    m_Controller.OnWindowReady(success);
    if (CControlWindowUser* user = FindUser(request.caller, nullptr)) user->OnViewerEvent(kEventRecreated, success, 0);
  }
  if (request.caller && IsCurrentUser(request.caller) && !m_FullScreen->IsActive()) EndPlayerTakeOver(true, true);
  GetHost().PostNewGeneration();
}
