// The application windows as the core makes them: the five main windows
// and the main owner window, handed to the core (app/ui/
// ApplicationWindows.h), which names no window class of this layer, by the
// program object and by the tests and drivers that make a user interface
// of their own.
#pragma once

class CApplicationWindows;

// They live until the process ends.
CApplicationWindows& ApplicationWindowMakers();
