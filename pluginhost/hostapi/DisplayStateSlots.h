// The display slots' way to the display state installed with
// SetHostDisplayState (pluginhost/hostapi/HostDisplay.h). Only the display
// and palette slots include this; everything else is handed the state it
// asks.
#pragma once

class CDisplayState;

namespace hostapi {

// The installed display state, or null while no display is up.
CDisplayState* FindHostDisplayState();

}  // namespace hostapi
