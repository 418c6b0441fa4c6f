/*
 * Holds two independent process-wide atomic pointers, one per display object, which the setters
 * overwrite, the removers clear conditionally and the finders read.
 */
#include "pluginhost/hostapi/HostDisplay.h"

#include <atomic>

#include "pluginhost/hostapi/HostDisplaySlots.h"

namespace {

std::atomic<CDisplayState*> theDisplayState{nullptr};
std::atomic<CDisplaySurfaces*> theDisplaySurfaces{nullptr};

template <class Object>
void RemoveIfInstalled(std::atomic<Object*>& installed, Object& object) {
  // The exchange writes null only if the pointer still equals &object: after installing A, then B,
  // removing A fails and B stays. A failed exchange overwrites expected, hence the local.
  Object* expected = &object;
  installed.compare_exchange_strong(expected, nullptr);
}

}  // namespace

void SetHostDisplayState(CDisplayState& state) { theDisplayState.store(&state); }

void SetHostDisplaySurfaces(CDisplaySurfaces& surfaces) { theDisplaySurfaces.store(&surfaces); }

void RemoveHostDisplayState(CDisplayState& state) { RemoveIfInstalled(theDisplayState, state); }

void RemoveHostDisplaySurfaces(CDisplaySurfaces& surfaces) { RemoveIfInstalled(theDisplaySurfaces, surfaces); }

namespace hostapi {

CDisplayState* FindHostDisplayState() { return theDisplayState.load(); }

CDisplaySurfaces* FindHostDisplaySurfaces() { return theDisplaySurfaces.load(); }

}  // namespace hostapi
