// twltool controls: every kind of surface-drawn control in one window of
// the built-in skin, each in its states, written as one picture.
#include <windows.h>

#include <memory>
#include <string>

#include "UserInterfaceCommand.h"
#include "ControlStage.h"
#include "app/ui/UserInterface.h"
#include "display/controls/DDButtons.h"
#include "display/skincontrols/DDImageControls.h"
#include "display/controls/DDSurfaceText.h"
#include "display/controls/DDTextControls.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skinrender/DDBarSkin.h"
#include "display/skinrender/DDMainWindowSkin.h"
#include "driver/Command.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "skins/masks/Mask.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

namespace {

// Lays out a sheet of skin controls in one window and saves it as a picture. The command starts
// the stage, makes the window and lets four functions add their groups in turn: text buttons and
// check boxes, labels, paged titles, and controls made from the skin's pictures. Each group has
// its own area and its own range of control ids, so a new control needs a free place and an unused
// id. States are set by calling the controls directly rather than by injected input, and one paint
// at the end draws them all.
constexpr int kWidth = 480;
constexpr int kHeight = 300;

// The controls take a font as a HOST_WRITER, so the pointer from the skin's font set is cast to
// that type. The font remains the skin's.
HOST_WRITER Font(tool::StageWindow& window, int index) {
  return reinterpret_cast<HOST_WRITER>(window.UserInterface().Display().GetDDSkin().GetFontSet().GetFont(index));
}

// Returns the mask's bytes only when its size matches the picture exactly, and null when there is
// no mask or the sizes differ; the control is then created without one.
const BYTE* MaskOf(const CMask* mask, LONG width, LONG height) {
  return mask && mask->GetWidth() == width && mask->GetHeight() == height ? mask->GetBytes() : nullptr;
}

// Puts a control into the state asked: 0 normal, 1 hovered, 2 pressed,
// 3 disabled.
void SetState(CDDButtonBase& button, int state) {
  // Reads the control's own rectangle, so the control must have been created first. The mouse
  // calls use its centre: a button from 10,10 to 90,34 is hovered at 50,22. State 2 sends no
  // release, which leaves the button pressed, and state 0 changes nothing.
  const RECT& rect = button.GetRect();
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  if (state == 1) button.OnMouseMove(x, y);
  if (state == 2) button.OnMouseDown(0, x, y);
  if (state == 3) button.SetDisabled(1);
}

// Hands a control over to the window's list. The unique_ptr gives up the control only after the
// list has taken it, so the control is still freed if adding throws. The returned pointer is for
// use only and must not be deleted by the caller.
template <typename Control>
Control* Add(tool::StageWindow& window, std::unique_ptr<Control> control) {
  window.GetControls().Add(control.get());
  return control.release();
}

void AddTextButtons(tool::StageWindow& window) {
  SkinControlStyle style{};
  FillSkinControlStyle(&window.UserInterface().Display().GetDDSkin(), style);
  const char* names[4] = {"Normal", "Hover", "Pressed", "Disabled"};
  for (int state = 0; state < 4; ++state) {
    // Buttons are 80 wide and 90 apart: state 2 runs from 190 to 270.
    const RECT rect{10 + state * 90, 10, 90 + state * 90, 34};
    auto* button = static_cast<CDDButtonBase*>(window.CreateButton(10 + state, names[state], &rect, style, false));
    if (button) SetState(*button, state);
  }
  const RECT focusRect{370, 10, 470, 34};
  // Sets the focus on the control itself, without a focus window, so that the focused look does
  // not depend on the system's real focus.
  if (CDDControl* focused = window.CreateButton(14, "Focused", &focusRect, style, false)) focused->SetFocus(1);
  for (int checked = 0; checked < 2; ++checked) {
    const RECT rect{10 + checked * 90, 40, 90 + checked * 90, 64};
    // The cast to CDDCheckBox rests on the last argument, true, which asks for a check box.
    auto* box =
        static_cast<CDDCheckBox*>(window.CreateButton(20 + checked, checked ? "Checked" : "Check", &rect, style, true));
    if (box && checked) box->SetChecked(1);
  }
}

void AddLabels(tool::StageWindow& window) {
  const char* texts[3] = {"Left", "Centre", "Right"};
  for (int alignment = 0; alignment < 3; ++alignment) {
    // Lines are 16 high and 18 apart, so alignment 2 runs from 76 to 92. The rectangles are much
    // wider than the texts, which makes the alignment visible.
    const RECT rect{190, 40 + alignment * 18, 470, 56 + alignment * 18};
    if (CDDLabel* label = window.CreateLabel(30 + alignment, texts[alignment], &rect, 0))
      label->SetAlignment(alignment);
  }
  auto wrapped = std::make_unique<CDDMultiLineLabel>();
  // The two line breaks in a row show how the label treats an empty line.
  wrapped->Create(33, &CWindow::ControlCallback, &window, RECT{10, 100, 180, 190}, Font(window, 0),
                  "A longer text that the label wraps over several lines.\n\nAfter an empty line.");
  Add(window, std::move(wrapped));
  auto line = std::make_unique<CDDTextLine>();
  line->Create(34, &CWindow::ControlCallback, &window, RECT{10, 70, 180, 90}, Font(window, 1), "A text line in font 1");
  Add(window, std::move(line));
}

void AddPagedText(tool::StageWindow& window) {
  const DWORD gap = window.UserInterface().Display().GetDDSkin().GetColorSet().GetColor(1);
  auto still = std::make_unique<CDDSurfaceText>();
  still->Create(40, &CWindow::ControlCallback, &window, RECT{190, 100, 470, 118}, Font(window, 0), nullptr, gap, 3, 4,
                5, "Still: it fits");
  Add(window, std::move(still));
  auto paged = std::make_unique<CDDSurfaceText>();
  paged->Create(41, &CWindow::ControlCallback, &window, RECT{190, 124, 330, 142}, Font(window, 0), nullptr, gap, 3, 4,
                5, "A paged title far too long for its line, halfway through its wipe");
  // Steps the title by hand to a fixed point of its wipe, so the picture does not depend on a
  // timer.
  for (int step = 0; step < 12; ++step) paged->Step();
  Add(window, std::move(paged));
}

void AddPictureControls(tool::StageWindow& window) {
  CDDMainWindowSkin& skin = window.UserInterface().Display().GetDDSkin().GetMainWindowSkin(0);
  CDDButtonSkin* buttonSkin = skin.GetButton(2);
  // If the skin has no such button, this group is left out and the command still succeeds.
  if (buttonSkin && buttonSkin->IsCreated()) {
    IDirectDrawSurface2* pictures[4] = {};
    for (int state = 0; state < 4; ++state) pictures[state] = buttonSkin->GetSurface(state);
    const SIZE size = buttonSkin->GetStateSize(0);
    for (int state = 0; state < 4; ++state) {
      // Each button is placed by the picture's width plus a gap of 6: with pictures 20 wide, state
      // 1 runs from 216 to 236.
      const RECT rect{190 + state * (size.cx + 6), 150, 190 + state * (size.cx + 6) + size.cx, 150 + size.cy};
      auto button = std::make_unique<CDDSurfacePushButton>();
      // Each button gets all four pictures; which one shows depends on the state set next.
      button->Create(50 + state, &CWindow::ControlCallback, &window, rect,
                     MaskOf(buttonSkin->GetMask(), size.cx, size.cy), pictures);
      // Must come before Add, because the pointer is empty once it has been moved.
      SetState(*button, state);
      Add(window, std::move(button));
    }
  }
  CDDBarSkin& volume = *skin.GetBar(CMainWindowSkin::kVolumeBar);
  // The sliders need both the bar's data and its picture; when either is missing they are left
  // out.
  if (volume.IsCreated() && volume.GetBarData()) {
    const SIZE size = volume.GetPictureSize();
    const int values[3] = {0, 128, 255};
    for (int index = 0; index < 3; ++index) {
      const RECT rect{10 + index * (size.cx + 10), 200, 10 + index * (size.cx + 10) + size.cx, 200 + size.cy};
      auto slider = std::make_unique<CDDSlider>();
      slider->Create(60 + index, &CWindow::ControlCallback, &window, rect, MaskOf(volume.GetMask(), size.cx, size.cy),
                     volume.GetBarData(), volume.GetBitmap(), 0);
      // Scales a value out of 255 to the slider's own range. With a maximum of 100, 128 gives
      // 12800 / 255 = 50, and 255 gives 100. Multiplying first matters, as 128 / 255 alone is 0 in
      // whole numbers.
      slider->SetValue(values[index] * slider->GetMaximum() / 255);
      Add(window, std::move(slider));
    }
  }
  CDDBarSkin& position = *skin.GetBar(CMainWindowSkin::kPositionBar);
  if (position.IsCreated() && position.GetSurface()) {
    const SIZE size = position.GetPictureSize();
    for (int index = 0; index < 2; ++index) {
      // The bars lie one below the other with a gap of 8: with a picture 12 high they start at 240
      // and 260.
      const RECT rect{10, 240 + index * (size.cy + 8), 10 + size.cx, 240 + index * (size.cy + 8) + size.cy};
      auto bar = std::make_unique<CDDTrackingImage>();
      // Apart from id and place, the two bars differ only in the last argument, 30 for the first
      // and 100 for the second, set against the 100 before it.
      bar->Create(70 + index, &CWindow::ControlCallback, &window, rect, MaskOf(position.GetMask(), size.cx, size.cy),
                  position.GetSurface(), 100, index == 0 ? 30 : 100);
      Add(window, std::move(bar));
    }
  }
}

}  // namespace

