// The five main windows' makers, one entry per window in index order
// (0 main window, 1 playlist, 2 file browser, 3 skin browser, 4 options).
// An entry without a maker (every entry of a program without application
// windows, app/ui/ApplicationWindows.h) is skipped by CreateWindows. The
// application windows define the table (windows/MainWindowMakers.cpp): the
// core names no window class.
#pragma once

#include <windows.h>

#include "app/ui/UserInterfaceSystems.h"

class CFullscreenModeSettings;
class CGeneralSettings;
class CHelpPages;
class CKeyBindings;
class CMainWindowRequests;
class CMainWindowSet;
class CSkinLoader;
class CWindow;
class CWindowHost;

// What the user interface hands its window makers: its parts and the
// program's subsystems, of which each maker hands its window those the
// window uses. All of them outlive the windows.
struct MainWindowParts {
  // Every window's host: its skin, aux windows, brushes and control font.
  CWindowHost& host;
  // The other main windows, which a window shows.
  CMainWindowSet& windows;
  CHelpPages& help;
  CKeyBindings& keys;
  CSkinLoader& skins;
  CMainWindowRequests& requests;
  CGeneralSettings& settings;
  CFullscreenModeSettings& fullscreenModes;
  const UserInterfaceSystems& systems;
};

struct MainWindowMaker {
  // The -z timing label of the window's creation.
  const char* label;
  // Creates the window, shown when it shows from the start (the main
  // window; the others wait to be asked for). `owner` is the main owner
  // window; the four others get the main window (null when it is absent).
  // Throws a CError when the window cannot be made.
  CWindow* (*create)(const MainWindowParts& parts, HWND owner, CWindow* mainWindow);
};
