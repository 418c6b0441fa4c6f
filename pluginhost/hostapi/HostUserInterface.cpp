#include "pluginhost/hostapi/HostUserInterface.h"

#include <atomic>

namespace {

std::atomic<CHostUserInterface*> theUserInterface{nullptr};

}  // namespace

void SetHostUserInterface(CHostUserInterface* userInterface) { theUserInterface.store(userInterface); }

CHostUserInterface& GetHostUserInterface() {
  static CHostUserInterface none;
  CHostUserInterface* installed = theUserInterface.load();
  return installed ? *installed : none;
}
