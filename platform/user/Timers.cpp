// Timers: kept per thread and turned into WM_TIMER when the thread looks
// for messages and nothing else waits. Expirations missed while the thread
// was busy collapse into one message. A timer may come a little late so
// that it shares its thread's wake-up with another timer.
#include <algorithm>

#include "WindowManager.h"
#include "twlwin/errors.h"

namespace twl::user {

namespace {

// How late a timer of `interval` may come to share a wake-up: a quarter of
// its interval, at most 50 ms. A wake-up of a sleeping thread costs far
// more than the little work most timers do, and timers that each keep a
// phase of their own (a 300 ms one beside a 50 ms tick) would wake it for
// each. A timer keeps its phase all the same (each interval is counted
// from the end of the last, not from when it came), and is never early.
uint64_t SlackOf(UINT interval) { return std::min<uint64_t>(interval / 4, 50); }

// The first time at or after `from` that `other` is due, taking it as
// keeping its phase.
uint64_t NextDueFrom(const Timer& other, uint64_t from) {
  if (other.due >= from) return other.due;
  const uint64_t periods = (from - other.nominal + other.interval - 1) / other.interval;
  return other.nominal + periods * other.interval;
}

}  // namespace

[[gnu::hot]] void ScheduleTimerLocked(ThreadQueue& queue, Timer& timer, uint64_t nominal) {
  timer.nominal = nominal;
  timer.due = nominal;
  const uint64_t latest = nominal + SlackOf(timer.interval);
  for (const Timer& other : queue.timers) {
    if (&other == &timer || other.interval == 0) continue;
    const uint64_t meets = NextDueFrom(other, nominal);
    if (meets == nominal) {  // already shares its wake-up
      timer.due = nominal;
      return;
    }
    if (meets <= latest && (timer.due == nominal || meets < timer.due)) timer.due = meets;
  }
}

}  // namespace twl::user

using namespace twl::user;

TWLAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  Guard guard(Lock());
  auto queue = CurrentQueueLocked();
  if (window) {
    Window* w = FindLocked(window);
    if (!w || w->threadId != queue->threadId) {
      SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  UINT interval = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
  if (!window) {
    // A thread timer named by its id is set anew; any other id is replaced
    // by one of the thread's own, never 0.
    auto& timers = queue->timers;
    bool known = id && std::any_of(timers.begin(), timers.end(), [id](const Timer& t) { return !t.window && t.id == id; });
    if (!known) {
      UINT_PTR next = 1;
      for (const Timer& t : timers)
        if (!t.window) next = std::max(next, t.id + 1);
      id = next;
    }
  }
  const uint64_t now = NowLocked();
  for (Timer& t : queue->timers) {
    if (t.window == window && t.id == id) {
      t.interval = interval;
      ScheduleTimerLocked(*queue, t, now + interval);
      t.proc = procedure;
      TimersChangedLocked(*queue);
      queue->wake.WakeAll();
      return window ? (id ? id : 1) : id;
    }
  }
  Timer& added = queue->timers.emplace_back(Timer{window, id, interval, 0, procedure});
  ScheduleTimerLocked(*queue, added, now + interval);
  TimersChangedLocked(*queue);
  queue->wake.WakeAll();
  return window ? (id ? id : 1) : id;
}

TWLAPI BOOL KillTimer(HWND window, UINT_PTR id) {
  Guard guard(Lock());
  ThreadQueue* queue = CurrentQueueLocked().get();
  if (window) {
    // A window's timers live in its thread's queue, whoever kills them.
    Window* w = FindLocked(window);
    queue = w ? QueueLocked(w->threadId) : nullptr;
    if (!queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  auto& timers = queue->timers;
  auto found = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (found == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(found);
  TimersChangedLocked(*queue);
  // A WM_TIMER already handed out stays valid; none is queued, so nothing
  // else to remove.
  return TRUE;
}
