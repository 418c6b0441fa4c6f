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

}  // namespace twl::user

using namespace twl::user;

TWLAPI BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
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
  tracking.since = NowLocked();
  tracking.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
  return TRUE;
}
