// The control window skin that frames the viewer, as the drawable skin of
// the user interface behind a viewer host has it for a main window kind.
// Under the display lock, which keeps the skin from being swapped
// meanwhile.
#pragma once

class CControlWindowHost;
class CDDControlWindowSkin;

// Null while the host has no display, no skin is loaded or the kind's
// control window skin was not made.
const CDDControlWindowSkin* LoadedControlWindowSkin(CControlWindowHost& host, int kind);
