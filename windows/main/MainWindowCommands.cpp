/*
 * Turns a menu id or a button index into calls on CMainWindowActions, and keeps no state of its
 * own between calls. A menu id is first tried against the number ranges, whose offset carries an
 * argument such as a volume step or a playlist position, then against the viewer table, and last
 * against a switch of single commands. Button clicks have their own switch, which also sets the
 * look of the toggle buttons after the state has changed. Ids and indexes that match nothing fall
 * through without effect.
 */
#include "windows/main/MainWindowCommands.h"

#include <iterator>

#include "playback/playlist/PlayListEntryHolder.h"
#include "windows/main/MainMenus.h"
#include "windows/main/MainWindowIds.h"

namespace mainwindow {

namespace {

// The entry a "Go to..." item stands for becomes the current one. The item
// holds the entry's serial number: an entry removed while the menu was open
// is not found, and changes nothing.
void GoToEntry(UINT id, HMENU menu, int menuKind, CMainWindowActions& actions) {
  if (!menu || menuKind != kMainMenuKind) return;
  const CPlayListEntryHolder* playList = actions.GetPlayList();
  if (!playList) return;
  // The offset is a zero-based position among the file entries. An id of kGoToFirst + 3 asks for 4
  // entries and goes on only if at least 4 come back, so a playlist that has shrunk below that
  // position ends the command here.
  const size_t number = id - kGoToFirst;
  if (CollectFileEntries(*playList, number + 1).size() <= number) return;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  // FALSE makes the lookup go by command id, not by position in the menu. Item data of 0 counts as
  // no entry, so a serial number of 0 could not be reached this way.
  if (!GetMenuItemInfoA(menu, id, FALSE, &info) || info.dwItemData == 0) return;
  const INT found = FindFileEntryNumber(*playList, static_cast<uint64_t>(info.dwItemData));
  // 0 is a valid file number; only a negative result means the entry was not found.
  if (found >= 0) actions.SetCurrentEntry(found);
}

// A viewer item chooses a mode for a main window kind and, unless it says
// nothing of it (-1), first the player override.
struct ViewerChoice {
  UINT id;
  int kind;
  int mode;
  int override;
};

// Kind 1 has no rows, because the small window shares kind 0 with the normal one. As an example,
// kViewerMiniPlayersAndVisualizers turns the override of kind 2 on and then sets its mode to 2,
// while kViewerNormalPlayers sets mode 1 and leaves the override as it was.
constexpr ViewerChoice kViewerChoices[] = {
    {kViewerNormalDeactivate, 0, 0, 0},
    {kViewerNormalPlayers, 0, 1, -1},
    {kViewerNormalVisualizers, 0, 2, 0},
    {kViewerNormalPlayersAndVisualizers, 0, 2, 1},
    {kViewerNormalDeactivateAllowMovies, 0, 0, 1},
    {kViewerMiniDeactivate, 2, 0, 0},
    {kViewerMiniPlayers, 2, 1, -1},
    {kViewerMiniVisualizers, 2, 2, 0},
    {kViewerMiniPlayersAndVisualizers, 2, 2, 1},
    {kViewerMiniDeactivateAllowMovies, 2, 0, 1},
};

// Returns true once a row has matched, which tells RunMenuCommand to stop; false lets the id go on
// to the switch.
bool RunViewerChoice(UINT id, CMainWindowActions& actions) {
  for (const ViewerChoice& choice : kViewerChoices) {
    if (choice.id != id) continue;
    if (choice.override >= 0) actions.SetViewerOverrideFor(choice.kind, choice.override != 0);
    actions.SetViewerModeFor(choice.kind, choice.mode);
    return true;
  }
  return false;
}

}  // namespace

void RunMenuCommand(UINT id, HMENU menu, int menuKind, CMainWindowActions& actions) {
  if (id >= kVolumeFirst && id <= kVolumeLast) {
    // Multiplying before dividing keeps the rounding loss below one unit: step 3 gives 768 / 10 =
    // 76 and step 10 gives exactly 256, where 256 / 10 taken first would reach only 250.
    actions.SetVolume(static_cast<int>(id - kVolumeFirst) * 256 / 10);
    return;
  }
  if (id >= kWebPageFirst && id <= kWebPageLast) {
    actions.OpenWebPage(static_cast<int>(id - kWebPageFirst));
    return;
  }
  // The upper bound follows the size of kIntroPageControls, so a page added to that table widens
  // this id range and must not run into other ids.
  if (id >= kWhatsThisFirst && id < kWhatsThisFirst + std::size(kIntroPageControls)) {
    actions.ShowIntroPage(static_cast<int>(id - kWhatsThisFirst));
    return;
  }
  if (id >= kGoToFirst && id <= kGoToLast) {
    GoToEntry(id, menu, menuKind, actions);
    return;
  }
  if (RunViewerChoice(id, actions)) return;
  switch (id) {
    case kPlay: actions.Play(); break;
    case kStop: actions.Stop(); break;
    case kPause: actions.Pause(); break;
    case kResume: actions.Resume(); break;
    // Menu toggles invert the state read at this moment, not the check mark the menu showed.
    // Unlike the button actions, they leave the button's look alone.
    case kLoop: actions.SetLoop(!actions.GetLoop()); break;
    case kShuffle: actions.SetShuffle(!actions.GetShuffle()); break;
    case kNextFile: actions.SelectNextFile(); break;
    case kPreviousFile: actions.SelectPreviousFile(); break;
    case kHelp: actions.ShowHelp(); break;
    case kQuickPlay: actions.QuickPlay(); break;
    case kPlayListWindow: actions.ShowMainWindow(kPlayListWindowIndex); break;
    case kFileBrowser: actions.ShowMainWindow(kFileBrowserIndex); break;
    case kOptionsWindow: actions.ShowMainWindow(kOptionsWindowIndex); break;
    case kSkinBrowser: actions.ShowMainWindow(kSkinBrowserIndex); break;
    case kLogWindow: actions.ShowLogWindow(); break;
    case kExit: actions.Exit(); break;
    case kRestore: actions.RestoreAll(); break;
    case kNormalMode: actions.SetMode(0); break;
    case kSmallMode: actions.SetMode(1); break;
    case kMiniMode: actions.SetMode(2); break;
    case kOnTopNormalSmall: actions.ToggleOnTop(0); break;
    case kOnTopMini: actions.ToggleOnTop(2); break;
    case kPlayerDisplayNormal: actions.SetPlayerDisplayMode(0); break;
    case kPlayerDisplayFullScreen: actions.SetPlayerDisplayMode(1); break;
    case kVisualizerDisplayNormal: actions.SetVisualizerDisplayMode(0); break;
    case kVisualizerDisplayFullScreen: actions.SetVisualizerDisplayMode(1); break;
    case kFullScreenMode: actions.ToggleDisplayMode(); break;
    case kTogglePlayerOverride: actions.SetPlayerOverride(!actions.IsPlayerOverrideOn()); break;
    default: break;  // "Never mind", and commands of parts not built yet
  }
}

// For pause, loop and shuffle the state is read again after the change, so the button shows what
// actually took effect, even if the request changed nothing.
void RunButtonAction(int button, CMainWindowActions& actions) {
  switch (button) {
    case kButtonPlay: actions.Play(); break;
    case kButtonStop: actions.Stop(); break;
    case kButtonPause:
      actions.TogglePause();
      actions.SetButtonChecked(kButtonPause, actions.IsPaused());
      break;
    case kButtonNext: actions.SelectNextFile(); break;
    case kButtonPrevious: actions.SelectPreviousFile(); break;
    case kButtonLoop:
      actions.SetLoop(!actions.GetLoop());
      actions.SetButtonChecked(kButtonLoop, actions.GetLoop());
      break;
    case kButtonShuffle:
      actions.SetShuffle(!actions.GetShuffle());
      actions.SetButtonChecked(kButtonShuffle, actions.GetShuffle());
      break;
    case kButtonPlayList: actions.ShowMainWindow(kPlayListWindowIndex); break;
    case kButtonOptions: actions.ShowMainWindow(kOptionsWindowIndex); break;
    case kButtonSkinBrowser: actions.ShowMainWindow(kSkinBrowserIndex); break;
    case kButtonHelp: actions.ShowHelp(); break;
    case kButtonMinimize: actions.MinimizeAll(true); break;
    case kButtonSmall: actions.ToggleSmallMode(); break;
    case kButtonExit: actions.Exit(); break;
    case kButtonMenu: actions.ShowMainMenuAtCursor(); break;
    case kButtonInternet: actions.ShowInternetMenuAtCursor(); break;
    case kButtonMini: actions.ToggleMiniMode(); break;
    case kButtonBurn: actions.RecordPlayListToCD(); break;
    case kButtonQuickPlay: actions.QuickPlay(); break;
    default: break;
  }
}

}  // namespace mainwindow
