// Posting, sending and taking messages. A thread takes, in this order:
// sends from other threads (handled, never returned), posted and input
// messages, WM_QUIT from PostQuitMessage, WM_PAINT for invalid windows and
// WM_TIMER for due timers, the one overdue longest first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CopyDataServer.h"
#include "PostOnce.h"
#include "platform/kernel/Clock.h"
#include "platform/registry/HeldReads.h"
#include "WindowManager.h"
#include "twlwin/errors.h"

namespace twl::user {

namespace {

// Windows' limit of posted messages per queue; a poster whose target stopped
// taking messages gets an error instead of growing the queue for ever.
constexpr size_t kMaxPosted = 10000;
constexpr DWORD kErrorNotEnoughQuota = 1816;

bool failNextGetMessage = false;  // guarded by the lock
DWORD failingThread = 0;          // the thread whose GetMessageA fails; 0 any (guarded by the lock)

bool InRange(UINT message, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (message >= lo && message <= hi); }

bool WindowMatchesLocked(HWND target, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return target == nullptr;
  return target == filter || IsDescendantLocked(IdOf(filter), IdOf(target));
}

int DepthLocked(const Window& w) {
  int depth = 0;
  for (Window* p = FindLocked(w.parent); p; p = FindLocked(p->parent)) ++depth;
  return depth;
}

// A window of this thread that needs painting; parents before children.
HWND FindPaintCandidateLocked(const ThreadQueue& queue, HWND filter) {
  Window* best = nullptr;
  int bestDepth = 0;
  for (auto& [id, w] : Model().windows) {
    if (w->threadId != queue.threadId || w->update.Empty() || w->destroying || !IsVisibleLocked(*w)) continue;
    if (!WindowMatchesLocked(HwndOf(id), filter)) continue;
    int depth = DepthLocked(*w);
    if (!best || depth < bestDepth || (depth == bestDepth && id < best->id)) {
      best = w.get();
      bestDepth = depth;
    }
  }
  return best ? HwndOf(best->id) : nullptr;
}

// While the layout and the update regions stand where a look for any
// window found none of the queue's to paint, none needs painting, and the
// layout that look uncovered parts of is still the screen's: nothing to do.
bool NothingToPaintLocked(const ThreadQueue& queue) {
  const WindowModel& model = Model();
  if (queue.paintlessLayout != model.layoutGeneration || queue.paintlessUpdate != model.updateGeneration)
    return false;
#ifndef NDEBUG
  // A change of an update region that did not call UpdateChangedLocked
  // would leave a window unpainted: the checking builds look again.
  if (FindPaintCandidateLocked(queue, nullptr)) {
    std::fprintf(stderr, "update region changed without UpdateChangedLocked\n");
    std::abort();
  }
#endif
  return true;
}

// A window of the queue to paint, noting when a look for any window found
// none.
HWND PaintCandidateLocked(ThreadQueue& queue, HWND filter) {
  const WindowModel& model = Model();
  HWND found = FindPaintCandidateLocked(queue, filter);
  if (!found && !filter) {
    queue.paintlessLayout = model.layoutGeneration;
    queue.paintlessUpdate = model.updateGeneration;
  }
  return found;
}

// An orphaned key goes to the window that has the keyboard now, as keys
// typed ahead follow the focus; mouse input has no window left to go to.
bool AdoptOrphanLocked(const ThreadQueue& queue, Posted& posted) {
  const UINT message = posted.msg.message;
  const uint32_t target = queue.focus ? queue.focus : queue.active;
  if (message < WM_KEYFIRST || message > WM_KEYLAST || !FindLocked(target)) return false;
  posted.msg.hwnd = HwndOf(target);
  posted.orphaned = false;
  return true;
}

}  // namespace

// Takes the next message that matches the filter, without waiting. Lock held.
[[gnu::hot]] bool TakeMessageLocked(ThreadQueue& queue, MSG* out, HWND filter, UINT lo, UINT hi, bool remove,
                                    bool* input, uint64_t now) {
  *input = false;
  for (auto it = queue.posted.begin(); it != queue.posted.end();) {
    bool rangeOk = it->msg.message == WM_QUIT || InRange(it->msg.message, lo, hi);
    if (rangeOk && it->orphaned && !AdoptOrphanLocked(queue, *it)) {
      if (!remove) {
        ++it;
        continue;
      }
      NoteInputKeysLocked(queue, it->msg);
      it = queue.posted.erase(it);
      continue;
    }
    if (!rangeOk || !WindowMatchesLocked(it->msg.hwnd, filter)) {
      ++it;
      continue;
    }
    *out = it->msg;
    *input = it->input;
    if (!remove) return true;
    if (out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN) {
      queue.lastKeyDown = *out;
      queue.lastKeyTyped = std::move(it->typed);
    }
    queue.posted.erase(it);
    return true;
  }
  // The quit request is the thread's, no window's: a peek for one window's
  // messages must not take it away from the loop that ends on it.
  if (queue.quitPosted && WindowMatchesLocked(nullptr, filter)) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, twl::TickCountAt(now), Model().cursor};
    if (remove) queue.quitPosted = false;
    return true;
  }
  if (InRange(WM_PAINT, lo, hi) && (filter || !NothingToPaintLocked(queue))) {
    // Whatever changed the screen since (a window destroyed, reshaped),
    // what it uncovered is painted.
    InvalidateUncoveredLocked();
    if (HWND window = PaintCandidateLocked(queue, filter)) {
      *out = MSG{window, WM_PAINT, 0, 0, twl::TickCountAt(now), Model().cursor};
      return true;
    }
  }
  // Before the earliest due time no timer is looked at.
  if (queue.nextDue <= now && InRange(WM_TIMER, lo, hi)) {
    // The timer overdue longest goes first: taking the first due one would
    // let a timer whose handling outlasts its interval starve the others.
    Timer* next = nullptr;
    for (Timer& t : queue.timers)
      if (t.due <= now && WindowMatchesLocked(t.window, filter) && (!next || t.due < next->due)) next = &t;
    if (next) {
      *out = MSG{next->window, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), twl::TickCountAt(now),
                 Model().cursor};
      if (remove) {
        // Expirations missed while the thread was busy collapse into this
        // one; otherwise the timer keeps its phase.
        uint64_t ends = next->nominal + next->interval;
        if (ends <= now) ends = now + next->interval;
        ScheduleTimerLocked(queue, *next, ends);
        TimersChangedLocked(queue);
      }
      return true;
    }
  }
  return false;
}

