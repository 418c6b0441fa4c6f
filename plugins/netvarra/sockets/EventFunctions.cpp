/*
 * Wraps Win32 event calls so that a failed creation or wait is thrown as a CError, while a
 * time-out comes back as an ordinary result.
 */
#include "plugins/netvarra/sockets/EventFunctions.h"

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

[[noreturn]] void ThrowWaitFailed() {
  ThrowError<CError>(LocalText("WaitForObjectFailed.Caption", "Windows error"),
                     LocalText("WaitForObjectFailed.Text", "Wait function failed."));
}

}  // namespace

HANDLE CreateManualResetEvent() {
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event)
    ThrowError<CError>(LocalText("CreateEventFailed.Caption", "Event error"),
                       LocalText("CreateEventFailed.Text", "Unable to create event object"));
  return event;
}

int WaitForEvents(const HANDLE* handles, DWORD count, bool waitForAll, DWORD timeoutMs) {
  const DWORD result = WaitForMultipleObjects(count, handles, waitForAll ? TRUE : FALSE, timeoutMs);
  if (result == WAIT_TIMEOUT) return -1;
  if (result == WAIT_FAILED) ThrowWaitFailed();
  // An abandoned mutex counts as signalled: with four handles, WAIT_ABANDONED_0 + 2 gives index 2.
  // When waiting for all, the index tells only that every handle was signalled.
  if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count) return static_cast<int>(result - WAIT_ABANDONED_0);
  return static_cast<int>(result - WAIT_OBJECT_0);
}

// A time-out of 0 polls without blocking.
bool IsEventSignalled(HANDLE handle, DWORD timeoutMs) {
  const DWORD result = WaitForSingleObject(handle, timeoutMs);
  if (result == WAIT_FAILED) ThrowWaitFailed();
  return result != WAIT_TIMEOUT;
}

void CloseEvent(HANDLE handle) { CloseHandle(handle); }

// Takes the addresses of the handles so that it can null the caller's variables; a second call
// then does nothing.
void CloseEvents(std::initializer_list<HANDLE*> events) {
  for (HANDLE* event : events) {
    if (*event) CloseEvent(*event);
    *event = nullptr;
  }
}

void ResetEventHandle(HANDLE handle) { ResetEvent(handle); }
