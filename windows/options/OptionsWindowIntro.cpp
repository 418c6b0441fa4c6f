// The options window's quick introduction: its fifteen pages, their
// targets taken from the page buttons, Apply and Close, and the question
// asked when the window is shown for the first time.
#include "display/controls/DDButtons.h"
#include "display/intro/IntroPageTexts.h"
#include "display/intro/IntroWindow.h"
#include "windows/options/OptionsWindow.h"

namespace {

// In page order: the window, the page buttons 0 to 9, Apply, Close, the end.
constexpr IntroPageText kOptionsIntroTexts[] = {
    {-1, "COptionsWindow.Intro.FirstPage",
     "Program options quick introduction.\nThis window holds all the settings of the player, sorted into "
     "pages.\n\nClick Continue for information on the pages and the buttons."},
    {-1, "COptionsWindow.Intro.SecondPage",
     "Click on the buttons on the left of the options window to display the different options screens. The "
     "options of the screen shown appear on the right, with the Apply and Close buttons below them."},
    {0, "COptionsWindow.Intro.PageGeneral",
     "General Options:\nThe full-screen display mode, window docking and animation, tool tips, the update "
     "notification and the autorun of playlist CDs; buttons to change the skin, show the log, see the player's "
     "version and choose the file associations."},
    {1, "COptionsWindow.Intro.PageSound",
     "Sound Options:\nThe sound device and the format of the sound output (frequency, bits and channels)."},
    {2, "COptionsWindow.Intro.PageNetwork",
     "Network Options:\nThe connection time-out and the proxy servers used for each kind of network stream."},
    {3, "COptionsWindow.Intro.PagePlayer",
     "Player Options:\nThe players installed, and the file types each of them is preferred for."},
    {4, "COptionsWindow.Intro.PageVisualizer",
     "Visualizer Options:\nThe visualizers installed; activate the one shown while sound is playing."},
    {5, "COptionsWindow.Intro.PageViewer",
     "Viewer Options:\nThe viewer providers installed and what the viewer shows for players and visualizers."},
    {6, "COptionsWindow.Intro.PageStream",
     "Stream Options:\nThe stream providers installed, which read files and network addresses for the player."},
    {7, "COptionsWindow.Intro.PageIdentifier",
     "Identifier Options:\nThe file identifiers installed, which tell what kind of file a file is."},
    {8, "COptionsWindow.Intro.PageFilter",
     "Filter Options:\nThe file filters installed, which choose the files shown when files are added."},
    {9, "COptionsWindow.Intro.PageFileEnum",
     "File Enum Options:\nThe file enumerator providers installed, which list the contents of folders and "
     "servers."},
    {COptionsWindow::kApplyButton, "COptionsWindow.Intro.ButtonApply",
     "Apply Button:\nApplies any changes you have made in the options (i.e. activates the changes in the "
     "program).\nDisabled until you actually make changes."},
    {COptionsWindow::kCloseButton, "COptionsWindow.Intro.ButtonClose",
     "Close button:\nCloses the Options Window, applying any changes you have made (i.e. activates the changes "
     "in the program)."},
    {-1, "COptionsWindow.Intro.LastPage",
     "That's the end of the program options quick introduction. Click on a control with the right mouse button "
     "and choose \"What's this?\" to see its page again."},
};

}  // namespace

void COptionsWindow::AddIntroPages() {
  // Gives the pages their texts and control ids only. Their targets follow in SetIntroTargets,
  // because the buttons come and go with the skin.
  FillIntro(GetIntro(), GetTitle().c_str(), kOptionsIntroTexts);
}

CDDControl* COptionsWindow::FindWindowControl(int id) const {
  // Id 3 gives the fourth page button and 50 gives Apply, while -1 and the ids of a page's own
  // controls give null. The stored pointers are null between ReleaseSkin and CreateButtons, so
  // callers must expect null for valid ids too.
  if (id >= 0 && id < kPageCount) return m_PageButtons[static_cast<size_t>(id)];
  if (id == kApplyButton) return m_ApplyButton;
  if (id == kCloseButton) return m_CloseButton;
  return nullptr;
}

// Pages explaining a button point at it; without the button (no skin
// fonts) they cannot be opened.
void COptionsWindow::SetIntroTargets() {
  CIntro& intro = GetIntro();
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    CIntroPage* page = intro.GetPage(index);
    // Pages with id -1, such as the first and the last, explain no button and keep their state.
    if (page->GetControlId() < 0) continue;
    if (const CDDControl* button = FindWindowControl(page->GetControlId())) {
      // Takes the button's rectangle as it is now, so this has to run again after each new layout;
      // ApplySkin sees to that.
      page->SetTargetFromMask(button->GetRect(), nullptr);
      page->SetAvailable(true);
    } else {
      // Drops the rectangle of an earlier skin, which no longer matches a button.
      page->ClearTarget();
      page->SetAvailable(false);
    }
  }
  // An open introduction window is moved once the targets are up to date, since it is placed by
  // them.
  if (CIntroWindow* tour = GetIntroWindow()) tour->PlaceBesideTarget();
}

// The result is the index of an introduction page, not a control id. Two pages without a button
// come first, so the General button with id 0 gives 2, Apply with id 50 gives 12 and Close with id
// 51 gives 13.
int COptionsWindow::GetHelpTopicAt(int x, int y) {
  const POINT point{x, y};
  const CIntro& intro = GetIntro();
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    // Pages with id -1 get a null button here and drop out in the test below.
    const CDDControl* button = FindWindowControl(intro.GetPage(index)->GetControlId());
    // PtInRect leaves out the right and bottom edges, so a point on the border of two touching
    // buttons belongs to one of them only.
    if (button && PtInRect(&button->GetRect(), point)) return index;
  }
  // The point lies on none of the buttons that have a page.
  return -1;
}

void COptionsWindow::OnShow(bool shown) {
  CAuxWindow::OnShow(shown);
  // Reached each time the window is shown, also when it reopens after Close; this method does not
  // itself remember whether the question was asked.
  if (shown) AskForIntro();
}
