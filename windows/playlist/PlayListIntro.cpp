// The playlist window's quick introduction: fifteen pages, each pointing at
// the list, the find field or one of the surface-drawn buttons.
#include "display/controls/DDButtons.h"
#include "display/intro/IntroPageTexts.h"
#include "display/intro/IntroTargets.h"
#include "foundation/errors/LocalText.h"
#include "windows/playlist/PlayListWindow.h"

namespace {

// A row gives a control number, the key of a localised text and the English text. The number -1
// names no control. The numbers are of two kinds: kListId and kFindFieldId stand for windows of
// their own, the others for buttons found through GetControls(). SetIntroTargets tells them apart,
// so a page for a further child window needs its own branch there. The closing page has to stay
// last, because its arrow is chosen by position and not by its number.
constexpr IntroPageText kPlayListIntroPages[] = {
    {-1, "CPlayListWindow.Intro.FirstPage",
     "Playlist Manager:\n\nThe playlist manager provides functions for editing and managing playlists. You can load "
     "and save playlists, add and remove files and so on. A playlist is a list of all the files that you want to "
     "play."},
    {CPlayListWindow::kListId, "CPlayListWindow.Intro.EntryList",
     "File List:\nListing of all the files in the current playlist, with a lot of useful information about each "
     "file.\nTip: Try right-clicking and left-clicking on  the Volume entries to adjust the individual volumes for "
     "each file!"},
    {CPlayListWindow::kAddButton, "CPlayListWindow.Intro.ButtonAdd",
     "Add Button:\nOpens the file browser with which you can select files and add them to your playlist."},
    {CPlayListWindow::kRemoveButton, "CPlayListWindow.Intro.ButtonRemove",
     "Remove Button:\nRemoves the selected files from the playlist (of course this doesn't delete the files from your "
     "hard drive or other media)."},
    {CPlayListWindow::kRemoveAllButton, "CPlayListWindow.Intro.ButtonRemoveAll",
     "Remove All Button:\nRemoves all the files from the current playlist (of course this doesn't delete the files "
     "from your hard drive or other media)."},
    {CPlayListWindow::kIntegrateFolderButton, "CPlayListWindow.Intro.ButtonIntegrateFolder",
     "Integrate Folder Button:\n\"Integrates\" the selected folder. This effectively removes the folder FROM the list "
     "and adds all the files it contains TO the list. Subfolders in the folder are left intact. See Playlist Folders "
     "in Help for more details."},
    {CPlayListWindow::kIntegrateTreeButton, "CPlayListWindow.Intro.ButtonIntegrateTree",
     "Integrate Tree Button:\n\"Integrates\" both the selected folder and any subfolders it contains. This "
     "effectively removes the folder and its subfolders FROM the list and adds all the files they contain TO the "
     "list. See Playlist Folders in Help for more details."},
    {CPlayListWindow::kLoadButton, "CPlayListWindow.Intro.ButtonLoad",
     "Load Button:\nSelect to load a stored playlist file from your hard disk or other media."},
    {CPlayListWindow::kSaveButton, "CPlayListWindow.Intro.ButtonSave",
     "Save Button:\nSelect to save the current playlist to a file that you can then reload later."},
    {CPlayListWindow::kBurnButton, "CPlayListWindow.Intro.ButtonBurn",
     "Burn to CD Button:\nClick here to burn the current playlist and all the media files it contains to a data "
     "media CD.\nThis feature is great for quickly burning a party CD with your favorite music!"},
    {CPlayListWindow::kFindFieldId, "CPlayListWindow.Intro.FindField",
     "Find Field:\nUse to locate files in your playlist. Enter a word or a few letters here and click on Find to "
     "locate the next file whose name or title contains the word. Click on Find again to find the next file "
     "containing the word. "},
    {CPlayListWindow::kFindButton, "CPlayListWindow.Intro.ButtonFind",
     "Find Button:\nEnter a word or a few letters in the field to the right of this button then click on Find to "
     "locate the first occurrence of this word in the playlist. Click again to find the next occurrence."},
    {CPlayListWindow::kCurrentButton, "CPlayListWindow.Intro.ButtonGotoCurrent",
     "Goto Current Button:\nLocates and highlights the file that is currently playing or displayed in the player's "
     "main window."},
    {CPlayListWindow::kCloseButton, "CPlayListWindow.Intro.ButtonClose", "Close Button:\nExits the playlist manager."},
    {-1, "CPlayListWindow.Intro.LastPage",
     "That's the end of the playlist manager quick introduction. To display it again later just click anywhere in "
     "the manager window and press F1.\nIf you want you could now click on the button highlighted with the arrow to "
     "add a file to your playlist."},
};

}  // namespace

// Supplies the texts only; the arrows come later from SetIntroTargets, which counts the pages
// already present. The caption is a temporary whose characters live until the FillIntro call has
// ended, long enough for the call itself.
void CPlayListWindow::AddIntroPages() {
  FillIntro(GetIntro(), LocalText("CPlayListWindow.Caption", "Playlist Manager").c_str(), kPlayListIntroPages);
}

// Called when the skin is applied: the buttons exist only then. A page
// whose control is missing keeps its text and loses its arrow.
void CPlayListWindow::SetIntroTargets() {
  // Taken from the intro and not from the table, so it follows the pages really added: with all
  // fifteen in place it is 14.
  const int last = GetIntro().GetPageCount() - 1;
  TargetIntroPages(GetIntro(), GetIntroWindow(), GetWindowHandle(), [&](int index, int control) -> IntroTarget {
    // The last page points at Add: the next thing to do.
    if (index == last) control = kAddButton;
    // The list and the find field are windows, so their handles go into the first member of the
    // target. The buttons are drawn on the surface and have no handle; they go into the second
    // member as control objects, with the first left null.
    if (control == kListId) return {GetList()};
    if (control == kFindFieldId) return {m_FindField};
    // The first page arrives here with -1 and gets a target with neither handle nor control. The
    // last page also has -1 in the table, but its number was replaced by kAddButton above, so it
    // does reach FindById.
    return {nullptr, control >= 0 ? GetControls().FindById(control) : nullptr};
  });
}
