// The quick introduction's tour beside the window it explains: its first
// page, Back and Continue past unavailable pages, the arrow at each target,
// Close, and where it stands when the explained window leaves no room.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AuxFixture.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/auxwindow/AuxWindowManager.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDControlServices.h"
#include "display/intro/IntroWindow.h"
#include "pluginhost/hostapi/HostApi.h"
#include "twlwin/testing_user.h"

namespace displaytest {
namespace {

// Opens a tour on an explained window, drives it with clicks as a user would and checks the page,
// the arrow and the place on screen. MakeExplained has to come first, since it creates the window
// and gives it the pages that ShowIntro then opens. The helpers look buttons up by id in the open
// tour, and a click is followed by pumping messages so that its effect is there when the helper
// returns. The tour belongs to the explained window, which reports null once it is closed.
class TourTest : public AuxTest {
 protected:
  void SetUp() override {
    AuxTest::SetUp();
    ASSERT_EQ(InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)), 1);
  }

  // The explained window with four pages: no target, a target, an
  // unavailable one, a last one with a target.
  void MakeExplained(const RECT& place) {
    // Create takes a size rather than edges: {300, 300, 700, 500} becomes 400 by 200 at (300,
    // 300).
    explained_.Create("Test", "Test", place.left, place.top, place.right - place.left, place.bottom - place.top,
                      nullptr, nullptr, false);
    explained_.Show(true);
    CIntro& intro = explained_.GetIntro();
    intro.SetName("Test Window");
    intro.AddPage(std::make_unique<CIntroPage>(-1, "Test Window: the whole window."));
    auto menu = std::make_unique<CIntroPage>(13, "Menu Button: opens the menu.");
    // The target is in the explained window's own coordinates. With the window at (300, 300), its
    // lower-left corner (20, 50) is at (320, 350) on the screen.
    menu->SetTargetFromMask(RECT{20, 30, 60, 50}, nullptr);
    intro.AddPage(std::move(menu));
    auto hidden = std::make_unique<CIntroPage>(14, "Hidden: not in this skin.");
    // The page keeps its index 2 although it cannot be shown, so the page after it is number 3.
    hidden->SetAvailable(false);
    intro.AddPage(std::move(hidden));
    auto last = std::make_unique<CIntroPage>(7, "Playlists: the list.");
    last->SetTargetFromMask(RECT{100, 60, 140, 80}, nullptr);
    intro.AddPage(std::move(last));
    TwlTestPumpMessages();
  }

  // Valid only while a tour is open, because it dereferences the pointer without a check. Handles
  // needed after closing have to be fetched before.
  CIntroWindow& Tour() { return *explained_.GetIntroWindow(); }
  // Controls that are not buttons fail the cast and are passed over. A missing id is recorded as a
  // failure of its own, so the false returned then does not pass for an enabled button.
  bool Disabled(int id) {
    for (int i = 0; i < Tour().GetControls().GetCount(); ++i)
      if (auto* button = dynamic_cast<CDDButtonBase*>(Tour().GetControls().GetAt(i)); button && button->GetId() == id)
        return button->IsDisabled() != 0;
    ADD_FAILURE() << "no button " << id;
    return false;
  }
  // Clicks the middle of the control. Its rectangle is relative to the tour, so the tour's screen
  // position is added. The tour's place is read at each press because it moves with the explained
  // window.
  void Press(int id) {
    for (int i = 0; i < Tour().GetControls().GetCount(); ++i) {
      CDDControl* control = Tour().GetControls().GetAt(i);
      if (control->GetId() != id) continue;
      const RECT& r = control->GetRect();
      const RECT& place = Tour().GetRect();
      TwlTestClick(place.left + (r.left + r.right) / 2, place.top + (r.top + r.bottom) / 2);
      TwlTestPumpMessages();
      return;
    }
    ADD_FAILURE() << "no control " << id;
  }

