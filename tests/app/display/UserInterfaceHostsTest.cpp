// What a user interface is to the layers below it: the host the display
// layer's windows ask, which answers for the object that installed it
// while that object lives and is taken away when it goes, and the host the
// viewer window system asks, which answers for the object that owns it.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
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

namespace {

class UserInterfaceHostsOnTheDisplay : public displaytest::DisplayTest {};

}  // namespace

// The window is made on the program's user interface's display, before the
// second user interface takes over the windows' host.
TEST_F(UserInterfaceHostsOnTheDisplay, TheViewersHostAsksTheUserInterfaceThatOwnsIt) {
  CWindow main;
  main.Create("MainWindow", "Main", displaytest::kClassName, WS_POPUP, 0, 0, 0, 20, 20, nullptr, nullptr);
  ASSERT_NE(main.GetWindowHandle(), nullptr);
  {
    CUserInterface ui;
    ui.SetMainWindow(0, &main);
    EXPECT_EQ(ui.GetViewerHost().GetMenuOwner(), main.GetWindowHandle());
    ui.SetMainWindow(0, nullptr);
    EXPECT_EQ(ui.GetViewerHost().GetMenuOwner(), nullptr);
  }
  main.Destroy();
}
