// The five main windows' makers, one entry per window in index order
// (0 main window, 1 playlist, 2 file browser, 3 skin browser, 4 options).
// An entry without a maker (every entry of a program without application
// windows, app/ui/ApplicationWindows.h) is skipped by CreateWindows. The
// application windows define the table (windows/MainWindowMakers.cpp): the
// core names no window class.
#pragma once

#include <windows.h>

#include "app/ui/UserInterface.h"

class CWindow;

struct MainWindowMaker {
  // The -z timing label of the window's creation.
  const char* label;
  // Creates the window, shown when it shows from the start (the main
  // window; the others wait to be asked for). `owner` is the main owner
  // window; the four others get the main window (null when it is absent).
  // Throws a CError when the window cannot be made.
  CWindow* (*create)(CUserInterface& ui, HWND owner, CWindow* mainWindow);
};
