// The options window: its ten page buttons, Apply and Close, page
// switching and the control ranges of the pages, and the General page's
// options as the user sets them and as they are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "OptionsFixture.h"
#include "display/controls/DDTextControls.h"
#include "windows/options/GeneralOptionsPage.h"

namespace optionstest {
namespace {

// Drives the options window by clicks and combo box messages, then checks the controls, the live
// user interface state and the settings key against each other. Changes are expected to stay in
// the window until Apply or Close, so the tests look at the key both before and after those
// clicks. The General page is the main example, as it holds check boxes, which lose unapplied
// changes when hidden, and a combo box, which keeps them. The last tests cover the id range of
// each page and the minimum size.
std::string ComboItem(HWND combo, int index) {
  char text[128] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// The ids of the window's visible child windows.
std::vector<int> VisibleChildIds(HWND parent) {
  std::vector<int> ids;
  // Walks the direct children only. IsWindowVisible is also false when a parent is hidden, so the
  // options window has to be open for this to find anything.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && GetDlgCtrlID(child) >= 0) ids.push_back(GetDlgCtrlID(child));
  return ids;
}

class OptionsWindowTest : public OptionsTest {
 protected:
  // The page's own ids are offsets. Page 0 starts at 2048, so an offset of 5 would be control 2053
  // in the window.
  int General(int id) { return PageBase(0) + id; }
  // The user picks a combo entry: the list's selection and its notice.
  void ChooseFullscreenMode(int index) {
    HWND combo = static_cast<CGeneralOptionsPage*>(options.GetPage(0))->GetComboBox();
    // Setting the selection by message does not make the combo box send CBN_SELCHANGE, so the
    // notice is sent by hand below. Without it the page would not learn of the choice.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(options.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(General(CGeneralOptionsPage::kComboId), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    Pump();
  }
};

TEST_F(OptionsWindowTest, OpensWithTenPageButtonsTheFirstCheckedAndApplyDisabled) {
  Open();
  const char* names[] = {"General", "Sound",  "Network",    "Player", "Visualizer",
                         "Viewer",  "Stream", "Identifier", "Filter", "File enum"};
  for (int id = 0; id < COptionsWindow::kPageCount; ++id) {
    auto* button = static_cast<CDDCheckBox*>(Control(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetText(), names[id]);
    EXPECT_EQ(button->IsChecked() != 0, id == 0) << id;
  }
  EXPECT_FALSE(IsApplyEnabled());
  ASSERT_NE(Button(COptionsWindow::kCloseButton), nullptr);
  EXPECT_FALSE(Button(COptionsWindow::kCloseButton)->IsDisabled());
  EXPECT_EQ(options.GetCurrentPage(), 0);

  // The full-screen modes: the desktop's first, then one line per mode.
  HWND combo = static_cast<CGeneralOptionsPage*>(options.GetPage(0))->GetComboBox();
  const auto& modes = ui().Display().GetFullscreenModes();
  // With one mode the loop below would compare nothing and still pass.
  ASSERT_GT(modes.size(), 1u);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(modes.size()));
  EXPECT_EQ(ComboItem(combo, 0), "Current desktop resolution (no change)");
  for (size_t index = 1; index < modes.size(); ++index) {
    // A mode of 1024 by 768 at 32 bits has to read "1024 x 768, 32 bit color". The combo index and
    // the mode index are the same number, which the selection check at the end relies on.
    const std::string expected = std::to_string(modes[index].width) + " x " + std::to_string(modes[index].height) +
                                 ", " + std::to_string(modes[index].bitsPerPixel) + " bit color";
    EXPECT_EQ(ComboItem(combo, static_cast<int>(index)), expected);
  }
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), ui().Display().GetFullscreenModeIndex());
}

TEST_F(OptionsWindowTest, ApplyStoresWhatChangedAndCloseAppliesOnceThenNothing) {
  const std::vector<const char*> written = {"WindowDocking", "WindowAnimation", "UpdateNotification", "TooltipsEnabled"};
  DeleteSettings(written);
  ui().SetWindowDocking(false);
  // Deleted again after the option is set, so that anything the setter stored cannot pass for
  // something the window wrote.
  DeleteSettings(written);
  Open();
  Click(General(CGeneralOptionsPage::kDockingId));
  EXPECT_TRUE(IsChecked(General(CGeneralOptionsPage::kDockingId)));
  EXPECT_TRUE(IsApplyEnabled());
  // This passes when the value is missing. A stored 0 would fail, because an optional that holds 0
  // still tests true.
  EXPECT_FALSE(Setting("WindowDocking")) << "nothing is stored before Apply";

  Click(COptionsWindow::kApplyButton);
  EXPECT_EQ(Setting("WindowDocking"), 1u);
  EXPECT_TRUE(ui().IsWindowDockingOn());
  EXPECT_FALSE(IsApplyEnabled());

  // Close applies a change once and hides the window.
  Click(General(CGeneralOptionsPage::kDockingId));
  // The second click on the docking box turned it off again, so Close has to store 0 where Apply
  // stored 1.
  Click(COptionsWindow::kCloseButton);
  EXPECT_FALSE(IsWindowVisible(options.GetWindowHandle()));
  EXPECT_EQ(Setting("WindowDocking"), 0u);
  EXPECT_FALSE(options.IsModified());

  // Opened again and closed without changes: nothing is written.
  DeleteSettings(written);
  Open();
  EXPECT_FALSE(IsApplyEnabled());
  EXPECT_FALSE(IsChecked(General(CGeneralOptionsPage::kDockingId))) << "the page shows the stored option";
  Click(COptionsWindow::kCloseButton);
  for (const char* name : written) EXPECT_FALSE(Setting(name)) << name;
}

TEST_F(OptionsWindowTest, FullScreenModeChangesOnlyWhenAnotherEntryIsChosenAndOnAnyPage) {
  Open();
  const int chosen = ui().Display().GetFullscreenModeIndex();
  ChooseFullscreenMode(chosen);
  EXPECT_FALSE(IsApplyEnabled()) << "the entry already chosen";
  // Gives an entry that differs from the current one: 1 becomes 2, and anything else, such as 0,
  // becomes 1.
  const int other = chosen == 1 ? 2 : 1;
  ChooseFullscreenMode(other);
  EXPECT_TRUE(IsApplyEnabled());
  // Applied from another page: the combo box outlives the page's controls.
  Click(6);
  EXPECT_EQ(options.GetCurrentPage(), 6);
  Click(COptionsWindow::kApplyButton);
  EXPECT_EQ(ui().Display().GetFullscreenModeIndex(), other);
  // Puts back the mode that was set when the test began.
  ui().SetFullscreenMode(chosen);
}

TEST_F(OptionsWindowTest, AutorunIsTickedWhenUnsetAndWrittenOnlyWhenChanged) {
  // The value has to be missing, because the ticked box checked next is the default and not
  // something read from the key.
  DeleteSettings({CGeneralOptionsPage::kAutorunValue});
  Open();
  const int autorun = General(CGeneralOptionsPage::kAutorunId);
  EXPECT_TRUE(IsChecked(autorun));
  Click(General(CGeneralOptionsPage::kDockingId));
  Click(COptionsWindow::kApplyButton);
  EXPECT_FALSE(Setting(CGeneralOptionsPage::kAutorunValue)) << "untouched: nothing written";

  // From ticked to clear is a real change, so this time Apply has to write the value, as 0.
  Click(autorun);
  EXPECT_FALSE(IsChecked(autorun));
  EXPECT_TRUE(IsApplyEnabled());
  Click(COptionsWindow::kApplyButton);
  EXPECT_EQ(Setting(CGeneralOptionsPage::kAutorunValue), 0u);

  // Shown again, the page reads the stored value.
  Click(1);
  Click(0);
  EXPECT_FALSE(IsChecked(autorun));
  WriteSetting(CGeneralOptionsPage::kAutorunValue, 1);
  Click(1);
  Click(0);
  EXPECT_TRUE(IsChecked(autorun));
}

TEST_F(OptionsWindowTest, AnimationTheDisplayCannotDoStaysClearWithAWarning) {
  ui().DecideWindowAnimation(false);
  ASSERT_TRUE(ui().IsAnimationOffForHardware());
  Open();
  const int animation = General(CGeneralOptionsPage::kAnimationId);
  ASSERT_FALSE(IsChecked(animation));
  Click(animation);
  EXPECT_FALSE(IsChecked(animation));
  EXPECT_FALSE(IsApplyEnabled());
  // The fixture's setup clears the recorded message boxes, so a count of one means that this click
  // raised exactly one, found at index 0.
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  char caption[64] = "";
  UINT type = 0;
  TwlTestGetMessageBox(0, nullptr, 0, caption, sizeof caption, &type, nullptr);
  EXPECT_STREQ(caption, "Window animation unsupported");
  // The type also holds the button flags, so it is masked down to the icon before comparing.
  EXPECT_EQ(type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  ui().DecideWindowAnimation(true);
}

// The version is the one of the system the window was handed.
TEST_F(OptionsWindowTest, AboutPlayerShowsTheAboutBox) {
  system.SetInstance(GetModuleHandleA(nullptr));
  // Reads the version from the module set just before, so the two calls must stay in this order.
  system.ExtractVersion();
  ASSERT_FALSE(system.GetVersionText().IsEmpty());
  Open();
  Click(General(CGeneralOptionsPage::kAboutId));
  ASSERT_EQ(TwlTestMessageBoxCount(), 1);
  char caption[64] = "";
  char text[1024] = "";
  TwlTestGetMessageBox(0, text, sizeof text, caption, sizeof caption, nullptr, nullptr);
  // Searching backwards from position 0 can match at the very start only, which makes this a test
  // for the prefix.
  EXPECT_EQ(std::string(caption).rfind("About ", 0), 0u) << caption;
  EXPECT_NE(std::string(text).find(std::string("Version ") + system.GetVersionText().c_str()), std::string::npos)
      << text;
}

TEST_F(OptionsWindowTest, CheckBoxChangesLeftOnAHiddenPageAreNotApplied) {
  ui().SetWindowDocking(false);
  Open();
  Click(General(CGeneralOptionsPage::kDockingId));
  ASSERT_TRUE(IsApplyEnabled());
  Click(7);
  // Docking was ticked on General, but page 7 is showing when Apply is clicked, so the tick is
  // dropped and the option stays off. The full-screen mode behaves differently, since its combo
  // box outlives the page's controls.
  Click(COptionsWindow::kApplyButton);
  EXPECT_FALSE(ui().IsWindowDockingOn());
  EXPECT_EQ(Setting("WindowDocking"), 0u);
}

TEST_F(OptionsWindowTest, PageButtonsSwitchPagesAndHiddenPagesHearNothing) {
  Open();
  // The current page's button stays pressed.
  Click(0);
  EXPECT_TRUE(IsChecked(0));
  EXPECT_EQ(options.GetCurrentPage(), 0);

  std::set<int> seen;
  for (int index = 0; index < COptionsWindow::kPageCount; ++index) {
    Click(index);
    EXPECT_EQ(options.GetCurrentPage(), index);
    for (int id = 0; id < COptionsWindow::kPageCount; ++id) EXPECT_EQ(IsChecked(id), id == index) << index << " " << id;
    // Every control and visible child of the shown page lies in its range.
    const int base = (index + 2) * 1024;
    for (int at = 0; at < options.GetControls().GetCount(); ++at) {
      const int id = options.GetControls().GetAt(at)->GetId();
      // Ids below 2048 belong to the window itself, such as the page buttons 0 to 9, and stay
      // while pages change.
      if (id < 2048) continue;
      EXPECT_GE(id, base) << "page " << index;
      EXPECT_LT(id, base + 1024) << "page " << index;
    }
    for (int id : VisibleChildIds(options.GetWindowHandle())) {
      if (id < 2048) continue;
      EXPECT_GE(id, base) << "page " << index;
      EXPECT_LT(id, base + 1024) << "page " << index;
      seen.insert(id);
    }
  }
  // The range checks would pass on an empty page too, so two known child windows are looked up to
  // show that the walk found some.
  EXPECT_TRUE(seen.count(PageBase(0) + CGeneralOptionsPage::kComboId));
  EXPECT_TRUE(seen.count(PageBase(6) + 100)) << "the stream page's list";

  // The General page's combo box notice while another page shows reaches
  // nobody.
  Click(8);
  HWND combo = static_cast<CGeneralOptionsPage*>(options.GetPage(0))->GetComboBox();
  // Selects an entry other than the current mode, so the notice would enable Apply if the hidden
  // page handled it.
  SendMessageA(combo, CB_SETCURSEL, ui().Display().GetFullscreenModeIndex() == 1 ? 2 : 1, 0);
  SendMessageA(options.GetWindowHandle(), WM_COMMAND, MAKEWPARAM(General(CGeneralOptionsPage::kComboId), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  Pump();
  EXPECT_FALSE(IsApplyEnabled());
}

TEST_F(OptionsWindowTest, MinimumSizeFollowsTheWidestPage) {
  Open();
  int widest = 0, tallest = 0;
  for (int index = 0; index < COptionsWindow::kPageCount; ++index) {
    int width = 0, height = 0;
    options.GetPage(index)->GetSize(&width, &height);
    // Width and height are tracked apart, so the two maxima may come from different pages.
    widest = std::max(widest, width);
    tallest = std::max(tallest, height);
  }
  ASSERT_GT(widest, 0);
  // The page column, a 5-pixel gap, then the page area with its 5-pixel
  // margins.
  const int column = Control(0)->GetWidth();
  const int margins = options.GetMargin(0) + options.GetMargin(2);
  // With window margins of 8 in total, a column of 100 and a widest page of 400, the minimum is 8
  // + 100 + 5 + 400 + 10 = 523.
  EXPECT_EQ(options.GetMinWidth(), margins + column + 5 + widest + 10);
  const RECT& page = options.GetPageRect();
  EXPECT_GE(page.right - page.left, widest);
  EXPECT_GE(page.bottom - page.top, tallest);
  // Made smaller than that, the window keeps its minimum.
  options.SetSize(100, 100);
  Pump();
  EXPECT_GE(options.GetWidth(), options.GetMinWidth());
}

}  // namespace
}  // namespace optionstest
