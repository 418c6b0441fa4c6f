// Surface-drawn controls taking a window's input: what push buttons,
// toggles and disabled buttons report for mouse and focus keys, the one
// paint per input event, what keeps a window from being dragged, and the
// list and focus windows the framework keeps.
#include <gtest/gtest.h>
#include <twlwin/testing_desktop.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDControlList.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"

using namespace controltest;

namespace {

// Client coordinates of the window. The right and bottom edges are exclusive, so x 140 is already
// outside.
const RECT kButton{40, 30, 140, 60};
constexpr POINT kInside{60, 40};
// Off the button but still inside the 300 x 200 window, so the window itself sees the pointer
// leave the button.
constexpr POINT kOutside{200, 100};

enum class Kind { kPush, kToggle, kCheckedToggle };

enum class Step { kMove, kDown, kUp };
struct Input {
  Step step;
  POINT at;
};

class ButtonTest : public ControlTest {
 protected:
  // Makes the window and one button with id 7, then empties the event list, so that a test sees
  // only what its own input causes and nothing from the creation or from SetChecked. The window's
  // controls keep the button; tests use the pointer without deleting it.
  CDDControl* MakeButton(ControlWindow& window, Kind kind) {
    window.Make(300, 200);
    SkinControlStyle style{};
    EXPECT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
    CDDControl* button = window.CreateButton(7, "Play", &kButton, style, kind != Kind::kPush);
    // The cast holds because CreateButton was asked for a toggle for every kind but kPush.
    if (kind == Kind::kCheckedToggle) static_cast<CDDToggleButton*>(button)->SetChecked(1);
    window.events.clear();
    return button;
  }

  // Each step pumps the messages before the next one starts, so the button sees the inputs one by
  // one and in order.
  static void Play(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
      if (input.step == Step::kMove) MoveTo(input.at.x, input.at.y);
      if (input.step == Step::kDown) Press(input.at.x, input.at.y);
      if (input.step == Step::kUp) ReleaseAt(input.at.x, input.at.y);
    }
  }
};

}  // namespace

// The codes are 5 for entering, 6 for leaving, 3 for pressed, 4 for released and 2 for clicked.
// For a toggle, 3 and 4 tell of becoming checked and unchecked instead: an unchecked one sends 3
// at the press and only 2 at the release, while a checked one stays silent at the press and sends
// 4 and 2 at the release.
TEST_F(ButtonTest, MouseInputGivesTheNotificationsOfEachButtonKind) {
  const std::vector<Input> click = {{Step::kMove, kInside}, {Step::kDown, kInside}, {Step::kUp, kInside}};
  // The pointer leaves while the button is held, which gives the 6; the release outside then adds
  // nothing.
  const std::vector<Input> dragOut = {
      {Step::kMove, kInside}, {Step::kDown, kInside}, {Step::kMove, kOutside}, {Step::kUp, kOutside}};
  const struct {
    const char* why;
    Kind kind;
    std::vector<Input> inputs;
    std::vector<int> expected;
  } cases[] = {
      {"a click: enter, press, release, clicked", Kind::kPush, click, {5, 3, 4, 2}},
      {"dragged out and released outside: no release and no click", Kind::kPush, dragOut, {5, 3, 6}},
      {"an unchecked toggle: pressed at the press, clicked at the release", Kind::kToggle, click, {5, 3, 2}},
      {"a checked toggle: unchecked and clicked at the release", Kind::kCheckedToggle, click, {5, 4, 2}},
      {"a toggle dragged out: nothing checked", Kind::kToggle, dragOut, {5, 3, 6}},
  };
  for (const auto& row : cases) {
    ControlWindow window{ui()};
    CDDControl* button = MakeButton(window, row.kind);
    ASSERT_NE(button, nullptr) << row.why;
    Play(row.inputs);
    EXPECT_EQ(window.events, row.expected) << row.why;
    window.Destroy();
    // The pointer keeps its place from one row to the next. Moving it away makes the next row's
    // first move a real entry, with its 5.
    MoveTo(kOutside.x, kOutside.y);
  }
}

