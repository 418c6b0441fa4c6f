// What a user interface is to the layers below it: the host the display
// layer's windows ask, which answers for the object that installed it
// while that object lives and is taken away when it goes.
#include <gtest/gtest.h>

#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/window/WindowHost.h"

TEST(UserInterfaceHosts, TheWindowsHostAnswersForTheUserInterfaceWhileItLives) {
  const CAuxWindowManager* gone = nullptr;
  {
    CUserInterface ui;
    EXPECT_EQ(&GetWindowHost().GetAuxWindowManager(), &ui.GetAuxWindowManager());
    EXPECT_EQ(GetWindowHost().GetBrush(0), ui.GetBrush(0));
    gone = &ui.GetAuxWindowManager();
  }
  EXPECT_NE(&GetWindowHost().GetAuxWindowManager(), gone) << "no window asks a user interface that went";
}
