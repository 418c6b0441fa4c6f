/*
 * Asks before looking at the deadline, so even a zero limit gives one try, and times by a clock
 * that never steps back.
 */
#include "support/Polls.h"

#include <thread>

namespace twltest {

bool PollUntil(const std::function<bool()>& reached, std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (reached()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace twltest