// A hovered button lets go of its hover picture once the pointer is no
// longer over its window, whatever took the pointer there: the bare
// desktop, the window disabled under a modal box, a menu that held the
// pointer while it went; a move back over the button hovers it again.
TEST_F(ButtonTest, AHoveredButtonLetsGoWhenThePointerLeavesItsWindowWhateverTookIt) {
  const struct {
    const char* why;
    // A plain function pointer is enough, since the lambdas capture nothing and get the window as
    // their argument.
    void (*leave)(ControlWindow& window);
  } cases[] = {
      {"straight from the button to the bare desktop",
       [](ControlWindow&) {
         // Screen point (600, 430), while the window ends at (400, 280), so no later move inside
         // the window tells the button that the pointer has gone.
         TwlTestMouseMove(kLeft + 500, kTop + 350);
         TwlTestPumpMessages();
       }},
      {"over the window disabled for a modal box",
       [](ControlWindow& window) {
         // A disabled window gets no mouse input. The pointer moves 2 pixels and is still over the
         // button, yet the button must let go, because the window no longer receives the pointer.
         window.Enable(false);
         MoveTo(kInside.x + 2, kInside.y);
         window.Enable(true);
       }},
      {"a menu shown from the button, dismissed",
       [](ControlWindow& window) {
         HMENU menu = CreatePopupMenu();
         AppendMenuA(menu, MF_STRING, 1, "Help!");
         // The answer is queued first because TrackPopupMenu runs its own message loop and returns
         // only once the menu is closed; 0 dismisses it without a choice.
         TwlTestPushMenuChoice(0);
         TrackPopupMenu(menu, TPM_RETURNCMD, kLeft + kInside.x, kTop + kInside.y, 0, window.GetWindowHandle(), nullptr);
         DestroyMenu(menu);
         TwlTestPumpMessages();
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.why);
    ControlWindow window{ui()};
    auto* button = static_cast<CDDButtonBase*>(MakeButton(window, Kind::kPush));
    ASSERT_NE(button, nullptr);
    MoveTo(kInside.x, kInside.y);
    ASSERT_TRUE(button->IsHovered());
    row.leave(window);
    EXPECT_FALSE(button->IsHovered());
    // The exact list also rules out a second leave report and any press or click.
    EXPECT_EQ(window.events, (std::vector<int>{5, 6})) << "entered, then left";
    MoveTo(kInside.x, kInside.y);
    EXPECT_TRUE(button->IsHovered()) << "a move back over it hovers it again";
    window.Destroy();
    MoveTo(kOutside.x, kOutside.y);
  }
}

// The drag out and the click run on the same toggle, so the click also shows that the abandoned
// press left nothing behind that would turn the check the wrong way.
TEST_F(ButtonTest, ToggleStaysUncheckedAfterADragOutAndIsCheckedByAClick) {
  ControlWindow window{ui()};
  auto* toggle = static_cast<CDDToggleButton*>(MakeButton(window, Kind::kToggle));
  Play({{Step::kMove, kInside}, {Step::kDown, kInside}, {Step::kMove, kOutside}, {Step::kUp, kOutside}});
  EXPECT_FALSE(toggle->IsChecked());
  EXPECT_EQ(toggle->GetState(), 0);
  Play({{Step::kMove, kInside}, {Step::kDown, kInside}, {Step::kUp, kInside}});
  EXPECT_TRUE(toggle->IsChecked());
  EXPECT_EQ(toggle->GetState(), 2) << "a checked toggle looks pressed";
}

// The pointer stays away from the button, so the lists contain no 5 or 6. A push button sends 3,
// 4, 2 for either key, while a toggle answers to space alone, with 3 or 4 for its new check state
// followed by the click.
TEST_F(ButtonTest, SpaceAndEnterClickAFocusedPushButtonOnlySpaceTogglesACheckBox) {
  const struct {
    const char* why;
    Kind kind;
    UINT key;
    std::vector<int> expected;
  } cases[] = {
      {"space clicks a push button", Kind::kPush, VK_SPACE, {3, 4, 2}},
      {"enter clicks a push button", Kind::kPush, VK_RETURN, {3, 4, 2}},
      {"space checks a check box", Kind::kToggle, VK_SPACE, {3, 2}},
      {"space unchecks a checked one", Kind::kCheckedToggle, VK_SPACE, {4, 2}},
      {"enter does nothing to a check box", Kind::kToggle, VK_RETURN, {}},
  };
  for (const auto& row : cases) {
    ControlWindow window{ui()};
    CDDControl* button = MakeButton(window, row.kind);
    ASSERT_EQ(button->CreateFocusWindow(window.GetWindowHandle(), 1), 1);
    HWND focus = button->GetFocusWindow();
    // Sent straight to the focus window, so the test does not depend on which window has the
    // keyboard. SendMessage returns after the handling, so no pumping is needed.
    SendMessageA(focus, WM_KEYDOWN, row.key, 1);
    SendMessageA(focus, WM_KEYUP, row.key, 1);
    EXPECT_EQ(window.events, row.expected) << row.why;
  }
}

TEST_F(ButtonTest, ADisabledButtonSendsNothingAndDrawsItsDisabledStateWithoutAFocusFrame) {
  ControlWindow window{ui()};
  auto* button = static_cast<CDDPushButton*>(MakeButton(window, Kind::kPush));
  ASSERT_EQ(button->CreateFocusWindow(window.GetWindowHandle(), 1), 1);
  button->SetDisabled(1);
  EXPECT_FALSE(IsWindowEnabled(button->GetFocusWindow())) << "its focus window is disabled with it";
  // A full click and a move away, which would give 5, 3, 4, 2 and 6 on an enabled button.
  Play({{Step::kMove, kInside}, {Step::kDown, kInside}, {Step::kUp, kInside}, {Step::kMove, kOutside}});
  // Disabling a window blocks real input but not SendMessage, so these keys still arrive and the
  // button itself has to ignore them.
  SendMessageA(button->GetFocusWindow(), WM_KEYDOWN, VK_SPACE, 1);
  SendMessageA(button->GetFocusWindow(), WM_KEYUP, VK_SPACE, 1);
  EXPECT_TRUE(window.events.empty());
  EXPECT_EQ(button->GetState(), 3);

  // Focused or not, the disabled button looks the same; enabled, the focus
  // frame shows.
  const auto drawn = [&](int focused, int disabled) {
    button->SetDisabled(disabled);
    // The qualified name calls the base class version directly, whatever a derived class
    // overrides.
    button->CDDControl::SetFocus(focused);
    // The whole window is marked dirty and painted at once, so the pixels read below belong to the
    // state just set.
    window.InvalidateRect(nullptr);
    EXPECT_TRUE(window.PaintDirty());
    std::vector<COLORREF> pixels(300 * 200);
    EXPECT_TRUE(TwlTestGetWindowPixels(window.GetWindowHandle(), pixels.data(), 300, 200));
    return pixels;
  };
  EXPECT_EQ(drawn(1, 1), drawn(0, 1));
  // Shows that the focus frame is visible when the button is enabled; without it the equality
  // above could hold simply because no frame is ever drawn.
  EXPECT_NE(drawn(1, 0), drawn(0, 0));
}

TEST_F(ButtonTest, AButtonTextWiderThanTheButtonIsShortenedForGood) {
  ControlWindow window{ui()};
  window.Make(300, 200);
  SkinControlStyle style{};
  ASSERT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  // 30 pixels wide, far too narrow for the caption, so the text has to be cut.
  const RECT narrow{10, 10, 40, 30};
  auto* button = static_cast<CDDPushButton*>(window.CreateButton(1, "A rather long caption", &narrow, style, false));
  ASSERT_NE(button, nullptr);
  // The text is read back after a paint, with the button's font and width both in use.
  ASSERT_TRUE(window.Paint(nullptr));
  const std::string kept = button->GetText();
  EXPECT_LT(kept.size(), std::string("A rather long caption").size());
  // rfind with position 0 tests that the kept text is a beginning of the caption, with nothing put
  // in place of the cut part.
  EXPECT_EQ(std::string("A rather long caption").rfind(kept, 0), 0u) << "characters go from the end";
  EXPECT_LE(ddcontrols::TextWidth(Font(ui(), 2), kept.c_str()), 30);
  // Hiding and showing the button again must not bring the full caption back, so callers cannot
  // count on GetText returning what they passed in.
  button->SetVisible(0);
  button->SetVisible(1);
  EXPECT_EQ(button->GetText(), kept) << "the cut is permanent";
}

// The two buttons overlap in columns 40 to 59, so one move to (50, 20) enters both. Each asks for
// a repaint, and the window answers both requests with a single paint.
TEST_F(ButtonTest, OneInputEventThatRepaintsTwoControlsPaintsOnce) {
  ControlWindow window{ui()};
  window.Make(300, 200);
  SkinControlStyle style{};
  ASSERT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  const RECT first{10, 10, 60, 40};
  const RECT second{40, 10, 100, 40};
  window.CreateButton(1, "A", &first, style, false);
  window.CreateButton(2, "B", &second, style, false);
  // Paints still pending from the creation are handled before the counters go to zero, or they
  // would be counted with the move.
  TwlTestPumpMessages();
  window.paints = 0;
  window.repaints = 0;
  MoveTo(50, 20);
  EXPECT_EQ(window.repaints, 2) << "both buttons are entered";
  EXPECT_EQ(window.paints, 1);
}

// FindInteractiveAt gives the control that claims a point, and null leaves the point free for
// dragging the window. A label is never returned, even for (20, 110) in the middle of it.
TEST_F(ButtonTest, ALabelNeverKeepsTheWindowFromBeingDraggedAButtonDoes) {
  ControlWindow window{ui()};
  window.Make(300, 200);
  SkinControlStyle style{};
  ASSERT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  const RECT labelRect{10, 100, 200, 120};
  CDDLabel* label = window.CreateLabel(3, "Title", &labelRect, -1);
  CDDControl* button = window.CreateButton(4, "OK", &kButton, style, false);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(label->IsInteractive(), 0);
  EXPECT_EQ(window.GetControls().FindInteractiveAt(20, 110), nullptr);
  EXPECT_EQ(window.GetControls().FindInteractiveAt(kInside.x, kInside.y), button);
  EXPECT_EQ(window.GetControls().FindInteractiveAt(kButton.right, kInside.y), nullptr) << "the right edge is outside";
}

TEST_F(ButtonTest, WithoutALoadedSkinWindowsMakeNoButtonsOrLabels) {
  ControlWindow window{ui()};
  window.Make(300, 200);
  SkinControlStyle style{};
  // Filled while the skin is still loaded, so the refusals further down come from the missing skin
  // and not from an empty style.
  ASSERT_TRUE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  EXPECT_EQ(window.CreateButton(1, "OK", nullptr, style, false), nullptr) << "no rectangle";
  // TearDown releases the skin once more, so Release has to accept a skin that is already
  // released.
  ui().Display().GetDDSkin().Release();
  EXPECT_FALSE(FillSkinControlStyle(&ui().Display().GetDDSkin(), style));
  EXPECT_EQ(window.CreateButton(1, "OK", &kButton, style, false), nullptr);
  EXPECT_EQ(window.CreateLabel(2, "Text", &kButton, 0), nullptr);
  // The refused calls leave no half-made control in the list.
  EXPECT_EQ(window.GetControls().GetCount(), 0);
}

// Covers two separate rules: creating a control again destroys its focus window, and a hidden
// control asks for no repaint.
TEST_F(ButtonTest, ControlsCreatedAgainLoseTheirFocusWindowAndInvisibleOnesAskForNoRepaint) {
  ControlWindow window{ui()};
  CDDControl* button = MakeButton(window, Kind::kPush);
  ASSERT_EQ(button->CreateFocusWindow(window.GetWindowHandle(), 1), 1);
  HWND focus = button->GetFocusWindow();
  char className[64] = {};
  GetClassNameA(focus, className, sizeof className);
  EXPECT_STREQ(className, "DirectDrawWindow focus dummy class");
  RECT place{};
  GetWindowRect(focus, &place);
  // One pixel wide, and it carries the control's own id, 7, as its dialog id.
  EXPECT_EQ(place.right - place.left, 1);
  EXPECT_EQ(GetDlgCtrlID(focus), 7);

  // The same object is created again with a new id and no Release first. The old focus window must
  // really be destroyed and not merely forgotten, which IsWindow checks.
  static_cast<CDDPushButton*>(button)->Create(8, &CWindow::ControlCallback, &window, kButton, "Again", nullptr, 0, 0,
                                              0);
  EXPECT_EQ(button->GetFocusWindow(), nullptr);
  EXPECT_FALSE(IsWindow(focus));

  // Reset before hiding, so a repaint request from SetVisible itself would count as well.
  window.repaints = 0;
  button->SetVisible(0);
  // An invisible control reports success although it passes nothing on, so callers need not check
  // visibility first.
  EXPECT_EQ(button->Invalidate(nullptr), 1);
  EXPECT_EQ(window.repaints, 0);
}

namespace {

// Counts what the list asks of it.
class CountingControl : public CDDControl {
 public:
  // The result is what both overrides return: 1 stands for success and 0 makes the control fail
  // whenever the list asks it.
  explicit CountingControl(int result = 1) : m_Result(result) {}
  int Draw(IDirectDrawSurface2*, int, int, const RECT*) override {
    ++draws;
    return m_Result;
  }
  int RestoreSurfaces() override {
    ++restores;
    return m_Result;
  }
  int draws = 0;
  int restores = 0;

 private:
  int m_Result;
};

}  // namespace

// Add returns the new number of controls. The first ten fit the first block, and the eleventh, at
// index 10, takes the capacity to 20.
TEST(ControlList, GrowsByTenAndFreesItsArrayWithTheLastControl) {
  CDDControlList list;
  std::vector<std::unique_ptr<CountingControl>> controls;
  for (int index = 0; index < 11; ++index) {
    controls.push_back(std::make_unique<CountingControl>());
    EXPECT_EQ(list.Add(controls.back().get()), index + 1);
    EXPECT_EQ(list.GetCapacity(), index < 10 ? 10 : 20) << "after add " << index + 1;
  }
  // The unique_ptrs own the controls, so false keeps the list from deleting them. With the array
  // gone, GetAt must answer null for index 0.
  list.RemoveAll(false);
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
}

// The failing control sits between the two good ones, which shows the difference: drawing goes on
// past it and still returns 0, while restoring stops there and never reaches the third.
TEST(ControlList, DrawsWhatMeetsTheClipGoesOnAfterAFailureAndRestoresUntilOne) {
  CountingControl failing(0), first, second;
  first.Create(1, nullptr, nullptr, RECT{0, 0, 10, 10});
  failing.Create(2, nullptr, nullptr, RECT{0, 0, 10, 10});
  second.Create(3, nullptr, nullptr, RECT{50, 50, 60, 60});
  CDDControlList list;
  list.Add(&first);
  list.Add(&failing);
  list.Add(&second);
  const RECT clip{0, 0, 20, 20};
  // A null surface will do because CountingControl only counts and never touches it. The third
  // control starts at (50, 50), outside the clip, and is skipped.
  EXPECT_EQ(list.Draw(nullptr, 0, 0, &clip), 0);
  EXPECT_EQ(first.draws, 1);
  EXPECT_EQ(second.draws, 0) << "outside the clip";
  EXPECT_EQ(list.Draw(nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(second.draws, 1) << "drawn after the failing one";
  EXPECT_EQ(list.RestoreSurfaces(), 0);
  EXPECT_EQ(second.restores, 0) << "restoring stops at the failure";
  EXPECT_EQ(list.FindById(3), &second);
  // Removing a control that is no longer in the list is harmless and returns 0.
  EXPECT_EQ(list.Remove(&failing, false), 1);
  EXPECT_EQ(list.Remove(&failing, false), 0);
  // The controls are local variables, so the list must let go of them without deleting them.
  list.RemoveAll(false);
}
