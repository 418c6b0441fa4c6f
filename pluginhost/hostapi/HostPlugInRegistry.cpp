/*
 * Holds the one registry pointer the slots look up, in an atomic so that installing, removing and
 * reading need no lock.
 */
#include "pluginhost/hostapi/HostPlugInRegistry.h"

#include <atomic>

#include "pluginhost/hostapi/PlugInRegistrySlots.h"

namespace {

std::atomic<CPlugInRegistry*> theRegistry{nullptr};

}  // namespace

void SetHostPlugInRegistry(CPlugInRegistry* registry) { theRegistry.store(registry); }

void RemoveHostPlugInRegistry(CPlugInRegistry* registry) {
  // A failed exchange writes the pointer it found into `expected`, hence the local copy.
  CPlugInRegistry* expected = registry;
  theRegistry.compare_exchange_strong(expected, nullptr);
}

namespace hostapi {

CPlugInRegistry* FindPlugInRegistry() { return theRegistry.load(); }

}  // namespace hostapi
