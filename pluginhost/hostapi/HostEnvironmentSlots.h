// The host slots' way to the environment installed with SetHostEnvironment
// (pluginhost/hostapi/HostEnvironment.h): the slots are C functions a
// plug-in calls with no object of ours in hand. Only the slots include
// this; everything else is handed the environment it asks.
#pragma once

class CHostEnvironment;

namespace hostapi {

// The installed environment, or the defaults while none is.
CHostEnvironment& FindHostEnvironment();

}  // namespace hostapi
