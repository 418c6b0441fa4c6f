// The application windows as the core makes them: the five main windows
// and the main owner window, installed into the core (app/ui/
// ApplicationWindows.h), which names no window class of this layer.
//
// Threading: called once, before the core starts.
#pragma once

void InstallApplicationWindows();
