// The one place where the program hands the application core the windows
// of the layer above it (windows/), before main and before any test or
// driver starts the core. Every program that links all the layers (the
// `twlcore` target) compiles this file in; programs of the lower layers do
// without it. A program object that builds the subsystems would do this
// in its constructor.
#include "windows/ApplicationWindowMakers.h"

namespace {

const bool applicationWindowsInstalled = (InstallApplicationWindows(), true);

}  // namespace