void TimersChangedLocked(ThreadQueue& queue) {
  uint64_t due = UINT64_MAX;
  for (const Timer& t : queue.timers) due = std::min(due, t.due);
  queue.nextDue = due;
}

// Milliseconds from now until the next timer is due; -1 when none runs.
int64_t NextTimerDelayLocked(const ThreadQueue& queue, uint64_t now) {
  if (queue.nextDue == UINT64_MAX) return -1;
  return queue.nextDue <= now ? 0 : static_cast<int64_t>(queue.nextDue - now);
}

void WaitForWorkLocked(Guard& guard, ThreadQueue& queue, uint64_t now) {
  ++queue.waiting;
  // Below 0 (no timer, or the test's clock): until a wake.
  const int64_t delay = twl::ClockIsManual() ? -1 : NextTimerDelayLocked(queue, now);
  if (delay != 0) queue.wake.SleepFor(guard, delay);
  --queue.waiting;
}

void PostLocked(ThreadQueue& queue, const MSG& msg, bool input, std::optional<std::string> typed) {
  MSG stamped = msg;
  stamped.time = twl::TickCount();
  stamped.pt = Model().cursor;
  queue.posted.push_back(Posted{stamped, input, std::move(typed)});
  queue.wake.WakeAll();
}

void FailNextGetMessage(DWORD threadId) {
  Guard guard(Lock());
  failNextGetMessage = true;
  failingThread = threadId;
}

