#include "pluginhost/hostapi/HostDisplay.h"

#include <atomic>

#include "pluginhost/hostapi/DisplayStateSlots.h"

namespace {

std::atomic<CDisplayState*> theDisplayState{nullptr};

}  // namespace

void SetHostDisplayState(CDisplayState& state) { theDisplayState.store(&state); }

void RemoveHostDisplayState(CDisplayState& state) {
  CDisplayState* expected = &state;
  theDisplayState.compare_exchange_strong(expected, nullptr);
}

namespace hostapi {

CDisplayState* FindHostDisplayState() { return theDisplayState.load(); }

}  // namespace hostapi
