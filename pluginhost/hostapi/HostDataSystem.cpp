#include "pluginhost/hostapi/HostDataSystem.h"

#include <atomic>

#include "foundation/errors/ThreadErrorState.h"

namespace {

std::atomic<CDataSystem*> g_Data{nullptr};

}  // namespace

CDataSystem* SetHostDataSystem(CDataSystem* data) { return g_Data.exchange(data, std::memory_order_acq_rel); }

CDataSystem* FindHostDataSystem() {
  CDataSystem* data = g_Data.load(std::memory_order_acquire);
  if (!data) SetThreadError(THREAD_ERROR_GENERAL, 0, "the host has no data system");
  return data;
}
