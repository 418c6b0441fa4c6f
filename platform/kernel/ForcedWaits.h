// Waits whose end a test chooses: the next wait for one object through a
// given handle ends at once with the chosen result, whatever the object's
// state (a timeout without waiting, an abandoned or a failed wait), so that
// a stand-in can show its callers every outcome of their waits. Used by
// the layer's testing controls only. Thread-safe.
#pragma once

#include "twlwin/types.h"

namespace twl {

void ForceNextWaitResult(HANDLE handle, DWORD result);
// The chosen result for a wait for this one handle, taken; false when
// none was chosen.
bool TakeForcedWaitResult(HANDLE handle, DWORD& result);

}  // namespace twl
