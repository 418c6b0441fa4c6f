// A thread queue's wake-up: the queue's thread sleeps on it with the
// window manager's lock let go, and whoever changes what the thread waits
// for, with the lock held, wakes it.
//
// A condition variable would do the same, but a sleep on one ends by
// taking the lock back marked as contended, so that every wake-up, a
// timer's among them, costs one more system call when the lock is let go
// again. Here the sleeper takes the lock back as anyone else does, and an
// idle thread that wakes for its timer makes no system call but its sleep.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace twl::user {

class QueueWake {
 public:
  // Ends the sleep of the queue's thread, or the one it is about to begin
  // after letting the lock go.
  void WakeAll() noexcept;
  // Lets the lock go until a wake, and takes it back. May end early (a
  // signal): callers look at what they wait for again.
  void Sleep(std::unique_lock<std::mutex>& guard) noexcept { SleepFor(guard, -1); }
  // The same, for at most `milliseconds` (below 0: no limit).
  void SleepFor(std::unique_lock<std::mutex>& guard, int64_t milliseconds) noexcept;

 private:
  // Grows with every wake: a sleep begun on a value a wake has since
  // changed ends at once, so a wake between letting the lock go and the
  // sleep is not lost.
  std::atomic<uint32_t> m_Wakes{0};
  std::atomic<int> m_Sleepers{0};
};

}  // namespace twl::user
