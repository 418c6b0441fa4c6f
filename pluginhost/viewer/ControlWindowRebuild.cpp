// Window operations that end without their user's asking: the window made
// anew for a new skin, and the operations of a user that is disabled while
// they are out at the provider.
#include <algorithm>

#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ControlWindowUser.h"
#include "pluginhost/viewer/ViewerRequests.h"

namespace {

// Rebuilds the viewer window after a skin change and cancels the operations of one user, both by
// way of window records, each standing for a create or resize handed to the provider. A rebuild
// marks a request still queued, re-issues the pending operation under its old id, or starts a
// silent resize; an accepted operation ends in HandleWindowDone. A dropped record that is not yet
// answered is kept, since its completion will still name it. Where both locks are held,
// m_StateLock is taken before m_QueueLock.
DWORD DoneEventOf(const ViewerWindowRecord& record) {
  return record.kind == 0 ? kEventCreateDone : kEventResizeDone;
}

// The newest request the skin change can leave to run with the new skin.
ViewerRequest* NewestWindowRequest(const std::vector<ViewerRequest*>& requests, int32_t generation) {
  for (auto at = requests.rbegin(); at != requests.rend(); ++at) {
    ViewerRequest* request = *at;
    const bool windowRequest = request->code == VIEWER_REQUEST_CREATE || request->code == VIEWER_REQUEST_RESIZE ||
                               request->code == VIEWER_REQUEST_CLOSE;
    if (windowRequest && request->status == VIEWER_REQUEST_OK && request->generation == generation) return request;
  }
  return nullptr;
}

// The newest successful completion of this generation still queued.
ViewerRequest* NewestQueuedCompletion(const std::vector<ViewerRequest*>& requests, int32_t generation,
                                      bool createsOnly) {
  for (auto at = requests.rbegin(); at != requests.rend(); ++at) {
    ViewerRequest* request = *at;
    const bool completion = request->code == VIEWER_REQUEST_CREATE_DONE ||
                            (!createsOnly && request->code == VIEWER_REQUEST_RESIZE_DONE);
    // The window is checked here because RebuildAfterSkinChange reads its height without a check
    // of its own.
    if (completion && request->status == VIEWER_REQUEST_OK && request->generation == generation && request->window)
      return request;
  }
  return nullptr;
}

}  // namespace

// Needs both locks held, as it changes the record lists and the busy count. A recreation still
// owed by the replaced record moves to the new one, so kEventRecreated goes out once, with the
// newer completion.
void CControlWindowSystem::SetPendingWindow(ViewerWindowRecord* record) {
  ViewerWindowRecord* previous = m_PendingWindow;
  if (record && previous && previous != record && previous->generation == record->generation &&
      previous->recreation) {
    record->recreation = true;
    previous->recreation = false;
    if (previous->silent && !previous->dropped) {
      // Nobody waits for it: the new operation stands in for it at once.
      DropWindowRecord(previous);
      --m_BusyCount;
    }
  }
  m_PendingWindow = record;
}

// Needs the queue lock. An answered record has no completion left to free it and is deleted here,
// so callers copy what they need first; any other waits in m_DroppedRecords until its completion
// takes it out.
void CControlWindowSystem::DropWindowRecord(ViewerWindowRecord* record) {
  record->dropped = true;
  std::erase(m_WindowRecords, record);
  if (m_PendingWindow == record) m_PendingWindow = nullptr;
  if (record->answered) {
    delete record;
    return;
  }
  m_DroppedRecords.push_back(record);
}

// Ends the listed operations of the slot's user with failed events. They are sent from copies
// after the queue lock is released, since dropping can delete a record and the handlers run
// foreign code.
void CControlWindowSystem::DropWindowRecordsOf(int slot) {
  const void* handle = nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    if (m_Users[slot]) handle = m_Users[slot]->GetHandle();
  }
  if (!handle) return;
  struct Answer {
    DWORD event;
    bool recreation;
    bool silent;
  };
  std::vector<Answer> answers;
  {
    CriticalSectionLock queue(m_QueueLock);
    // A copy, because DropWindowRecord erases from m_WindowRecords during this walk, which goes
    // from newest to oldest.
    const std::vector<ViewerWindowRecord*> listed = m_WindowRecords;
    for (auto at = listed.rbegin(); at != listed.rend(); ++at) {
      ViewerWindowRecord* record = *at;
      if (record->caller != handle) continue;
      answers.push_back(Answer{DoneEventOf(*record), record->recreation, record->silent});
      DropWindowRecord(record);
    }
  }
  CControlWindowUser* user = GetUser(slot);
  for (const Answer& answer : answers) {
    // A plain operation gets its done event, a silent recreation only kEventRecreated, any other
    // recreation both. The error is set anew for each event, as the first handler may change it.
    if (user && answer.recreation) {
      SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
      user->OnViewerEvent(kEventRecreated, 0, 0);
    }
    if (user && !(answer.recreation && answer.silent)) {
      SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, nullptr);
      user->OnViewerEvent(answer.event, 0, 0);
    }
    CriticalSectionLock lock(m_StateLock);
    // HandleWindowDone returns before its subtraction when a record is dropped, so the operation's
    // count is given back here, even if no user is left to tell.
    --m_BusyCount;
  }
}