TOOL_WITH_UI(RunControls, "controls",
             "OUT.png  every kind of surface-drawn control with the built-in skin, in its states (text buttons "
             "normal, hover, pressed, disabled and focused; check boxes; labels in three alignments; a text line; "
             "a wrapped label; a still and a paged title; picture buttons; volume sliders; position bars), written "
             "as one picture; prints nothing") {
  if (args.size() != 1) return tool::Fail("controls needs OUT.png");
  tool::ControlStage stage(ui);
  std::string error;
  if (!stage.Start(error)) return tool::Fail("controls: " + error);
  // Declared after the stage, so that it is destroyed before the stage that it draws on.
  tool::StageWindow window(ui);
  window.Make(kWidth, kHeight);
  AddTextButtons(window);
  AddLabels(window);
  AddPagedText(window);
  AddPictureControls(window);
  // The result is kept while the waiting messages are handled, and tested only after that.
  const bool painted = window.Paint(nullptr);
  TwlTestPumpMessages();
  if (!painted) return tool::Fail("controls: painting the controls failed");
  // The picture is read from the window itself, so the window must still exist here.
  if (!TwlTestSaveWindowPng(window.GetWindowHandle(), args[0].c_str()))
    return tool::Fail("controls: cannot write '" + args[0] + "'");
  window.Destroy();
  return 0;
}
