// The options window's quick introduction: its fifteen pages in order,
// each button's page pointing at the button, and "What's this?" on a
// button opening the tour at that button's page.
#include <gtest/gtest.h>

#include <string>

#include "OptionsFixture.h"
#include "display/intro/IntroWindow.h"
#include "twlwin/testing_desktop.h"

namespace optionstest {
namespace {

// Checks the options window's introduction tour in two ways: the page list is compared with a
// table of control ids and texts, and the tour is then opened from a button's right-click menu.
// The fixture adds menu handling to the shared options fixture, since RightClick needs its menu
// answer queued before the mouse message arrives. Its teardown closes the tour and pumps messages
// while the options window still exists, and only then lets the base fixture destroy that window.
class OptionsIntroTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    TwlTestResetMenus();
  }
  void TearDown() override {
    options.CloseIntro();
    Pump();
    TwlTestResetMenus();
    OptionsTest::TearDown();
  }
  // A right click at the middle of the control, answered with `choice`.
  void RightClick(int id, UINT choice) {
    const RECT& r = Control(id)->GetRect();
    RECT place{};
    GetWindowRect(options.GetWindowHandle(), &place);
    const int x = place.left + (r.left + r.right) / 2, y = place.top + (r.top + r.bottom) / 2;
    // The choice is queued before the button goes down, so that it is waiting when the click
    // brings up the menu.
    TwlTestPushMenuChoice(choice);
    EXPECT_TRUE(TwlTestMouseButton(VK_RBUTTON, TRUE, x, y));
    EXPECT_TRUE(TwlTestMouseButton(VK_RBUTTON, FALSE, x, y));
    Pump();
  }
};

TEST_F(OptionsIntroTest, FifteenPagesTheButtonsPagesPointingAtTheirButtons) {
  Open();
  const CIntro& intro = options.GetIntro();
  EXPECT_EQ(intro.GetName(), "Options Window");
  struct Expected {
    int control;
    const char* start;
  };
  // A control of -1 marks a page that explains something general and points at nothing. Ids 0 to 9
  // are the page buttons, 50 is Apply and 51 is Close. For most rows the text is just the
  // beginning of what the page says.
  const Expected pages[] = {
      {-1, "Program options quick introduction."},
      {-1, "Click on the buttons on the left of the options window to display the different options screens."},
      {0, "General Options:\n"},
      {1, "Sound Options:\n"},
      {2, "Network Options:\n"},
      {3, "Player Options:\n"},
      {4, "Visualizer Options:\n"},
      {5, "Viewer Options:\n"},
      {6, "Stream Options:\n"},
      {7, "Identifier Options:\n"},
      {8, "Filter Options:\n"},
      {9, "File Enum Options:\n"},
      {50, "Apply Button:\nApplies any changes you have made in the options (i.e. activates the changes in the "
           "program).\nDisabled until you actually make changes."},
      {51, "Close button:\nCloses the Options Window, applying any changes you have made (i.e. activates the "
           "changes in the program)."},
      {-1, "That's the end of the program options quick introduction."},
  };
  ASSERT_EQ(intro.GetPageCount(), static_cast<int>(std::size(pages)));
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    SCOPED_TRACE(index);
    const CIntroPage* page = intro.GetPage(index);
    const Expected& expected = pages[index];
    EXPECT_EQ(page->GetControlId(), expected.control);
    // Compares as many characters as the expected start has, so the rest of the page's text may
    // change without failing here.
    EXPECT_EQ(page->GetText().substr(0, std::string(expected.start).size()), expected.start);
    EXPECT_TRUE(page->IsAvailable());
    if (expected.control < 0) {
      EXPECT_FALSE(page->HasTarget());
      continue;
    }
    const RECT& button = Control(expected.control)->GetRect();
    EXPECT_TRUE(EqualRect(&page->GetTarget(), &button)) << "the page points at its button";
  }
  // Both behaviour texts are whole.
  EXPECT_EQ(intro.GetPage(12)->GetText(), pages[12].start);
  EXPECT_EQ(intro.GetPage(13)->GetText(), pages[13].start);
}

TEST_F(OptionsIntroTest, WhatsThisOnAButtonOpensTheTourAtItsPage) {
  Open();
  const struct {
    // Two general pages come before the button pages, so button 0 is on tour page 2 and button 9
    // on page 11. Apply and Close follow at 12 and 13.
    int control;
    int page;
  } cases[] = {{0, 2}, {9, 11}, {COptionsWindow::kApplyButton, 12}, {COptionsWindow::kCloseButton, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    // The menu command carries the tour page as an offset from the base, so the chosen command
    // alone says where the tour opens.
    RightClick(c.control, CAuxWindow::kHelpCommandBase + static_cast<UINT>(c.page));
    CIntroWindow* tour = options.GetIntroWindow();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->GetPage(), c.page);
    EXPECT_EQ(tour->GetTitle(), "Options Window - Introduction");
  }
  // The page shown did not change, nor did the button's state.
  EXPECT_EQ(options.GetCurrentPage(), 0);
  EXPECT_FALSE(IsApplyEnabled());
  // Hiding the window ends the tour.
  options.Show(false);
  Pump();
  EXPECT_EQ(options.GetIntroWindow(), nullptr);
}

}  // namespace
}  // namespace optionstest
