// CApplicationWindows: the windows the application core drives but does
// not make: the five main windows' makers and the program's hidden owner
// window. The application windows (windows/), a layer above the core,
// implement it and the program installs theirs before the core starts;
// until then (and in programs without them) the plain answers hold: no
// main window has a maker, and the owner window is a plain one that makes
// no window and frees the commands handed to it.
//
// Threading: installed before any other thread starts; read on the
// user-interface thread.
#pragma once

#include <memory>

#include "app/core/OwnerWindow.h"
#include "app/ui/MainWindowMakers.h"

class CApplicationWindows {
 public:
  // `index` is within CUserInterface::kMainWindowCount.
  virtual const MainWindowMaker& GetMainWindowMaker(int index) = 0;
  virtual std::unique_ptr<COwnerWindow> MakeOwnerWindow(CSystem& system) = 0;

 protected:
  ~CApplicationWindows() = default;
};

// Not owned; null puts the plain answers back.
void SetApplicationWindows(CApplicationWindows* windows);
