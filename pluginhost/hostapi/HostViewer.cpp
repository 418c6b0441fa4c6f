/*
 * Holds the viewer pointer for the slots in an atomic, and makes the lookup itself report a
 * missing viewer.
 */
#include "pluginhost/hostapi/HostViewer.h"

#include <atomic>

#include "foundation/errors/ThreadErrorState.h"

namespace {

std::atomic<CControlWindowSystem*> theViewer{nullptr};

}  // namespace

CControlWindowSystem* SetHostViewer(CControlWindowSystem* viewer) {
  return theViewer.exchange(viewer, std::memory_order_acq_rel);
}

CControlWindowSystem* FindHostViewer() {
  CControlWindowSystem* viewer = theViewer.load(std::memory_order_acquire);
  // Set here, so a slot that gets null can simply answer failure.
  if (!viewer) SetThreadError(THREAD_ERROR_GENERAL, 0, "the host has no viewer window system");
  return viewer;
}
