// What a user interface is to the layers below it: the host the display
// layer's windows it makes are handed, which answers for that object, and
// the host the viewer window system asks, which answers for the object that
// owns it.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/window/WindowHost.h"
#include "support/TestProgram.h"

namespace {

class UserInterfaceHostsOnTheDisplay : public displaytest::DisplayTest {};

}  // namespace

TEST(UserInterfaceHosts, TheWindowsHostAnswersForItsOwnUserInterface) {
  twltest::TestProgram first;
  twltest::TestProgram second;
  for (CUserInterface* ui : {&first.UserInterface(), &second.UserInterface()}) {
    EXPECT_EQ(&ui->WindowHost().GetAuxWindowManager(), &ui->ModalWindows().GetAuxWindowManager());
    EXPECT_EQ(&ui->WindowHost().GetDDSkin(), &ui->Display().GetDDSkin());
    EXPECT_EQ(ui->WindowHost().GetBrush(0), ui->GetBrush(0));
  }
  EXPECT_NE(&first.UserInterface().WindowHost(), &second.UserInterface().WindowHost())
      << "a later user interface takes no windows of another";
}

// An aux window lists itself with the user interface whose host it was
// handed, and only there, until it goes.
TEST_F(UserInterfaceHostsOnTheDisplay, AnAuxWindowListsItselfWithTheUserInterfaceItWasHanded) {
  twltest::TestProgram otherProgram;
  CUserInterface& other = otherProgram.UserInterface();
  CAuxWindow window{ui().WindowHost()};
  window.Create("Aux", "Aux", 10, 10, 80, 60, nullptr, nullptr, false);
  EXPECT_EQ(ui().ModalWindows().GetAuxWindowManager().GetCount(), 1);
  EXPECT_EQ(other.ModalWindows().GetAuxWindowManager().GetCount(), 0);
  window.Destroy();
  EXPECT_EQ(ui().ModalWindows().GetAuxWindowManager().GetCount(), 0);
}

TEST_F(UserInterfaceHostsOnTheDisplay, TheViewersHostAsksTheUserInterfaceThatOwnsIt) {
  CWindow main{ui().WindowHost()};
  main.Create("MainWindow", "Main", displaytest::kClassName, WS_POPUP, 0, 0, 0, 20, 20, nullptr, nullptr);
  ASSERT_NE(main.GetWindowHandle(), nullptr);
  {
    twltest::TestProgram program;
    CUserInterface& ui = program.UserInterface();
    ui.MainWindows().SetMainWindow(0, &main);
    EXPECT_EQ(ui.GetViewerHost().GetMenuOwner(), main.GetWindowHandle());
    ui.MainWindows().SetMainWindow(0, nullptr);
    EXPECT_EQ(ui.GetViewerHost().GetMenuOwner(), nullptr);
  }
  main.Destroy();
}
