// The main window's quick introduction: its 25 pages, and their targets
// taken from the skin's buttons, bars, time field and info field.
#include <iterator>
#include <memory>

#include "display/intro/IntroWindow.h"
#include "display/skinrender/DDBarSkin.h"
#include "display/skinrender/DDButtonSkin.h"
#include "display/skinrender/DDMainWindowSkin.h"
#include "foundation/errors/LocalText.h"
#include "skins/mainwindow/MainWindowSkin.h"
#include "windows/main/MainWindow.h"
#include "windows/main/MainWindowIds.h"

using namespace mainwindow;

namespace {

// One page's text: the key LocalText looks up and the default text passed along with it.
struct IntroText {
  const char* key;
  const char* text;
};

// In page order; kIntroPageControls names each page's control.
constexpr IntroText kIntroTexts[] = {
    {"CMainWindow.Intro.FirstPage",
     "Main Window:\nThis is the player's main window. It shows what is playing and holds the buttons of the player's "
     "commands.\n\nClick Continue for information on the controls."},
    {"CMainWindow.Intro.ButtonMenu", "Menu Button:\nOpens the main menu with every command of the player."},
    {"CMainWindow.Intro.ButtonPlay", "Play Button:\nStarts playing the current media file."},
    {"CMainWindow.Intro.ButtonStop", "Stop Button:\nStops playing."},
    {"CMainWindow.Intro.ButtonPause", "Pause/Resume Button:\nPauses playback, and resumes it when clicked again."},
    {"CMainWindow.Intro.ButtonNext", "Next File Button:\nGoes on to the next file of the playlist."},
    {"CMainWindow.Intro.ButtonPrevious", "Previous File Button:\nGoes back to the previous file of the playlist."},
    {"CMainWindow.Intro.ButtonLoop", "Loop (Repeat) Button:\nPlays the playlist again from the start when it ends."},
    {"CMainWindow.Intro.ButtonShuffle", "Shuffle Button:\nPlays the files of the playlist in random order."},
    {"CMainWindow.Intro.BarVolume", "Volume Bar:\nSets the volume. Drag it or click where you want it."},
    {"CMainWindow.Intro.BarProgress",
     "Progress Bar:\nShows how far the current file has played; drag it to jump to another place."},
    {"CMainWindow.Intro.InfoField",
     "Info Field:\nDisplays the name and duration of the current file, and other information for some file types. "
     "Empty when there are no files in the playlist."},
    {"CMainWindow.Intro.TimeField", "Play Time Field:\nShows the elapsed playback time of the current file."},
    {"CMainWindow.Intro.ButtonBurn", "Burn to CD Button:\nRecords the files of the playlist to a data CD."},
    {"CMainWindow.Intro.ButtonPlayList", "Playlists Button:\nOpens the playlist window, where you arrange the files "
                                         "to play."},
    {"CMainWindow.Intro.ButtonQuickPlay", "QuickPlay Button:\nSelect one or more files or playlists and play them."},
    {"CMainWindow.Intro.ButtonHelp", "Help Button:\nOpens the player's help."},
    {"CMainWindow.Intro.ButtonOptions", "Options Window Button:\nOpens the options window with the player's "
                                        "settings."},
    {"CMainWindow.Intro.ButtonInternet", "Internet Button:\nOpens the menu of the player's web pages."},
    {"CMainWindow.Intro.ButtonSkinBrowser", "Skin Browser Button:\nOpens the skin browser, where you choose how the "
                                            "player looks."},
    {"CMainWindow.Intro.ButtonMiniMode", "Mini Mode Button:\nShrinks the main window to its smallest form."},
    {"CMainWindow.Intro.ButtonMinimize", "Minimize Button:\nHides the player's windows."},
    {"CMainWindow.Intro.ButtonSmall", "Main Window Mode Button:\nSwitches between the normal and the small main "
                                      "window."},
    {"CMainWindow.Intro.ButtonExit", "Exit Button:\nExits the player."},
    {"CMainWindow.Intro.LastPage",
     "That's the end of the main window quick introduction. Press F1 in the main window to see it again. Now open "
     "the playlist window with the Playlists button to add some files."},
};
// The two tables are joined by position alone. A page added to just one of them stops the build
// here, but a changed order does not, so entries must be moved in both together.
static_assert(std::size(kIntroTexts) == std::size(kIntroPageControls));

// Button ids start at 0 and double as the skin's button indices, so an id that passes can go
// straight to GetAnimButton and GetButton. The -1 of a page without a control fails the first
// test.
bool IsButton(int control) { return control >= 0 && control < CDDMainWindowSkin::kButtonCount; }

}  // namespace

