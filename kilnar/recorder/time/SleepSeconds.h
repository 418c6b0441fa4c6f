// The engine's waits between drive polls: they block the calling thread
// for a time of the layer's clock, so a test on the manual clock (or a run
// with the fast clock) passes through them at once. A wait hook, when one
// is installed, is called about every 100 ms of a wait, so that a window
// stays alive through a drive's long waits (a session closed in two
// minutes). User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

void SleepSeconds(uint32_t seconds);
void WaitMilliseconds(uint32_t milliseconds);
// Null: no hook.
void SetWaitHook(std::function<void()> hook);
