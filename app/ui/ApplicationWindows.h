// CApplicationWindows: the windows the application core drives but does
// not make: the five main windows' makers and the program's hidden owner
// window. The application windows (windows/), a layer above the core,
// implement it, and the program object hands theirs to the subsystems it
// makes (the system makes its owner window with it, the user interface its
// main windows); a test or a driver that makes a user interface of its own
// hands the ones it uses. PlainApplicationWindows answers for a program
// without them: no main window has a maker, and the owner window is a
// plain one that makes no window and frees the commands handed to it.
//
// Threading: the user-interface thread.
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

// The windows of a program without application windows; they live until
// the process ends.
CApplicationWindows& PlainApplicationWindows();
