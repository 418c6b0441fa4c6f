#include "pluginhost/hostapi/HostViewer.h"

#include <atomic>

#include "foundation/errors/ThreadErrorState.h"

namespace {

std::atomic<CControlWindowSystem*> g_Viewer{nullptr};

}  // namespace

CControlWindowSystem* SetHostViewer(CControlWindowSystem* viewer) {
  return g_Viewer.exchange(viewer, std::memory_order_acq_rel);
}

CControlWindowSystem* FindHostViewer() {
  CControlWindowSystem* viewer = g_Viewer.load(std::memory_order_acquire);
  if (!viewer) SetThreadError(THREAD_ERROR_GENERAL, 0, "the host has no viewer window system");
  return viewer;
}
