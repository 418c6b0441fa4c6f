#include "pluginhost/viewer/ControlWindowHost.h"

#include <atomic>

namespace {

CControlWindowHost theWindowlessHost;
std::atomic<CControlWindowHost*> theControlWindowHost{&theWindowlessHost};

}  // namespace

void SetControlWindowHost(CControlWindowHost* host) { theControlWindowHost.store(host ? host : &theWindowlessHost); }

CControlWindowHost& GetControlWindowHost() { return *theControlWindowHost.load(); }