// Gets or peeks; wait selects GetMessageA's behaviour.
[[gnu::hot]] int FetchMessage(MSG* msg, HWND filter, UINT lo, UINT hi, UINT flags, bool wait) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Guard guard(Lock());
  // The thread's own queue lives as long as the thread: no reference taken.
  ThreadQueue* queue = CurrentQueueLocked().get();
  if (wait && failNextGetMessage && (failingThread == 0 || failingThread == queue->threadId)) {
    failNextGetMessage = false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (filter && filter != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
    Window* w = FindLocked(filter);
    if (!w || w->threadId != queue->threadId) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return -1;
    }
  }
  const bool remove = wait || (flags & PM_REMOVE);
  for (;;) {
    if (RunOneIncoming(guard, *queue)) continue;
    bool input = false;
    const uint64_t now = NowLocked();
    if (TakeMessageLocked(*queue, msg, filter, lo, hi, remove, &input, now)) {
      if (input && remove && !TakeInputLocked(guard, *queue, *msg)) continue;  // eaten by activation
      queue->last = *msg;
      return 1;
    }
    if (!wait) return 0;
    WaitForWorkLocked(guard, *queue, now);
  }
}

}  // namespace twl::user

using namespace twl::user;

TWLAPI BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  Guard guard(Lock());
  ThreadQueue* queue = QueueLocked(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  if (queue->posted.size() >= kMaxPosted) {
    SetLastError(kErrorNotEnoughQuota);
    return FALSE;
  }
  PostLocked(*queue, MSG{nullptr, message, wParam, lParam, 0, {}}, false);
  return TRUE;
}

TWLAPI BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return PostThreadMessageA(ThisThreadId(), message, wParam, lParam);
  {
    Guard guard(Lock());
    Window* w = FindLocked(window);
    if (w) {
      ThreadQueue* queue = QueueLocked(w->threadId);
      // A window on its way out takes no more messages: its queue entries
      // are about to be dropped, so the poster keeps ownership of lParam.
      if (!queue || w->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
      }
      if (queue->posted.size() >= kMaxPosted) {
        SetLastError(kErrorNotEnoughQuota);
        return FALSE;
      }
      PostLocked(*queue, MSG{window, message, wParam, lParam, 0, {}}, false);
      return TRUE;
    }
  }
  // Posting to other processes is not carried over the desktop socket.
  SetLastError(FindForeign(IdOf(window)) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL twl::user::PostMessageOnce(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    Guard guard(Lock());
    Window* w = FindLocked(window);
    ThreadQueue* queue = w ? QueueLocked(w->threadId) : nullptr;
    if (queue && !w->destroying) {
      for (const Posted& p : queue->posted)
        if (!p.input && p.msg.hwnd == window && p.msg.message == message && p.msg.wParam == wParam &&
            p.msg.lParam == lParam)
          return TRUE;
    }
  }
  return PostMessageA(window, message, wParam, lParam);
}

TWLAPI LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    Guard guard(Lock());
    if (Window* w = FindLocked(window)) return SendLocalFound(guard, w, window, message, wParam, lParam);
  }
  auto foreign = FindForeign(IdOf(window));
  if (!foreign) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Only WM_COPYDATA says how many bytes lParam points to, so only it can
  // cross into another process.
  if (message != WM_COPYDATA || !lParam) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  auto result = SendCopyDataAcross(*foreign, reinterpret_cast<HWND>(wParam),
                                   *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  if (!result) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return *result;
}

