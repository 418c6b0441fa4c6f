// The controls library's start as each module that carries it runs it: the
// focus window class is the process's, so a module that finds it made by
// another (the host) counts it as registered and never takes it away,
// while a module that made it takes it away before it goes.
#include <gtest/gtest.h>
#include <windows.h>

#include "display/controls/DDControl.h"
#include "display/controls/DDControlServices.h"

namespace {

LRESULT CALLBACK OtherModulesFocusProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE const kOtherModule = reinterpret_cast<HINSTANCE>(0x5000);
HINSTANCE const kThisModule = reinterpret_cast<HINSTANCE>(0x6000);

bool FocusClassProcedure(WNDPROC* procedure) {
  WNDCLASSA found{};
  if (!GetClassInfoA(nullptr, ddcontrols::kFocusClassName, &found)) return false;
  *procedure = found.lpfnWndProc;
  return true;
}

// The class the other module made stays after the controls' exit, as it
// should; the other module takes it away at its own end, here the case's.
class DDControlServices : public ::testing::Test {
 protected:
  void TearDown() override { UnregisterClassA(ddcontrols::kFocusClassName, kOtherModule); }
};

TEST_F(DDControlServices, AFocusClassAnotherModuleMadeCountsAsRegisteredAndStays) {
  WNDCLASSA other{};
  other.lpfnWndProc = OtherModulesFocusProc;
  other.hInstance = kOtherModule;
  other.lpszClassName = ddcontrols::kFocusClassName;
  ASSERT_NE(RegisterClassA(&other), 0);

  ASSERT_EQ(InitDDControls(nullptr, kThisModule), 1);
  EXPECT_TRUE(ddcontrols::IsFocusClassRegistered());
  EXPECT_EQ(ddcontrols::GetInstance(), kThisModule);
  WNDPROC procedure = nullptr;
  ASSERT_TRUE(FocusClassProcedure(&procedure));
  EXPECT_EQ(procedure, &OtherModulesFocusProc) << "the other module's class is left as it was";

  ExitDDControls();
  ASSERT_TRUE(FocusClassProcedure(&procedure)) << "the class is the other module's to take away";
  EXPECT_EQ(procedure, &OtherModulesFocusProc);
  EXPECT_EQ(ddcontrols::GetServices(), nullptr);
}

TEST_F(DDControlServices, TheModuleThatMadeTheFocusClassTakesItAwayAtItsExit) {
  ASSERT_EQ(InitDDControls(nullptr, kThisModule), 1);
  WNDPROC procedure = nullptr;
  ASSERT_TRUE(FocusClassProcedure(&procedure));
  EXPECT_EQ(procedure, &CDDControl::FocusWindowProc);
  EXPECT_EQ(InitDDControls(nullptr, kThisModule), 1) << "a second start finds its own class";

  ExitDDControls();
  EXPECT_FALSE(FocusClassProcedure(&procedure));
  EXPECT_FALSE(ddcontrols::IsFocusClassRegistered());
}

}  // namespace
