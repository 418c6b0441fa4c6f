// The display state and surfaces the host's display and palette slots draw
// with. Those slots are C functions a plug-in calls with no object of ours
// in hand, so the user interface installs its display state and surfaces
// here while DirectDraw is up (see app/program/EntryPoints.h); while none
// is installed the slots answer as without a display.
//
// Threading: install and remove under the display lock; the slots read
// them from any thread.
#pragma once

class CDisplayState;
class CDisplaySurfaces;

// Not owned; each replaces the one installed before.
void SetHostDisplayState(CDisplayState& state);
void SetHostDisplaySurfaces(CDisplaySurfaces& surfaces);
// Each removes its object only while it is the installed one, so that a
// display ending never takes away another's.
void RemoveHostDisplayState(CDisplayState& state);
void RemoveHostDisplaySurfaces(CDisplaySurfaces& surfaces);