TWLAPI LRESULT SendMessageTimeoutA(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT /*flags*/,
                                   UINT timeout, DWORD_PTR* result) {
  LRESULT answer = 0;
  bool answered = false;
  {
    Guard guard(Lock());
    if (Window* w = FindLocked(window)) {
      answered = SendLocalWithin(guard, w, window, message, wParam, lParam, timeout, &answer);
      if (answered && result) *result = static_cast<DWORD_PTR>(answer);
      return answered ? TRUE : FALSE;
    }
  }
  auto foreign = FindForeign(IdOf(window));
  if (!foreign) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (message != WM_COPYDATA || !lParam) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool timedOut = false;
  auto across = SendCopyDataAcross(*foreign, reinterpret_cast<HWND>(wParam),
                                   *reinterpret_cast<const COPYDATASTRUCT*>(lParam), timeout, &timedOut);
  if (!across) {
    SetLastError(timedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (result) *result = static_cast<DWORD_PTR>(*across);
  return TRUE;
}

TWLAPI __attribute__((hot)) BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  // What another program wrote while this thread waits is seen after it.
  twl::registry::EndHeldRead();
  int result = FetchMessage(message, window, filterMin, filterMax, PM_REMOVE, true);
  if (result == 1 && message->message == WM_QUIT) return 0;
  return result;
}

TWLAPI BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return FetchMessage(message, window, filterMin, filterMax, removeFlags, false) == 1;
}

TWLAPI BOOL WaitMessage() {
  twl::registry::EndHeldRead();
  Guard guard(Lock());
  auto queue = CurrentQueueLocked();
  for (;;) {
    if (RunOneIncoming(guard, *queue)) continue;
    MSG msg;
    bool input;
    const uint64_t now = NowLocked();
    if (TakeMessageLocked(*queue, &msg, nullptr, 0, 0, false, &input, now)) return TRUE;
    WaitForWorkLocked(guard, *queue, now);
  }
}

TWLAPI void PostQuitMessage(int exitCode) {
  Guard guard(Lock());
  auto queue = CurrentQueueLocked();
  queue->quitPosted = true;
  queue->quitCode = exitCode;
  queue->wake.WakeAll();
}

namespace {

bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
         a.time == b.time;
}

// The characters a key-down makes: what its key typed on the desktop, or
// else the model's map for the key state. UTF-8 goes byte by byte, as a
// double-byte code page's characters do; the delete character is no text.
std::string TypedCharacters(const ThreadQueue& queue, const MSG& msg) {
  if (queue.lastKeyTyped && SameMessage(queue.lastKeyDown, msg)) {
    std::string typed = *queue.lastKeyTyped;
    std::erase(typed, '\x7f');
    return typed;
  }
  const int ch = CharForKey(static_cast<UINT>(msg.wParam), queue.keys);
  return ch > 0 ? std::string(1, static_cast<char>(ch)) : std::string();
}

}  // namespace

TWLAPI BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  Guard guard(Lock());
  auto queue = CurrentQueueLocked();
  const std::string typed = TypedCharacters(*queue, *msg);
  if (typed.empty()) return FALSE;
  // The characters come right after their key, ahead of anything queued
  // later, in their order.
  for (auto ch = typed.rbegin(); ch != typed.rend(); ++ch) {
    MSG charMsg = *msg;
    charMsg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    charMsg.wParam = static_cast<WPARAM>(static_cast<unsigned char>(*ch));
    queue->posted.push_front(Posted{charMsg, false, std::nullopt});
  }
  return TRUE;
}

TWLAPI __attribute__((hot)) LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Call only a procedure this thread's timer really has: a posted
    // WM_TIMER must not make us jump to an address it names.
    TIMERPROC proc = nullptr;
    {
      Guard guard(Lock());
      for (const Timer& t : CurrentQueueLocked()->timers)
        if (t.window == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam)
          proc = t.proc;
    }
    if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  // One look at the window both checks it and finds its procedure, as
  // Deliver would find it.
  WNDPROC proc = nullptr;
  {
    Guard guard(Lock());
    Window* w = FindLocked(msg->hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != ThisThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    proc = w->proc;
  }
  if (!proc) return DefWindowProcA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

TWLAPI BOOL InSendMessage() {
  Guard guard(Lock());
  return CurrentQueueLocked()->sendDepth > 0;
}

TWLAPI DWORD GetMessageTime() {
  Guard guard(Lock());
  return CurrentQueueLocked()->last.time;
}

TWLAPI DWORD GetMessagePos() {
  Guard guard(Lock());
  POINT pt = CurrentQueueLocked()->last.pt;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}
