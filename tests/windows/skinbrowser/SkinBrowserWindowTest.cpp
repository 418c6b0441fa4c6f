// The skin browser in this process with the built-in skin: its layout,
// its introduction's pages and where they point, and the help mapping of
// its labels.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "display/intro/Intro.h"
#include "foundation/appcore/ProgramIcons.h"
#include "support/OwnedUserInterface.h"
#include "support/BuiltInSkinDisplay.h"
#include "support/RecordingLogFront.h"
#include "twlwin/testing_user.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

// Starts the display with the built-in skin, then creates and shows the window before each test,
// and takes all of it down in reverse. The window, the display and the tests work on the one user
// interface that the fixture owns.
class SkinBrowserWindowTest : public ::testing::Test {
 protected:
  // Installed for the window under test, which finds it by itself.
  twltest::OwnedUserInterface owned;

  void SetUp() override {
    // A failure here is fatal, so the test body is skipped instead of running against a display
    // without a skin.
    ASSERT_TRUE(twltest::StartDisplayWithBuiltInSkin(owned.Get()));
    // The window's rows and the lists' icons come from the user
    // interface's system.
    InitIconManager(system.GetIconManager(), GetModuleHandleA(nullptr));
    window.Create(nullptr);
    window.Show(true);
    // Lets the messages queued by creating and showing the window run before a test measures
    // anything.
    TwlTestPumpMessages();
  }
  void TearDown() override {
    // The window goes first, while the skin and the display it draws with still exist. The skin is
    // released before the display is shut down.
    window.Destroy();
    ui.Display().GetDDSkin().Release();
    ui.Display().ExitDisplay();
  }

  // A missing control is recorded as a failure and yields an empty rectangle, so the test can go
  // on to its other checks without using a null pointer.
  RECT ControlRect(int id) {
    CDDControl* control = window.GetControls().FindById(id);
    EXPECT_NE(control, nullptr) << id;
    return control ? control->GetRect() : RECT{};
  }
  // The cast gives null for an unknown id as well as for a control that is no button, and both
  // count as not disabled.
  bool Disabled(int id) {
    auto* button = dynamic_cast<CDDButtonBase*>(window.GetControls().FindById(id));
    return button && button->IsDisabled();
  }

  // The fixture's own user interface, which the display and the window share.
  CUserInterface& ui = owned.Get();
  twltest::RecordingLogFront log;
  CSystem& system = owned.System();
  // Declared last because its initializer uses the members above. Members are destroyed in reverse
  // order, so the window also goes before the objects it refers to.
  CSkinBrowserWindow window{ui.WindowHost(), ui.WindowParts().skins, owned.Files(), system};
};

