// The skin browser's quick introduction: its nine pages and the controls
// they point at.
#include "display/intro/IntroPageTexts.h"
#include "display/intro/IntroWindow.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

// Ties each introduction page to the control it explains and aims the pages at the places those
// controls have on screen. AddIntroPages hands the table to the intro once, at the end of Create.
// PlaceIntroPages runs at the end of ApplySkin, when the layout has its new rectangles, and finds
// each page's target by the control id kept in the page. An id of -1 matches no control, so the
// first and last pages are given no target.
constexpr IntroPageText kSkinBrowserIntroPages[] = {
    {-1, "CSkinBrowserWindow.Intro.FirstPage",
     "Skin Browser:\n\nEnables you to browse the installed skins and choose a new skin to change the appearance of "
     "the player."},
    {CSkinBrowserWindow::kListId, "CSkinBrowserWindow.Intro.SkinList",
     "Skin List:\nShows all the installed skins. The currently activated skin is highlighted."},
    {CSkinBrowserWindow::kArtistLabel, "CSkinBrowserWindow.Intro.InfoArea",
     "Information Area:\nShows some details about the selected skin."},
    {CSkinBrowserWindow::kDownloadButton, "CSkinBrowserWindow.Intro.ButtonDownloadSkins",
     "The Download button.\nClick here to download new skins from the internet."},
    {CSkinBrowserWindow::kActivateButton, "CSkinBrowserWindow.Intro.ButtonActivate",
     "Activate Button:\nActivates the skin selected in the list and applies it to the player. The selected skin will "
     "then be used to draw all the player windows until you change it again."},
    {CSkinBrowserWindow::kCompileButton, "CSkinBrowserWindow.Intro.ButtonCompile",
     "Compile Button:\nCompiles a skin file from a skin directory. This function is only useful for skin developers."},
    {CSkinBrowserWindow::kRefreshButton, "CSkinBrowserWindow.Intro.ButtonRefresh",
     "Refresh Button:\nRefreshes the skin list contents. Select if you have added or deleted items in the Skins "
     "folder.\nTip: The Skins folder is located in the Velbrook Tunewell program folder."},
    {CSkinBrowserWindow::kCloseButton, "CSkinBrowserWindow.Intro.ButtonClose", "Close Button:\nCloses the skin browser."},
    {-1, "CSkinBrowserWindow.Intro.LastPage",
     "That's the end of the skin browser quick introduction.\n\nTo display it again later just click anywhere in the "
     "skin browser window and press F1."},
};

}  // namespace

void CSkinBrowserWindow::AddIntroPages() {
  FillIntro(GetIntro(), m_Caption.c_str(), kSkinBrowserIntroPages);
}

// The list page points at the list window, the information area at the
// "Info:" label, the others at their buttons.
void CSkinBrowserWindow::PlaceIntroPages() {
  CIntro& intro = GetIntro();
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    CIntroPage* page = intro.GetPage(index);
    const int control = page->GetControlId();
    if (control == kListId) {
      // The list is a real child window and is targeted by its handle; the labels and buttons are
      // drawn on the window's surface, so their pages take layout rectangles instead.
      page->SetTarget(GetList(), GetWindowHandle());
    } else if (control == kArtistLabel) {
      page->SetTargetFromMask(m_Items.nameLabels[2]->GetRect(), nullptr);
    } else if (control == kDownloadButton) {
      page->SetTargetFromMask(m_Items.download->GetRect(), nullptr);
    } else {
      // Relies on the four button ids running on from kActivateButton in the order of
      // m_Items.buttons: id 72 is 70 + 2, so it takes buttons[2], Refresh.
      for (int button = 0; button < 4; ++button)
        if (control == kActivateButton + button) page->SetTargetFromMask(m_Items.buttons[button]->GetRect(), nullptr);
    }
  }
  // A tour that is open while the skin is applied has to follow its target to the new place.
  if (CIntroWindow* tour = GetIntroWindow()) tour->PlaceBesideTarget();
}
