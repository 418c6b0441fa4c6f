// The desktop the presenter's cases run on: once its window manager has
// started, a window mapped at once is managed and shows. openbox drops a
// map asked before its start is over, though it names its check window
// earlier; a case whose first window came then waited for it in vain.
#include <gtest/gtest.h>

#include <string>

#include "support/DesktopPeers.h"

namespace qttest {
namespace {

TEST(WindowManagerStart, AWindowMappedAtOnceIsManaged) {
  ASSERT_TRUE(HaveProgram("Xvfb")) << "Xvfb is needed (scripts/deps.sh test)";
  Desktop desktop;
  ASSERT_TRUE(desktop.Start());
  ASSERT_TRUE(desktop.StartWindowManager());
  const std::string window = desktop.X().MapProbe();
  ASSERT_NE(window, "");
  EXPECT_TRUE(WaitFor([&] { return desktop.X().WmState(window) == "Normal"; })) << desktop.X().WmState(window);
  EXPECT_TRUE(WaitFor([&] { return desktop.X().MapState(window) == "IsViewable"; })) << desktop.X().MapState(window);
  desktop.X().Destroy(window);
}

}  // namespace
}  // namespace qttest