// Gives the tour its pages with a control id and a text each, but no place to point at.
// SetIntroTargets adds the places later by reading the control ids back, so it only has an effect
// on pages that were added before it runs.
void CMainWindow::AddIntroPages() {
  CIntro& intro = GetIntro();
  // Without this a second call would append the same pages again.
  intro.RemoveAllPages();
  intro.SetName(LocalText("CMainWindow.Name", "Main Window").c_str());
  // The page number indexes both tables; page 2, for example, gets control 0 and the text of the
  // Play button.
  for (size_t page = 0; page < std::size(kIntroTexts); ++page)
    intro.AddPage(std::make_unique<CIntroPage>(kIntroPageControls[page],
                                               LocalText(kIntroTexts[page].key, kIntroTexts[page].text).c_str()));
}

// Matches each page with the piece of the given skin that its control id names. A page whose piece
// is absent loses its target and becomes unavailable, so the tour fits skins that leave out
// buttons, bars or fields. ApplySkin calls this under the display lock whenever it builds the
// window, because another skin or mode puts the pieces elsewhere.
void CMainWindow::SetIntroTargets(CDDMainWindowSkin& skin) {
  CIntro& intro = GetIntro();
  for (int index = 0; index < intro.GetPageCount(); ++index) {
    CIntroPage* page = intro.GetPage(index);
    const int control = page->GetControlId();
    // Each branch has to prove that its piece exists; a page no branch vouches for is switched off
    // at the end of the loop.
    bool found = false;
    if (IsButton(control)) {
      CDDButtonSkinBase* animated = skin.GetAnimButton(control);
      CDDButtonSkinBase* plain = skin.GetButton(control);
      // The animated form wins when the skin has it, the same preference CreateButtons follows.
      // The plain form may itself be null or not created, which the next test catches.
      CDDButtonSkinBase* button = animated && animated->IsCreated() ? animated : plain;
      if (button && button->IsCreated()) {
        page->SetTargetFromMask(button->GetRect(), button->GetMask());
        found = true;
      }
    } else if (control == kProgressBar || control == kVolumeBar) {
      // The tour uses control ids while the skin numbers its bars itself, so the id is translated
      // before the lookup.
      CDDBarSkin* bar =
          skin.GetBar(control == kProgressBar ? CMainWindowSkin::kPositionBar : CMainWindowSkin::kVolumeBar);
      if (bar && bar->IsCreated()) {
        page->SetTargetFromMask(bar->GetRect(), bar->GetMask());
        found = true;
      }
    } else if (control == kTimeFieldFirst || control == kInfoField) {
      const RECT area = skin.GetAreaRect(control == kInfoField ? CMainWindowSkin::kInfo : CMainWindowSkin::kTime1);
      // An area without width or height means that the skin has no such field. Areas come as bare
      // rectangles, hence the null mask below.
      if (area.right > area.left && area.bottom > area.top) {
        page->SetTargetFromMask(area, nullptr);
        found = true;
      }
    } else if (index == intro.GetPageCount() - 1) {
      // The last page points at the Playlists button.
      CDDButtonSkinBase* playlists = skin.GetButton(kButtonPlayList);
      if (playlists && playlists->IsCreated()) page->SetTargetFromMask(playlists->GetRect(), nullptr);
      // The closing page stays in the tour whether or not the skin has a Playlists button.
      found = true;
    } else {
      // Of the two pages with control -1 the last is caught by the branch above, which leaves the
      // first for this one.
      found = true;  // the first page explains the whole window
    }
    // Clears what an earlier skin may have set, so that the page does not keep pointing at a place
    // where the control used to be.
    if (!found) page->ClearTarget();
    page->SetAvailable(found);
  }
  // The tour may be on show while the skin changes; its window is then placed anew, since its
  // target may have moved. There is no window to place when the pointer is null.
  if (CIntroWindow* tour = GetIntroWindow()) tour->PlaceBesideTarget();
}
