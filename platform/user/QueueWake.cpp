#include "QueueWake.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace twl::user {

namespace {

// The futex word is the counter's value: atomics of 32 bits are plain
// words on Linux.
uint32_t* Word(std::atomic<uint32_t>& counter) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
  return reinterpret_cast<uint32_t*>(&counter);
}

}  // namespace

void QueueWake::WakeAll() noexcept {
  m_Wakes.fetch_add(1, std::memory_order_seq_cst);
  if (m_Sleepers.load(std::memory_order_seq_cst) > 0)
    syscall(SYS_futex, Word(m_Wakes), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

[[gnu::hot]] void QueueWake::SleepFor(std::unique_lock<std::mutex>& guard, int64_t milliseconds) noexcept {
  const uint32_t seen = m_Wakes.load(std::memory_order_seq_cst);
  m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
  guard.unlock();
  timespec limit{};
  if (milliseconds >= 0) {
    limit.tv_sec = static_cast<time_t>(milliseconds / 1000);
    limit.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  }
  // A relative limit on the monotonic clock; EAGAIN (a wake came first),
  // EINTR and ETIMEDOUT all end the sleep alike.
  syscall(SYS_futex, Word(m_Wakes), FUTEX_WAIT_PRIVATE, seen, milliseconds >= 0 ? &limit : nullptr, nullptr, 0);
  guard.lock();
  m_Sleepers.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace twl::user
