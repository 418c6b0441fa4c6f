// The main window's tooltips: one per button of the skin's mode, one per
// bar (their texts follow the volume and the playback position), and one
// for the rest of the window that points at the right-click menu.
#include <array>

#include "display/skincontrols/DDImageControls.h"
#include "display/skinrender/DDButtonSkin.h"
#include "display/skinrender/DDMainWindowSkin.h"
#include "foundation/errors/LocalText.h"
#include "windows/main/MainWindow.h"

namespace {

// One button's entry: the lookup key and the default text, both handed to LocalText in
// ButtonTooltipTexts.
struct ButtonTooltip {
  const char* key;
  const char* text;
};

// By button index.
constexpr std::array<ButtonTooltip, CMainWindow::kButtonCount> kButtonTooltips = {{
    {"CMainWindow.ToolTips.ButtonPlay", "Play - starts playing the current media file"},
    {"CMainWindow.ToolTips.ButtonStop", "Stop - stops playback"},
    {"CMainWindow.ToolTips.ButtonPause", "Pause/Resume - pauses and resumes playback"},
    {"CMainWindow.ToolTips.ButtonNext", "Next file - moves to the next file in the playlist"},
    {"CMainWindow.ToolTips.ButtonPrevious", "Previous file - moves to the previous file in the playlist"},
    {"CMainWindow.ToolTips.ButtonLoop", "Loop - if pressed the playlist will be looped infinitely"},
    {"CMainWindow.ToolTips.ButtonShuffle",
     "Shuffle - if pressed the files in the playlist will be played in random order"},
    {"CMainWindow.ToolTips.ButtonPlayList", "Playlists - edit and use playlists"},
    {"CMainWindow.ToolTips.ButtonOptions", "Options window - opens the options window"},
    {"CMainWindow.ToolTips.ButtonHelp", "Help - displays the Help window"},
    {"CMainWindow.ToolTips.ButtonMinimize", "Minimize - minimizes the player"},
    {"CMainWindow.ToolTips.ButtonSmall", "Toggle mode - toggles between small and normal main window"},
    {"CMainWindow.ToolTips.ButtonExit", "Exit - closes the player"},
    {"CMainWindow.ToolTips.ButtonMenu", "Menu - shows the main menu"},
    {"CMainWindow.ToolTips.ButtonInternet", "Internet - shows the internet menu with useful links and information"},
    {"CMainWindow.ToolTips.ButtonSkinBrowser", "Skin browser - opens the skin browser"},
    {"CMainWindow.ToolTips.ButtonMiniMode", "Mini mode - activates or deactivates the main window's mini mode"},
    {"CMainWindow.ToolTips.ButtonBurn", "Burn playlist - burns the current playlist to a CD"},
    {"CMainWindow.ToolTips.ButtonQuickPlay", "QuickPlay - select and play one or more files or playlists"},
}};

// The texts are looked up once per process and kept.
const std::array<CStr, CMainWindow::kButtonCount>& ButtonTooltipTexts() {
  // The lambda runs on the first call only, so every later BuildTooltips reuses the same strings
  // and a c_str() taken from them stays valid. The loop covers kButtonCount entries: if that count
  // grows without a new row in the table, the added entry has a null key and a null text.
  static const std::array<CStr, CMainWindow::kButtonCount> texts = [] {
    std::array<CStr, CMainWindow::kButtonCount> localised;
    for (size_t index = 0; index < localised.size(); ++index)
      localised[index] = LocalText(kButtonTooltips[index].key, kButtonTooltips[index].text);
    return localised;
  }();
  return texts;
}

const CStr& RightClickTooltipText() {
  static const CStr text = LocalText("CMainWindow.ToolTips.RightClickForMenu", "Right click here for a full menu.");
  return text;
}

// The rectangle of the button's description, animated first; false when
// the mode has no such button.
bool ButtonRect(CDDMainWindowSkin& skin, int index, RECT& rect) {
  // A description counts only once it is created. An animated one that exists but was not created
  // falls through to the plain button, and rect stays untouched when neither is usable.
  if (CDDAnimButtonSkin* animated = skin.GetAnimButton(index); animated && animated->IsCreated()) {
    rect = animated->GetRect();
    return true;
  }
  if (CDDButtonSkin* plain = skin.GetButton(index); plain && plain->IsCreated()) {
    rect = plain->GetRect();
    return true;
  }
  return false;
}

}  // namespace

// Registers the tooltips for the mode described by `skin`. The whole-window tip comes first
// because each later rectangle is also reported to it, and the bar texts come last because they
// need the tooltips stored here.
void CMainWindow::BuildTooltips(CDDMainWindowSkin& skin) {
  // Cleared before the early return, so a skin that is not created leaves both bar tooltips null.
  m_VolumeTooltip = m_ProgressTooltip = nullptr;
  if (!skin.IsCreated()) return;
  CTooltipManager& tooltips = GetTooltips();
  const HWND window = GetWindowHandle();
  // The null rectangle makes this the tip for the window as a whole. The result may be null, which
  // addOver checks before using it.
  CSkinTooltip* wholeArea = tooltips.Add(GetHost(), window, nullptr, RightClickTooltipText().c_str());
  auto addOver = [&](const RECT& rect, const char* text) {
    // The whole-window tip is told about each area that has a tip of its own, so its text is meant
    // for what remains.
    if (wholeArea) wholeArea->AddRect(rect);
    return tooltips.Add(GetHost(), window, &rect, text);
  };
  for (int index = 0; index < kButtonCount; ++index) {
    RECT rect{};
    // The same index picks the rectangle and the text, so the table must keep the order of the
    // button indices. A button the mode lacks gets no tip and adds no rectangle.
    if (ButtonRect(skin, index, rect)) addOver(rect, ButtonTooltipTexts()[static_cast<size_t>(index)].c_str());
  }
  // The bars start with an empty text. Their real texts depend on the current volume and position
  // and are set by the two update calls at the end.
  if (m_ProgressBar) m_ProgressTooltip = addOver(m_ProgressBar->GetRect(), "");
  m_ProgressTooltipMade = false;
  if (m_VolumeBar) m_VolumeTooltip = addOver(m_VolumeBar->GetRect(), "");
  // Both updates must follow the assignments above, since the tooltips they fill are held in those
  // members.
  UpdateVolumeTooltip();
  UpdateProgressTooltip();
}
