/*
 * Splits long waits into short sleeps so that an installed hook can run between them; without a
 * hook a wait is one plain Sleep.
 */
#include "kilnar/recorder/time/SleepSeconds.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr uint32_t kHookStepMilliseconds = 100;
// In steps that fit Sleep's 32-bit milliseconds.
constexpr uint32_t kLongestStepSeconds = 3600;

std::function<void()>& WaitHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetWaitHook(std::function<void()> hook) { WaitHook() = std::move(hook); }

void WaitMilliseconds(uint32_t milliseconds) {
  if (!WaitHook()) {
    Sleep(milliseconds);
    return;
  }
  // A wait of 250 ms sleeps 100, 100 and 50 ms with the hook after each step; the time the hook
  // itself takes is not subtracted.
  while (milliseconds > 0) {
    const uint32_t step = std::min(milliseconds, kHookStepMilliseconds);
    Sleep(step);
    milliseconds -= step;
    // Copied: the hook may install another one.
    const std::function<void()> hook = WaitHook();
    if (hook) hook();
  }
}

void SleepSeconds(uint32_t seconds) {
  while (seconds > 0) {
    const uint32_t step = std::min(seconds, kLongestStepSeconds);
    WaitMilliseconds(step * 1000);
    seconds -= step;
  }
}