void CControlWindowSystem::RebuildAfterSkinChange() {
  bool rebuild = false;
  INT height = 0;
  ViewerWindowRecord pending;  // a copy: the record itself is dropped
  bool reissuePending = false;
  int32_t generation = 0;
  const void* currentUser = nullptr;
  {
    CriticalSectionLock state(m_StateLock);
    CriticalSectionLock queue(m_QueueLock);
    generation = m_Generation;
    if (m_Users[m_Mode]) currentUser = m_Users[m_Mode]->GetHandle();
    const bool pendingCreate = m_PendingWindow && m_PendingWindow->kind == 0 &&
                               m_PendingWindow->generation == generation && !m_PendingWindow->dropped;
    const bool createQueued = NewestQueuedCompletion(m_Requests, generation, true) != nullptr;
    // A create whose completion is still queued counts as a window too, because m_Shown is set
    // only once HandleWindowDone has run.
    if (m_Shown || pendingCreate || createQueued) {
      if (ViewerRequest* waiting = NewestWindowRequest(m_Requests, generation)) {
        // It runs with the new skin anyway.
        waiting->skinChanged = true;
      } else {
        rebuild = true;
        height = m_RequestedHeight;
        // HandleWindowDone has yet to store the height of a queued completion. With 200 in
        // m_RequestedHeight and a finished resize to 300 in the queue, the rebuild asks for 300.
        if (ViewerRequest* done = NewestQueuedCompletion(m_Requests, generation, false))
          height = done->window->requestedHeight;
        if (m_PendingWindow && m_PendingWindow->generation == generation && !m_PendingWindow->dropped) {
          pending = *m_PendingWindow;
          reissuePending = true;
          // Its completion, should it still come, is no news any more.
          DropWindowRecord(m_PendingWindow);
        }
      }
    }
  }
  if (!rebuild) return;
  bool issued = false;
  if (reissuePending) {
    // The re-issue takes over the count of the operation it replaces.
    issued = pending.kind == 0 ? ReissueCreate(pending.requestedHeight, pending.flags, pending.id, pending.generation,
                                               pending.caller, true, false)
                               : ReissueResize(pending.requestedHeight, pending.id, pending.generation,
                                               pending.caller, true, false);
  } else {
    const int32_t id = NextRequestId();
    {
      CriticalSectionLock lock(m_StateLock);
      // Counted before the provider is asked, because its completion carries a count of 1 that
      // HandleWindowDone subtracts.
      ++m_BusyCount;
    }
    issued = ReissueResize(height, id, generation, currentUser, true, true);
  }
  if (issued) return;
  // Closing the window and ending the takeover may overwrite the error of the failed re-issue, so
  // it is kept and set again before each event.
  ThreadErrorState* saved = CopyThreadError();
  CloseViewerWindow();
  if (!m_FullScreen->IsActive()) EndPlayerTakeOver(true, true);
  m_Controller.OnWindowReady(false);
  const auto restore = [saved] { SetThreadError(saved->type, saved->code, saved->text); };
  if (CControlWindowUser* user = GetCurrentUser()) {
    restore();
    user->OnViewerEvent(kEventRecreated, 0, 0);
  }
  {
    CriticalSectionLock lock(m_StateLock);
    // One count covers both paths: taken over from the dropped record, or added above for the
    // silent resize.
    --m_BusyCount;
  }
  if (reissuePending) {
    if (CControlWindowUser* user = FindUser(pending.caller, nullptr)) {
      restore();
      user->OnViewerEvent(DoneEventOf(pending), 0, static_cast<uintptr_t>(pending.id));
    }
  }
  FreeThreadErrorCopy(saved);
}

namespace {

ViewerWindowRecord* NewReissueRecord(int32_t kind, INT requestedHeight, int32_t id, int32_t generation,
                                     const void* caller, bool recreation, bool silent) {
  auto* record = new ViewerWindowRecord;
  record->kind = kind;
  record->id = id;
  record->generation = generation;
  record->caller = caller;
  record->recreation = recreation;
  record->silent = silent;
  record->requestedHeight = requestedHeight;
  return record;
}

}  // namespace

bool CControlWindowSystem::ReissueCreate(INT requestedHeight, DWORD flags, int32_t id, int32_t generation,
                                         const void* caller, bool recreation, bool silent) {
  ViewerWindowRecord* record = NewReissueRecord(0, requestedHeight, id, generation, caller, recreation, silent);
  record->flags = flags;
  // The record keeps its flags whole for a later rebuild; the provider gets them without
  // kTakeOverFlag, as in HandleCreate.
  return Reissue(record, flags & ~kTakeOverFlag);
}

bool CControlWindowSystem::ReissueResize(INT requestedHeight, int32_t id, int32_t generation, const void* caller,
                                         bool recreation, bool silent) {
  return Reissue(NewReissueRecord(1, requestedHeight, id, generation, caller, recreation, silent), 0);
}

// Takes ownership of the record. Both heights are worked out afresh from the requested one, since
// HandleWindowDone later stores their difference as the content height.
bool CControlWindowSystem::Reissue(ViewerWindowRecord* record, DWORD flags) {
  INT nonContent = 0;
  record->windowHeight = GetWindowHeightFor(record->requestedHeight, &nonContent);
  record->nonContentHeight = nonContent;
  const bool create = record->kind == 0;
  if (HandToProvider(record, flags,
                     create ? "CControlWindowSystem.CantShowNoProvider" : "CControlWindowSystem.CantResizeNoProvider",
                     create ? "Unable to show viewer window - no viewer window provider."
                            : "Unable to resize viewer window - no viewer window provider."))
    return true;
  // HandToProvider leaves a refused record out of m_WindowRecords, so deleting it leaves no stale
  // entry there.
  delete record;
  return false;
}
