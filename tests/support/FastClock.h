// What TWL_CLOCK=fast gives a started program, for this process while the
// object lasts: the layer's clock moves only by sleeps, which return at
// once, so code that paces itself with sleeps (a reader thread's pauses,
// an engine waiting for an emulated recorder) runs through its waits at
// once. Taken back at the end, since a test program's next cases share the
// process.
#pragma once

#include <twlwin/testing_user.h>

namespace twltest {

class FastClock {
 public:
  FastClock() {
    TwlTestUseManualClock(TRUE);
    TwlTestSleepAdvancesClock(TRUE);
  }
  ~FastClock() {
    TwlTestSleepAdvancesClock(FALSE);
    TwlTestUseManualClock(FALSE);
  }
  FastClock(const FastClock&) = delete;
  FastClock& operator=(const FastClock&) = delete;
};

}  // namespace twltest