  CAuxWindow explained_{ui().WindowHost()};
};

}  // namespace

TEST_F(TourTest, WalksThePagesWithTheArrowAtEachTargetAndCloses) {
  MakeExplained(RECT{300, 300, 700, 500});
  // Page -1 asks for no particular page, and the tour starts at page 0.
  ASSERT_TRUE(explained_.ShowIntro(-1));
  ASSERT_NE(explained_.GetIntroWindow(), nullptr);
  TwlTestPumpMessages();
  // Name and title are built from the text given to SetName, not from the "Test" the window was
  // created with.
  EXPECT_STREQ(Tour().GetName().c_str(), "Test WindowIntroWindow");
  EXPECT_STREQ(Tour().GetTitle().c_str(), "Test Window - Introduction");
  EXPECT_EQ(Tour().GetPage(), 0);
  EXPECT_TRUE(Disabled(CIntroWindow::kBackButton));
  EXPECT_FALSE(Disabled(CIntroWindow::kContinueButton));
  // Kept in a local because Tour() cannot be used once the tour is closed, and the last check on
  // the arrow comes after that.
  HWND arrow = Tour().GetArrow().GetWindowHandle();
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(IsWindowVisible(arrow)) << "the first page has no target";
  // Above the explained window, centred.
  const RECT& place = Tour().GetRect();
  // The tour's lower edge touches the explained window's top at 300, and its middle is (300 + 700)
  // / 2 = 500.
  EXPECT_EQ(place.bottom, 300);
  EXPECT_EQ((place.left + place.right) / 2, 500);

  Press(CIntroWindow::kContinueButton);
  EXPECT_EQ(Tour().GetPage(), 1);
  EXPECT_TRUE(IsWindowVisible(arrow));
  RECT arrowPlace{};
  GetWindowRect(arrow, &arrowPlace);
  // The arrow hangs to the lower left of the target: its right edge is 319, one short of the
  // target's left edge at 320, and its top is 350.
  EXPECT_EQ(arrowPlace.right, 300 + 20 - 1) << "the tip at the target's lower-left corner";
  EXPECT_EQ(arrowPlace.top, 300 + 50);

  // The explained window moves: the tour and its arrow go along.
  MoveWindow(explained_.GetWindowHandle(), 320, 340, 400, 200, FALSE);
  TwlTestPumpMessages();
  // The window went 20 right and 40 down, so the bottom is now 340 and the middle 320 + 400 / 2 =
  // 520. The arrow follows to 339 and 390.
  EXPECT_EQ(Tour().GetRect().bottom, 340);
  EXPECT_EQ((Tour().GetRect().left + Tour().GetRect().right) / 2, 520);
  GetWindowRect(arrow, &arrowPlace);
  EXPECT_EQ(arrowPlace.right, 320 + 20 - 1);
  EXPECT_EQ(arrowPlace.top, 340 + 50);

  Press(CIntroWindow::kContinueButton);
  EXPECT_EQ(Tour().GetPage(), 3) << "the unavailable page is skipped";
  EXPECT_TRUE(Disabled(CIntroWindow::kContinueButton));
  // Back passes over page 2 in the same way, from 3 to 1.
  Press(CIntroWindow::kBackButton);
  EXPECT_EQ(Tour().GetPage(), 1);
  EXPECT_FALSE(explained_.ShowIntro(2)) << "an unavailable page cannot be opened";
  // With a tour already open, this takes it to the page asked for.
  EXPECT_TRUE(explained_.ShowIntro(3));
  EXPECT_EQ(Tour().GetPage(), 3);

  Press(CIntroWindow::kCloseButton);
  TwlTestPumpMessages();
  EXPECT_EQ(explained_.GetIntroWindow(), nullptr);
  EXPECT_FALSE(IsWindow(arrow)) << "the arrow goes with the tour";

  // Destroyed with its tour open and no message taken after: the tour goes
  // at once (the leak check sees that it was deleted).
  ASSERT_TRUE(explained_.ShowIntro(1));
  // The handle is all that is left to ask about once Destroy has taken the tour.
  HWND tour = Tour().GetWindowHandle();
  explained_.Destroy();
  EXPECT_EQ(explained_.GetIntroWindow(), nullptr);
  EXPECT_FALSE(IsWindow(tour));
}

