// The records of the viewer's request queue: what a user (or the provider)
// asked, stamped with its id and the generation it was asked in, and the
// window records of operations handed to the provider. The viewer window
// system owns them; the queue lock guards the lists they stand in.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/errors/ThreadErrorState.h"

// A create request's flag: the player takes the viewer over.
inline constexpr DWORD kTakeOverFlag = 0x2;
// The events that answer a window operation, to the user that asked.
inline constexpr DWORD kEventCreateDone = 1;
inline constexpr DWORD kEventResizeDone = 2;
inline constexpr DWORD kEventRecreated = 5;

enum ViewerRequestCode : int32_t {
  VIEWER_REQUEST_CREATE = 0,
  VIEWER_REQUEST_RESIZE = 1,
  VIEWER_REQUEST_CLOSE = 2,
  VIEWER_REQUEST_ENTER_FULL_SCREEN = 3,
  VIEWER_REQUEST_LEAVE_FULL_SCREEN_LATER = 4,
  VIEWER_REQUEST_LEAVE_FULL_SCREEN_NOW = 5,
  VIEWER_REQUEST_RESET_DISPLAY_MODE = 6,
  VIEWER_REQUEST_CREATE_DONE = 100,
  VIEWER_REQUEST_RESIZE_DONE = 101,
  VIEWER_REQUEST_ENTER_FULL_SCREEN_DONE = 103,
  VIEWER_REQUEST_LEAVE_FULL_SCREEN_DONE = 104,
  VIEWER_REQUEST_PROVIDER_EVENT = 200,
  VIEWER_REQUEST_FULL_SCREEN_EVENT = 201,
};

enum ViewerRequestStatus : int32_t {
  VIEWER_REQUEST_OK = 0,
  VIEWER_REQUEST_FAILED = 1,   // the saved error says why
  VIEWER_REQUEST_REFUSED = 2,  // stale or not allowed
};

// A create or resize handed to the provider.
struct ViewerWindowRecord {
  int32_t kind = 0;  // 0 create, 1 resize
  int32_t id = 0;
  int32_t generation = 0;
  const void* caller = nullptr;
  bool recreation = false;
  bool silent = false;
  bool dropped = false;
  // The provider answered it for another provider's handle: no completion
  // will ever carry it, so dropping it frees it.
  bool answered = false;
  INT requestedHeight = 0;
  INT nonContentHeight = 0;
  INT windowHeight = 0;
  DWORD flags = 0;
};

// What the provider is handed with a create or resize and gives back with
// its completion: a window operation of the system (kind 0, with its
// window record) or the control bar's own window (kind 1, by sequence).
struct ViewerBarRecord {
  int32_t kind = 0;
  int32_t sequence = 0;
  INT windowHeight = 0;
  ViewerWindowRecord* window = nullptr;  // not owned
};

struct ViewerRequest {
  int32_t code = 0;
  int32_t status = VIEWER_REQUEST_OK;
  int32_t generation = 0;
  int32_t id = 0;
  ThreadErrorState* savedError = nullptr;  // CopyThreadError's, or null
  const void* caller = nullptr;
  INT contentHeight = 0;  // create and resize
  DWORD flags = 0;        // create and enter full screen
  INT width = 0;          // enter full screen: the display mode
  INT height = 0;
  INT bitsPerPixel = 0;
  ViewerWindowRecord* window = nullptr;  // the completions
  // Provider and full-screen events: the code, its data and value. For
  // the repaint events the data is a rectangle, copied into `area` when
  // posted and handed on as a pointer to it.
  DWORD event = 0;
  uintptr_t eventData = 0;
  DWORD eventValue = 0;
  bool hasArea = false;
  RECT area{};
  int32_t counted = 0;
  bool skinChanged = false;

  ViewerRequest() = default;
  ViewerRequest(const ViewerRequest&) = delete;
  ViewerRequest& operator=(const ViewerRequest&) = delete;
  ~ViewerRequest() {
    delete window;
    if (savedError) FreeThreadErrorCopy(savedError);
  }
};

// The record of a create (kind 0) or resize (kind 1) of this request.
inline ViewerWindowRecord* NewWindowRecord(int32_t kind, const ViewerRequest& request) {
  auto* record = new ViewerWindowRecord;
  record->kind = kind;
  record->id = request.id;
  record->generation = request.generation;
  record->caller = request.caller;
  record->requestedHeight = request.contentHeight;
  return record;
}
