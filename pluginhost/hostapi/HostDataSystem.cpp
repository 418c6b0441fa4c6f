/*
 * Keeps one process-wide pointer that the setter swaps with release order and the finder loads
 * with acquire, so a reader sees the object fully built.
 */
#include "pluginhost/hostapi/HostDataSystem.h"

#include <atomic>

#include "foundation/errors/ThreadErrorState.h"

namespace {

std::atomic<CDataSystem*> theDataSystem{nullptr};

}  // namespace

CDataSystem* SetHostDataSystem(CDataSystem* data) { return theDataSystem.exchange(data, std::memory_order_acq_rel); }

CDataSystem* FindHostDataSystem() {
  CDataSystem* data = theDataSystem.load(std::memory_order_acquire);
  if (!data) SetThreadError(THREAD_ERROR_GENERAL, 0, "the host has no data system");
  return data;
}
