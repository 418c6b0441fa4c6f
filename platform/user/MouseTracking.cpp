#include "MouseTracking.h"

#include "twlwin/cursors.h"
#include "twlwin/errors.h"

namespace twl::user {
namespace {

constexpr DWORD kDefaultHoverTime = 400;

struct Tracking {
  uint32_t window = 0;
  DWORD flags = 0;
  uint64_t since = 0;
  DWORD hoverTime = kDefaultHoverTime;
};

Tracking& Tracked() {
  static auto* tracking = new Tracking;
  return *tracking;
}

void PostToTracked(UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindLocked(Tracked().window);
  ThreadQueue* queue = w ? QueueLocked(w->threadId) : nullptr;
  if (queue) PostLocked(*queue, MSG{HwndOf(Tracked().window), message, wParam, lParam, 0, {}}, false);
}

// The window a mouse event at `pointer` would go to, as InjectMouse finds
// it.
uint32_t TargetUnderPointerLocked(POINT pointer) {
  if (FindLocked(Model().capture)) return Model().capture;
  bool blocked = false;
  const uint32_t target = HitTestLocked(pointer, &blocked);
  return blocked ? 0 : target;
}

}  // namespace

void NoteMouseTargetLocked(uint32_t target, POINT screen) {
  Tracking& tracking = Tracked();
  if (!tracking.window) return;
  if (target != tracking.window) {
    if (tracking.flags & TME_LEAVE) PostToTracked(WM_MOUSELEAVE, 0, 0);
    tracking = Tracking{};
    return;
  }
  if ((tracking.flags & TME_HOVER) && NowLocked() - tracking.since >= tracking.hoverTime) {
    const Window* w = FindLocked(target);
    const RECT client = w ? ClientScreenRectLocked(*w) : RECT{};
    PostToTracked(WM_MOUSEHOVER, 0,
                  MAKELPARAM(static_cast<WORD>(screen.x - client.left), static_cast<WORD>(screen.y - client.top)));
    tracking.flags &= ~static_cast<DWORD>(TME_HOVER);
  }
}

void PointerTakenFromWindows() {
  Guard guard(Lock());
  NoteMouseTargetLocked(0, Model().cursor);
}

}  // namespace twl::user

using namespace twl::user;

TWLAPI BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Where the desktop has the pointer now, not the last point the model
  // saw: the move that made the window ask may be older than the pointer's
  // leave (one queued before a menu took the pointer elsewhere).
  POINT pointer{};
  GetCursorPos(&pointer);
  Guard guard(Lock());
  Tracking& tracking = Tracked();
  if (track->dwFlags & TME_CANCEL) {
    if (tracking.window == IdOf(track->hwndTrack)) tracking = Tracking{};
    return TRUE;
  }
  if (!FindLocked(IdOf(track->hwndTrack))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  tracking.window = IdOf(track->hwndTrack);
  tracking.flags = track->dwFlags & (TME_HOVER | TME_LEAVE);
  // The pointer may have left before the window asked, its move taken out
  // of the queue late: it hears of the leave at once, or never would.
  if (TargetUnderPointerLocked(pointer) != tracking.window) {
    NoteMouseTargetLocked(0, pointer);
    return TRUE;
  }
  tracking.since = NowLocked();
  tracking.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
  return TRUE;
}