// RECT has no comparison operator of its own, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SkinBrowserWindowTest, TheLayoutStacksListInfoRowsAndTwoButtonRows) {
  // The list is a real window whose rectangle comes in screen coordinates. It is converted to
  // client coordinates to be comparable with the skin controls' rectangles.
  const RECT list = [&] {
    RECT rect{};
    GetWindowRect(window.GetList(), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(window.GetWindowHandle(), &corners[0]);
    ScreenToClient(window.GetWindowHandle(), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }();
  // The margins are indexed left, top, right, bottom: 0 to 2 are used here, and 3 bounds the Close
  // button from below.
  EXPECT_EQ(list.left, window.GetMargin(0));
  EXPECT_EQ(list.top, window.GetMargin(1));
  EXPECT_EQ(list.right, window.GetWidth() - window.GetMargin(2));
  const RECT artist = ControlRect(CSkinBrowserWindow::kArtistNameLabel);
  const RECT info = ControlRect(CSkinBrowserWindow::kInfoNameLabel);
  const RECT value = ControlRect(CSkinBrowserWindow::kArtistLabel);
  const RECT download = ControlRect(CSkinBrowserWindow::kDownloadButton);
  const RECT activate = ControlRect(CSkinBrowserWindow::kActivateButton);
  const RECT close = ControlRect(CSkinBrowserWindow::kCloseButton);
  EXPECT_EQ(artist.top, list.bottom + 7);
  EXPECT_EQ(value.left, artist.right + 7);
  EXPECT_EQ(value.right, list.right);
  EXPECT_LT(info.bottom, download.top);
  EXPECT_LT(download.bottom, activate.top);
  EXPECT_EQ(activate.top, close.top);
  EXPECT_EQ(close.bottom, window.GetHeight() - window.GetMargin(3));
  // The four buttons share one size; Download stands in the middle.
  for (int id : {CSkinBrowserWindow::kCompileButton, CSkinBrowserWindow::kRefreshButton})
    EXPECT_EQ(ControlRect(id).bottom - ControlRect(id).top, activate.bottom - activate.top);
  // Both centres are halved as integers, so a small tolerance absorbs the rounding.
  EXPECT_NEAR((download.left + download.right) / 2, window.GetWidth() / 2, 2);
  // Nothing selected (no skin could be listed here): neither Activate nor
  // Compile, and empty value labels.
  EXPECT_TRUE(Disabled(CSkinBrowserWindow::kActivateButton));
  EXPECT_TRUE(Disabled(CSkinBrowserWindow::kCompileButton));
  // Refresh does not depend on a selection, so it stays enabled with nothing selected.
  EXPECT_FALSE(Disabled(CSkinBrowserWindow::kRefreshButton));
  for (int id : {CSkinBrowserWindow::kArtistLabel, CSkinBrowserWindow::kCopyrightLabel, CSkinBrowserWindow::kInfoLabel})
    EXPECT_EQ(dynamic_cast<CDDLabel*>(window.GetControls().FindById(id))->GetText(), "") << id;
}

TEST_F(SkinBrowserWindowTest, TheIntroductionHasNinePagesPointingAtTheirControls) {
  CIntro& intro = window.GetIntro();
  EXPECT_EQ(intro.GetName(), "Skin Browser");
  // Indexed by page number, with -1 for the pages that name no control. The loop over pages 3 to 7
  // uses the same numbers to look up the buttons' rectangles.
  const int controls[] = {-1, 10, 50, 85, 70, 71, 72, 73, -1};
  ASSERT_EQ(intro.GetPageCount(), static_cast<int>(std::size(controls)));
  for (int page = 0; page < intro.GetPageCount(); ++page)
    EXPECT_EQ(intro.GetPage(page)->GetControlId(), controls[page]) << page;
  EXPECT_EQ(intro.GetPage(2)->GetText(), "Information Area:\nShows some details about the selected skin.");
  EXPECT_EQ(intro.GetPage(8)->GetText(),
            "That's the end of the skin browser quick introduction.\n\nTo display it again later just click anywhere "
            "in the skin browser window and press F1.");
  EXPECT_TRUE(intro.GetPage(1)->HasTarget());
  // The information page has control id 50 but points at the label named here, so its target is
  // checked apart from the loop below.
  EXPECT_TRUE(SameRect(intro.GetPage(2)->GetTarget(), ControlRect(CSkinBrowserWindow::kInfoNameLabel)));
  for (int page = 3; page <= 7; ++page) {
    EXPECT_TRUE(SameRect(intro.GetPage(page)->GetTarget(), ControlRect(controls[page]))) << page;
    EXPECT_EQ(intro.GetPage(page)->GetArrowPoint().x, -1) << page;
  }
  EXPECT_FALSE(intro.GetPage(0)->HasTarget());
}

TEST_F(SkinBrowserWindowTest, EveryNameAndValueLabelLeadsToTheInformationPage) {
  // The labels 30 to 32 and 50 to 52 all lead to page 50. The other ids map to themselves, among
  // them 29, 33 and 53, which lie just outside the two ranges and catch a bound that is off by
  // one.
  const struct {
    int id, page;
  } cases[] = {{30, 50}, {31, 50}, {32, 50}, {50, 50}, {51, 50}, {52, 50},
               {10, 10}, {70, 70}, {85, 85}, {29, 29}, {33, 33}, {53, 53}};
  for (const auto& c : cases) EXPECT_EQ(window.MapHelpControlId(c.id), c.page) << c.id;
}

}  // namespace
