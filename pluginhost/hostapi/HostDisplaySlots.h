// The display slots' way to the display state and surfaces installed with
// SetHostDisplayState and SetHostDisplaySurfaces (pluginhost/hostapi/
// HostDisplay.h). Only the display and palette slots include this;
// everything else is handed what it asks.
#pragma once

class CDisplayState;
class CDisplaySurfaces;

namespace hostapi {

// The installed display state, or null while no display is up.
CDisplayState* FindHostDisplayState();
// The installed display surfaces, or null while no display is up.
CDisplaySurfaces* FindHostDisplaySurfaces();

}  // namespace hostapi
