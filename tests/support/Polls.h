// Waiting for a state a test checks: a poll bounded by time, never by a
// count of tries. A loaded machine runs through any count before the state
// comes, since each try (a snapshot asked for, a menu shown) is answered
// at once, whatever the program still has to do before the state shows.
#pragma once

#include <chrono>
#include <functional>

namespace twltest {

// How long a test waits for a state by default: a started program's
// window, a thread's end, a file another process writes.
inline constexpr std::chrono::seconds kPatience{60};

// Asks `reached` until it answers true, `pause` apart, for at most
// `limit`; whether it did. `reached` may do the work of a try itself (take
// a snapshot, pump messages); it is asked once more after the time ran out.
bool PollUntil(const std::function<bool()>& reached, std::chrono::milliseconds limit = kPatience,
               std::chrono::milliseconds pause = std::chrono::milliseconds(10));

}  // namespace twltest
