// The control window skin that frames the viewer, as the current drawable
// skin of the user interface has it for a main window kind. Under the
// display lock, which keeps the skin from being swapped meanwhile.
#pragma once

class CDDControlWindowSkin;

// Null while no skin is loaded or the kind's control window skin was not
// made.
const CDDControlWindowSkin* LoadedControlWindowSkin(int kind);
