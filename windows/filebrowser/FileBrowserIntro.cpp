// The file browser's quick introduction: its ten pages and the controls
// they point at.
#include "display/controls/DDControl.h"
#include "display/intro/IntroPageTexts.h"
#include "display/intro/IntroTargets.h"
#include "foundation/errors/LocalText.h"
#include "windows/filebrowser/FileBrowserWindow.h"

namespace {

// Pages follow the order of these rows. A row holds the id of the control its page points at, the
// key of its text and the English wording. The id -1, on the first and last rows, marks a page
// about the window as a whole. PlaceIntroPages resolves the other ids, so an id that is neither
// one of its child window cases nor a drawn control leaves its page without a target.
constexpr IntroPageText kFileBrowserIntroPages[] = {
    {-1, "CFileBrowserWindow.Intro.FirstPage",
     "The File Browser:\nEnables you to browse media files on your computer, your local network and the Internet "
     "and add them to your playlists."},
    {CFileBrowserWindow::kTreeId, "CFileBrowserWindow.Intro.FolderTree",
     "Folder Tree:\nShows you the folders on your computer in the same tree format as the Windows Explorer. Click on "
     "a folder to see its contents.\n\nTip: Click on the My Computer folder to see your local drives."},
    {CFileBrowserWindow::kListId, "CFileBrowserWindow.Intro.FileList",
     "File List:\nShows the contents of the folder that is currently selected in the folder tree on the left. Click "
     "on a file or folder here to select it so that you can add it to the playlist with the Add button.\nTip: You "
     "can also drag files from the file list to the playlist manager."},
    {CFileBrowserWindow::kAddButton, "CFileBrowserWindow.Intro.ButtonAdd",
     "Add Button:\nAdds the files selected (highlighted) in the file list to the current playlist."},
    {CFileBrowserWindow::kAddAndPlayButton, "CFileBrowserWindow.Intro.ButtonAddAndPlay",
     "Add + Play Button:\nJust like the Add button this button adds the selected (highlighted) files to the current "
     "playlist. The only difference is that the player will start playing at the first file immediately after it "
     "has been added."},
    {CFileBrowserWindow::kRefreshButton, "CFileBrowserWindow.Intro.ButtonRefresh",
     "Refresh Button:\nUpdates the file list display. Use it if you think the contents of the current folder have "
     "changed (for example if you have deleted or added files with the Windows Explorer) and you want to see the "
     "new contents."},
    {CFileBrowserWindow::kPathEditId, "CFileBrowserWindow.Intro.PathEdit",
     "Path Field:\nIf you know the path of a file or folder you can type it in here manually and then click on Add "
     "to add it to your playlist.\nTip: You can type the \"file://\" prefix for files on your local drives if you "
     "want but you don't have to."},
    {CFileBrowserWindow::kFilterComboId, "CFileBrowserWindow.Intro.FileFilter",
     "Filter List:\nAllows you to select different sets of file filters to display specific types of files. The "
     "default setting is all playable media files."},
    {CFileBrowserWindow::kCloseButton, "CFileBrowserWindow.Intro.ButtonClose",
     "Close Button:\nCloses the File Browser"},
    {-1, "CFileBrowserWindow.Intro.LastPage",
     "That's the end of the file browser quick introduction.\n\nTo display it again later just click anywhere in the "
     "file browser window and press F1."},
};

}  // namespace

// The introduction is named as the window's caption is.
void CFileBrowserWindow::AddIntroPages() {
  // The caption is a temporary string that lives until the end of this statement, so its pointer
  // is good for the duration of the call.
  FillIntro(GetIntro(), LocalText("CFileBrowserWindow.Caption", "File Browser").c_str(), kFileBrowserIntroPages);
}

// The tree, the list, the path field and the filter list are windows of
// their own; the buttons are drawn on the window, and without a skin's
// buttons their pages have nothing to point at.
void CFileBrowserWindow::PlaceIntroPages() {
  // The page number is ignored, as the control id alone decides the target. Handles are read when
  // the function asks for them, so the child windows must exist by then. For example, kTreeId
  // yields the tree's own window, while kAddButton falls through to the search among the drawn
  // controls.
  TargetIntroPages(GetIntro(), GetIntroWindow(), GetWindowHandle(), [&](int, int control) -> IntroTarget {
    switch (control) {
      // An empty target, kept apart from the default so that -1 is never searched for as a control
      // id.
      case -1: return {};
      case kTreeId: return {GetTree()};
      case kListId: return {GetList()};
      case kPathEditId: return {m_PathEdit};
      case kFilterComboId: return {m_FilterCombo};
      // The window half stays null because a button has no handle of its own; the control found by
      // id goes in the second half.
      default: return {nullptr, GetControls().FindById(control)};
    }
  });
}

// Runs on hiding as well as on showing. The base class handles both first, and the introduction is
// asked for only on showing.
void CFileBrowserWindow::OnShow(bool shown) {
  CAuxWindow::OnShow(shown);
  if (shown) AskForIntro();
}
