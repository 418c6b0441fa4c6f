#include "WindowManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "WindowRecords.h"
#include "ZOrderStamps.h"
#include "platform/kernel/Clock.h"
#include "twlwin/errors.h"
#include "twlwin/threads.h"

namespace twl::user {

namespace {

// Ends a thread's part in the window manager: every thread still waiting
// for one of its sends is released with a result of 0, and its windows are
// torn down as DestroyWindow does, without messages to them (the thread
// cannot run procedures any more).
void EndThread(const std::shared_ptr<ThreadQueue>& queue) {
  std::vector<uint32_t> trees;
  {
    Guard guard(Lock());
    queue->alive = false;
    for (auto& item : queue->incoming) {
      item->done = true;
      if (item->waiter) item->waiter->wake.WakeAll();
    }
    queue->incoming.clear();
    queue->posted.clear();
    queue->timers.clear();
    TimersChangedLocked(*queue);
    // The thread's windows whose parent is not its own: the roots of what
    // it leaves behind.
    for (auto& [id, w] : Model().windows) {
      if (w->threadId != queue->threadId) continue;
      const Window* parent = FindLocked(w->parent);
      if (!parent || parent->threadId != queue->threadId) trees.push_back(id);
    }
  }
  for (uint32_t id : trees) TearDownWindow(id, true);
  Guard guard(Lock());
  Model().queues.erase(queue->threadId);
}

// Every program links the layer, so its thread-locals can stand in the
// threads' static block: the message loop finds the thread's queue by one
// load from the thread pointer, not by a call into the dynamic loader.
// The holder ends the queue with the thread, which takes an initialisation
// guard of the compiler's own (looked up through the loader); once made,
// the queue is found through a plain pointer instead.
[[gnu::tls_model("initial-exec")]] thread_local const std::shared_ptr<ThreadQueue>* currentQueueFound = nullptr;

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) EndThread(queue);
    currentQueueFound = nullptr;
  }
};

[[gnu::tls_model("initial-exec")]] thread_local QueueHolder currentQueue;

// Threads waiting for messages look at their timers again when the manual
// clock moves.
void WakeQueuesForClock() {
  Guard guard(Lock());
  WakeAllLocked();
}

const bool watchingClock = (AddClockWatcher(WakeQueuesForClock), true);

}  // namespace

[[gnu::hot]] WindowModel& Model() {
  // Never destroyed: threads and the desktop server may still run while the
  // process exits.
  static WindowModel* state = new WindowModel;
  return *state;
}

[[gnu::hot]] DWORD ThisThreadId() { return GetCurrentThreadId(); }

[[gnu::hot]] Window* FindLocked(uint32_t id) {
  auto& windows = Model().windows;
  auto found = windows.find(id);
  return found == windows.end() ? nullptr : found->second.get();
}

[[gnu::hot]] Window* FindLocked(HWND window) { return FindLocked(IdOf(window)); }

ThreadQueue* QueueLocked(DWORD threadId) {
  auto found = Model().queues.find(threadId);
  return found == Model().queues.end() ? nullptr : found->second.get();
}

[[gnu::hot]] const std::shared_ptr<ThreadQueue>& CurrentQueueLocked() {
  if (currentQueueFound) return *currentQueueFound;
  if (!currentQueue.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = ThisThreadId();
    Model().queues[queue->threadId] = queue;
    currentQueue.queue = queue;
  }
  currentQueueFound = &currentQueue.queue;
  return currentQueue.queue;
}

uint32_t RootLocked(uint32_t id) {
  Window* w = FindLocked(id);
  while (w && w->parent) {
    id = w->parent;
    w = FindLocked(id);
  }
  return w ? id : 0;
}

