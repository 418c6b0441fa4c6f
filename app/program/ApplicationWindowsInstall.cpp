// The one place where the program hands the application core the windows
// of the layer above it (windows/), before main and before any test or
// driver starts the core. Every program that links all the layers (the
// `twlcore` target) compiles this file in; programs of the lower layers do
// without it. It is not the program object's (Program.h) to do: the tests
// and drivers that start the core without one need the windows too.
#include "windows/ApplicationWindowMakers.h"

namespace {

const bool applicationWindowsInstalled = (InstallApplicationWindows(), true);

}  // namespace
