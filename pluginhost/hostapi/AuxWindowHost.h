// The window host of the aux windows plug-ins make through the host table
// (HOST_CreateAuxWindow). That slot is a C function a plug-in calls with no
// object of ours in hand, so the user interface installs its window host
// here for its whole life (see app/program/EntryPoints.h); while none is
// installed (a tool without a user interface) the slot's windows get a
// plain host of their own. Only the slot reads it.
//
// Threading: install and remove on the user-interface thread, the one
// thread the slot makes windows on.
#pragma once

class CWindowHost;

// Not owned; replaces the one installed before.
void SetPlugInAuxWindowHost(CWindowHost& host);
// Removes `host` if it is still the one installed (a user interface made
// later may have installed its own).
void RemovePlugInAuxWindowHost(CWindowHost& host);