bool IsDescendantLocked(uint32_t ancestor, uint32_t id) {
  for (Window* w = FindLocked(id); w; w = FindLocked(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

bool IsVisibleLocked(const Window& window) {
  for (const Window* w = &window; w; w = FindLocked(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

void WakeAllLocked() {
  for (auto& [id, queue] : Model().queues) queue->wake.WakeAll();
}

[[gnu::hot]] uint64_t NowLocked() { return twl::ClockMilliseconds(); }

int64_t NextStampLocked() { return NextZOrderStamp(); }

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Guard guard(Lock());
    Window* w = FindLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  if (!proc) return DefWindowProcA(window, message, wParam, lParam);
  return proc(window, message, wParam, lParam);
}

[[gnu::hot]] bool RunOneIncoming(Guard& guard, ThreadQueue& queue) {
  if (queue.incoming.empty()) return false;
  auto item = queue.incoming.front();
  queue.incoming.pop_front();
  item->started = true;
  ++queue.sendDepth;
  guard.unlock();
  LRESULT result = 0;
  try {
    result = item->run();
  } catch (...) {
    // A procedure must not throw across the queue; the sender gets 0.
  }
  guard.lock();
  --queue.sendDepth;
  item->result = result;
  item->done = true;
  if (item->waiter) item->waiter->wake.WakeAll();
  return true;
}

void WaitForReply(Guard& guard, const std::shared_ptr<ThreadQueue>& self, const std::shared_ptr<Incoming>& item) {
  while (!item->done) {
    if (RunOneIncoming(guard, *item->waiter)) continue;
    self->wake.Sleep(guard);
  }
}

namespace {

// Queues `run` as a send for the target queue's thread, this thread its
// waiter, and wakes that thread.
std::shared_ptr<Incoming> QueueSend(ThreadQueue& target, std::function<LRESULT()> run) {
  auto item = std::make_shared<Incoming>();
  item->run = std::move(run);
  item->waiter = CurrentQueueLocked();
  target.incoming.push_back(item);
  target.wake.WakeAll();
  return item;
}

}  // namespace

LRESULT SendLocal(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Guard guard(Lock());
  Window* w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return SendLocalFound(guard, w, window, message, wParam, lParam);
}

// A send to a window of this thread calls its procedure as Deliver would,
// with the procedure read while the window is found: an owner that fills a
// list sends it millions of messages, and each had the window looked up
// under the lock three times.
LRESULT SendLocalFound(Guard& guard, Window* w, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (w->threadId == ThisThreadId()) {
    const WNDPROC proc = w->proc;
    guard.unlock();
    if (!proc) return DefWindowProcA(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
  }
  ThreadQueue* target = QueueLocked(w->threadId);
  if (!target || !target->alive) return 0;
  const auto item = QueueSend(*target, [=] { return Deliver(window, message, wParam, lParam); });
  WaitForReply(guard, item->waiter, item);
  return item->result;
}

bool SendLocalWithin(Guard& guard, Window* w, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                     DWORD milliseconds, LRESULT* result) {
  if (w->threadId == ThisThreadId()) {
    *result = SendLocalFound(guard, w, window, message, wParam, lParam);
    return true;
  }
  // Held, not only looked up: the queue is looked at again after waits
  // that let the lock go.
  const auto found = Model().queues.find(w->threadId);
  const std::shared_ptr<ThreadQueue> target = found == Model().queues.end() ? nullptr : found->second;
  if (!target || !target->alive) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  const auto item = QueueSend(*target, [=] { return Deliver(window, message, wParam, lParam); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!item->done) {
    if (RunOneIncoming(guard, *item->waiter)) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() > 0 || item->started) {
      item->waiter->wake.SleepFor(guard, item->started ? -1 : left.count());
      continue;
    }
    // Not begun in time: taken back, it never runs. The target's queue
    // still holds it: a queue whose thread ended released it as done.
    auto& waiting = target->incoming;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), item), waiting.end());
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (!item->started) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *result = item->result;
  return true;
}

std::optional<LRESULT> SendLocalIfWanted(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         const std::function<bool()>& stillWanted) {
  auto skipped = std::make_shared<bool>(false);
  auto run = [=] {
    if (!stillWanted()) {
      *skipped = true;
      return LRESULT{0};
    }
    return Deliver(window, message, wParam, lParam);
  };
  Guard guard(Lock());
  Window* w = FindLocked(window);
  if (!w) return std::nullopt;
  if (w->threadId == ThisThreadId()) {
    guard.unlock();
    const LRESULT result = run();
    if (*skipped) return std::nullopt;
    return result;
  }
  ThreadQueue* target = QueueLocked(w->threadId);
  if (!target || !target->alive) return std::nullopt;
  const auto item = QueueSend(*target, run);
  WaitForReply(guard, item->waiter, item);
  if (!item->started || *skipped) return std::nullopt;
  return item->result;
}

void RunOnThread(DWORD threadId, std::function<void()> fn) {
  if (threadId == ThisThreadId()) {
    fn();
    return;
  }
  Guard guard(Lock());
  ThreadQueue* target = QueueLocked(threadId);
  if (!target || !target->alive) return;
  auto item = std::make_shared<Incoming>();
  item->run = [fn = std::move(fn)] {
    fn();
    return LRESULT{0};
  };
  target->incoming.push_back(item);
  target->wake.WakeAll();
}


}  // namespace twl::user
