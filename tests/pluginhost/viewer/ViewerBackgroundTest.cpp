// The viewer's background and shape before any window exists: a user that
// asks for the background is told why it gets none, a program without a
// skin gives no shape (the window stays rectangular), and a display
// restoration with nothing shown restores only what there is.
#include <gtest/gtest.h>

#include <string>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "support/RecordingLogFront.h"

namespace {

TEST(ViewerBackground, WithoutAWindowPaintingTheBackgroundFailsWithItsReason) {
  CControlWindowSystem system;
  SetThreadError(THREAD_ERROR_NONE, 0, nullptr);
  EXPECT_FALSE(system.HasBackgroundSurface());
  EXPECT_FALSE(system.PaintBackground(nullptr, 0, 0, nullptr));
  const ThreadErrorState* error = GetThreadErrorState();
  EXPECT_EQ(error->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
  ASSERT_NE(error->text, nullptr);
  EXPECT_STREQ(error->text, "no viewer window background surface");
}

TEST(ViewerBackground, WithoutASkinThereIsNoShapeAndThatIsNoFailure) {
  CControlWindowSystem system;
  BYTE* mask = reinterpret_cast<BYTE*>(&system);  // must be cleared
  INT width = -1;
  EXPECT_TRUE(system.GetViewerMask(&mask, 200, &width));
  EXPECT_EQ(mask, nullptr);
  HRGN region = reinterpret_cast<HRGN>(&system);
  EXPECT_TRUE(system.CreateViewerRegion(&region, 200));
  EXPECT_EQ(region, nullptr);
  EXPECT_FALSE(system.GetViewerMask(nullptr, 200, &width)) << "no place for the answer";
  EXPECT_FALSE(system.CreateViewerRegion(nullptr, 200));
}

TEST(ViewerBackground, ARestorationWithNothingShownRestoresOnlyTheBar) {
  twltest::RecordingLogFront log;
  CControlWindowSystem system;
  EXPECT_TRUE(system.RestoreSurfaces());
  const std::string text = log.Text();
  EXPECT_EQ(text.find("restoring viewer window background"), std::string::npos) << text;
  EXPECT_EQ(text.find("provider surfaces"), std::string::npos) << "no provider: " << text;
  EXPECT_NE(text.find("**** restoring viewer bar surfaces ****\n"), std::string::npos) << text;
}

}  // namespace