TEST_F(TourTest, StandsAtTheFirstAcceptablePlaceAndFallsBackToTheFirstWhenNoneIs) {
  struct Case {
    const char* name;
    RECT explained;
    const char* where;  // above, below, first
  };
  const Case cases[] = {
      {"room above", {300, 300, 700, 500}, "above"},
      {"no room above", {300, 0, 700, 200}, "below"},
      {"the explained window fills the work area", {0, 0, 1024, 768}, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeExplained(c.explained);
    ASSERT_TRUE(explained_.ShowIntro(1));
    TwlTestPumpMessages();
    const RECT& place = Tour().GetRect();
    const int width = place.right - place.left, height = place.bottom - place.top;
    // Centres the tour on the explained window, then keeps it within a work area 1024 wide: not
    // left of 0 and not past 1024 - width.
    const int centred = std::max(0, std::min(c.explained.left + (c.explained.right - c.explained.left - width) / 2,
                                             1024 - width));
    EXPECT_EQ(place.left, centred);
    const std::string where = c.where;
    // When neither place has room the tour goes back to the one above, pushed down to the screen's
    // edge. For the window filling the work area that is max(0, 0 - height) = 0, so the tour
    // covers its top.
    const int top = where == "above" ? c.explained.top - height
                    : where == "below" ? c.explained.bottom
                                       : std::max(0, c.explained.top - height);
    EXPECT_EQ(place.top, top);
    // The tour is closed and the window destroyed within the row, because the next row creates the
    // same member again at another place.
    explained_.CloseIntro();
    TwlTestPumpMessages();
    explained_.Destroy();
    TwlTestPumpMessages();
  }
}

// The update notice is held back while a message box stands, modal or
// not, or while a tour explains a window; it may show once they are gone.
TEST_F(TourTest, TheUpdateNoticeWaitsForMessageBoxesAndToursToClose) {
  MakeExplained(RECT{300, 300, 700, 500});
  CAuxWindowManager& windows = ui().ModalWindows().GetAuxWindowManager();
  EXPECT_TRUE(ui().CanShowUpdateDialog()) << "an ordinary aux window does not hold it back";

  {
    CAuxMessageBox box{ui().WindowHost()};
    box.Create(explained_.GetWindowHandle(), "Caption", "Text", {"OK"}, nullptr, 0, 0, -1, 0);
    // Shown without DoModal, so the box counts as open through its own window and not through a
    // running loop.
    box.Show(true);
    EXPECT_TRUE(windows.IsMessageBoxOpen());
    EXPECT_FALSE(windows.IsIntroWindowOpen());
    EXPECT_FALSE(ui().CanShowUpdateDialog()) << "a message box shown without a modal loop";
    box.Destroy();
  }
  EXPECT_FALSE(windows.IsMessageBoxOpen());
  EXPECT_TRUE(ui().CanShowUpdateDialog());

  // The explained window is still the one that did not hold the notice back above, so the tour is
  // what makes the difference.
  ASSERT_TRUE(explained_.ShowIntro(-1));
  TwlTestPumpMessages();
  EXPECT_TRUE(windows.IsIntroWindowOpen());
  EXPECT_FALSE(windows.IsMessageBoxOpen());
  EXPECT_FALSE(ui().CanShowUpdateDialog()) << "a tour is open";
  Press(CIntroWindow::kCloseButton);
  TwlTestPumpMessages();
  EXPECT_FALSE(windows.IsIntroWindowOpen());
  EXPECT_TRUE(ui().CanShowUpdateDialog());
}

}  // namespace displaytest
