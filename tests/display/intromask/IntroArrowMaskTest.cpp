// An arrow shape that is not one byte per pixel of the picture stops the
// arrow with its error, and nothing of it is left.
#include <gtest/gtest.h>
#include <twlwin/testing_user.h>
#include <windows.h>

#include "display/intro/IntroArrow.h"
#include "foundation/runtime/Error.h"

TEST(IntroArrowMask, AMaskOfTheWrongSizeStopsTheArrow) {
  CIntroArrow arrow;
  try {
    arrow.Create(GetModuleHandleA(nullptr), nullptr);
    FAIL() << "the arrow was made";
  } catch (CError* error) {
    EXPECT_STREQ(error->GetCaption().c_str(), "Resource error");
    EXPECT_STREQ(error->GetText().c_str(), "Intro Arrow Mask has an invalid size.");
    DisposeError(error);
  }
  EXPECT_EQ(arrow.GetWindowHandle(), nullptr);
  HWND windows[8];
  EXPECT_EQ(TwlTestListWindows(windows, 8), 0) << "the half-made window is gone";
}
