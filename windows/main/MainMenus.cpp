// The main menu and the tray menu.
#include "windows/main/MainMenus.h"

#include "app/ui/KeyBindings.h"
#include "foundation/appcore/DateTimeText.h"
#include "foundation/errors/LocalText.h"
#include "windows/main/MainWindowIds.h"
#include "windows/main/MenuItems.h"

namespace mainwindow {

namespace {

// The limit of 1 ends the walk at the first file entry. A playlist with nothing but empty folder
// entries counts as having none.
bool HasFileEntries(const MainMenuState& state) {
  return state.playList && !CollectFileEntries(*state.playList, 1).empty();
}

// An item's text with the key of the built-in trigger that does the same.
CStr WithTriggerKey(const MainMenuState& state, const CStr& text, BuiltInTriggerId trigger) {
  // The trigger's id is the index into triggerKeys, so it must be below BUILT_IN_TRIGGER_COUNT.
  return WithKey(text, state.triggerKeys[static_cast<size_t>(trigger)]);
}

// Fills either the Playback submenu or the top level of the tray menu, so it adds no separator at
// its start or end and leaves those to AddMenuItems.
void AddPlaybackItems(HMENU menu, const MainMenuState& state) {
  auto text = [&](const char* key, const char* defaultText, BuiltInTriggerId trigger) {
    return WithTriggerKey(state, LocalText(key, defaultText), trigger);
  };
  // Stopped, the menu offers Play alone; playing, it offers Stop with either Resume or Pause. Both
  // of these show the key of TRIGGER_PAUSE, and paused counts only while playing is set.
  if (!state.playing) {
    AppendItem(menu, {kPlay, text("CMainWindow.Menu.Playback.Play", "Play", TRIGGER_PLAY)});
  } else {
    AppendItem(menu, {kStop, text("CMainWindow.Menu.Playback.Stop", "Stop", TRIGGER_STOP)});
    if (state.paused)
      AppendItem(menu, {kResume, text("CMainWindow.Menu.Playback.Resume", "Resume", TRIGGER_PAUSE)});
    else
      AppendItem(menu, {kPause, text("CMainWindow.Menu.Playback.Pause", "Pause", TRIGGER_PAUSE)});
  }
  AppendSeparator(menu);
  AppendItem(menu, {kLoop, text("CMainWindow.Menu.Playback.Loop", "Loop", TRIGGER_LOOP), false, state.loop});
  AppendItem(menu,
             {kShuffle, text("CMainWindow.Menu.Playback.Shuffle", "Shuffle", TRIGGER_SHUFFLE), false, state.shuffle});
  // The separator belongs to the condition: without file entries the whole group is left out and
  // no two separators meet.
  if (HasFileEntries(state)) {
    AppendSeparator(menu);
    AppendItem(menu, {kNextFile, text("CMainWindow.Menu.Playback.NextFile", "Next file", TRIGGER_NEXT_FILE)});
    AppendItem(menu,
               {kPreviousFile, text("CMainWindow.Menu.Playback.PrevFile", "Previous file", TRIGGER_PREVIOUS_FILE)});
    FillGoToMenu(AppendSubmenu(menu, kGoToMenu, LocalText("CMainWindow.Menu.Playback.GoToSubMenu", "Go to...")), state);
  }
  AppendSeparator(menu);
  HMENU volume =
      AppendSubmenu(menu, kVolumeMenu, LocalText("CMainWindow.Menu.Playback.Volume.Caption", "Change volume..."));
  // The id carries the volume in steps of ten: kVolumeFirst gives "0 %" and kVolumeFirst + 7 gives
  // "70 %". The length of the id range decides how many steps are offered.
  for (UINT id = kVolumeFirst; id <= kVolumeLast; ++id)
    AppendItem(volume, {id, CStr::Format("%u %%", (id - kVolumeFirst) * 10)});
}

void AddMainWindowItems(HMENU menu, const MainMenuState& state) {
  constexpr UINT kModes[] = {kNormalMode, kSmallMode, kMiniMode};
  // The ids, these texts and the values of state.mode share one index (0 normal, 1 small, 2 mini),
  // so a change of order must be made in all of them.
  const char* const kModeKeys[][2] = {{"CMainWindow.Menu.MainWindow.NormalMode", "Normal size"},
                                      {"CMainWindow.Menu.MainWindow.SmallMode", "Small"},
                                      {"CMainWindow.Menu.MainWindow.MiniMode", "Mini"}};
  for (int mode = 0; mode < 3; ++mode)
    AppendItem(menu, {kModes[mode], LocalText(kModeKeys[mode][0], kModeKeys[mode][1]), true, state.mode == mode});
  AppendSeparator(menu);
  // Normal and small mode share one on-top setting and mini mode has its own. The two are
  // independent check items, not a radio group like the modes above.
  AppendItem(menu,
             {kOnTopNormalSmall,
              LocalText("CMainWindow.Menu.MainWindow.AlwaysOnTopNormalSmall", "Always on top in normal / small mode"),
              false, state.onTopNormalSmall});
  AppendItem(menu, {kOnTopMini, LocalText("CMainWindow.Menu.MainWindow.AlwaysOnTopMini", "Always on top in mini mode"),
                    false, state.onTopMini});
}

// The viewer items of one main window kind: which users may have the
// viewer and whether players may take it over.
struct ViewerItemIds {
  UINT playersAndVisualizers;
  UINT visualizers;
  UINT players;
  UINT deactivateAllowMovies;
  UINT deactivate;
};

// Marks one of five radio items from two values. Mode 2 with the override is players and
// visualizers, mode 2 without it visualizers only; mode 1 is players whatever the override says;
// mode 0 with the override still lets movies and images in, and without it is fully off. For modes
// 0 to 2 exactly one item is marked: the normal window's preset of mode 2 with the override marks
// the first.
void AddViewerKindItems(HMENU menu, const ViewerItemIds& ids, int mode, bool override, bool mini) {
  // This text and the next are looked up by their full keys because their default wording differs
  // between the two kinds: "(default)" stands at this item for the normal and small window, but at
  // "Deactivate, allow movies/images" for the mini one. The other three texts differ only in the
  // key's prefix.
  const CStr both = mini ? LocalText("CMainWindow.Menu.Viewer.Mini.PlayersAndVisualizers", "Players and visualizers")
                         : LocalText("CMainWindow.Menu.Viewer.NormalSmall.PlayersAndVisualizers",
                                     "Players and visualizers (default)");
  const CStr allowMovies =
      mini ? LocalText("CMainWindow.Menu.Viewer.Mini.DeactivateAllowMovies", "Deactivate, allow movies/images (default)")
           : LocalText("CMainWindow.Menu.Viewer.NormalSmall.DeactivateAllowMovies", "Deactivate, allow movies/images");
  const char* const prefix = mini ? "CMainWindow.Menu.Viewer.Mini." : "CMainWindow.Menu.Viewer.NormalSmall.";
  auto text = [prefix](const char* name, const char* defaultText) {
    return LocalText((CStr(prefix) + name).c_str(), defaultText);
  };
  AppendItem(menu, {ids.playersAndVisualizers, both, true, mode == 2 && override});
  AppendItem(menu, {ids.visualizers, text("Visualizers", "Visualizers"), true, mode == 2 && !override});
  AppendItem(menu, {ids.players, text("Players", "Players"), true, mode == 1});
  AppendSeparator(menu);
  AppendItem(menu, {ids.deactivateAllowMovies, allowMovies, true, mode == 0 && override});
  AppendItem(menu, {ids.deactivate, text("Deactivate", "Deactivate"), true, mode == 0 && !override});
}

// Both submenus are built whatever the current mode, so the settings of the window kind not in use
// can be changed too. The mode only decides which caption says ACTIVE.
void AddViewerItems(HMENU menu, const MainMenuState& state) {
  const bool mini = state.mode == 2;
  const CStr normalCaption =
      mini ? LocalText("CMainWindow.Menu.Viewer.NormalSmall.InactiveCaption", "Normal / small Main Window")
           : LocalText("CMainWindow.Menu.Viewer.NormalSmall.ActiveCaption", "Normal / small Main Window (ACTIVE)");
  const CStr miniCaption = mini ? LocalText("CMainWindow.Menu.Viewer.Mini.ActiveCaption", "Mini Main Window (ACTIVE)")
                                : LocalText("CMainWindow.Menu.Viewer.Mini.InactiveCaption", "Mini Main Window");
  AddViewerKindItems(AppendSubmenu(menu, kViewerNormalMenu, normalCaption),
                     {kViewerNormalPlayersAndVisualizers, kViewerNormalVisualizers, kViewerNormalPlayers,
                      kViewerNormalDeactivateAllowMovies, kViewerNormalDeactivate},
                     state.viewerModes[0], state.viewerOverrides[0], false);
  // Index 1 of both arrays belongs to the mini window and index 0 to the normal and small one. The
  // last argument names the kind the submenu is for, not the mode the window is in, so it is fixed
  // in both calls.
  AddViewerKindItems(AppendSubmenu(menu, kViewerMiniMenu, miniCaption),
                     {kViewerMiniPlayersAndVisualizers, kViewerMiniVisualizers, kViewerMiniPlayers,
                      kViewerMiniDeactivateAllowMovies, kViewerMiniDeactivate},
                     state.viewerModes[1], state.viewerOverrides[1], true);
}

// A display mode other than 0 or 1, such as the -1 that AddFullScreenModeItem tests for, leaves
// both radio items unmarked.
void AddDisplayModeItems(HMENU menu, UINT normalId, UINT fullScreenId, int displayMode) {
  AppendItem(menu, {normalId, LocalText("CMainWindow.Menu.DisplayMode.Normal", "Normal"), true, displayMode == 0});
  AppendItem(menu,
             {fullScreenId, LocalText("CMainWindow.Menu.DisplayMode.Fullscreen", "Full Screen"), true, displayMode == 1});
}

// While something plays in a mode that has a user, its display mode can be
// switched at once.
void AddFullScreenModeItem(HMENU menu, const MainMenuState& state) {
  // The viewer mode picks whose display mode counts: 1 the players', 2 the visualizers'. With
  // viewer mode 0 nobody uses the viewer and there is nothing to switch.
  if (!state.playing || (state.viewerMode != 1 && state.viewerMode != 2)) return;
  const int displayMode = state.viewerMode == 1 ? state.playerDisplayMode : state.visualizerDisplayMode;
  if (displayMode == -1) return;
  AppendItem(menu, {kFullScreenMode,
                    WithTriggerKey(state, LocalText("CMainWindow.Menu.FullscreenMode", "Full Screen mode"),
                                   TRIGGER_FULLSCREEN),
                    false, displayMode == 1});
  // The separator is added only along with the item. The early returns above add nothing, so the
  // separator the caller has already put before this place is not doubled.
  AppendSeparator(menu);
}

// The playlist, options and skin items use the same command ids as the items AddMainMenuItems puts
// at the top level, so one id can occur twice in the main menu with different texts. The file
// browser and the log window are offered only here.
void AddOpenWindowItems(HMENU menu) {
  AppendItem(menu, {kPlayListWindow,
                    WithAltKey(LocalText("CMainWindow.Menu.OpenWindow.PlayListManager", "PlayList manager"), 'P')});
  AppendItem(menu,
             {kFileBrowser, WithAltKey(LocalText("CMainWindow.Menu.OpenWindow.FileBrowser", "File browser"), 'F')});
  AppendItem(menu, {kOptionsWindow,
                    WithAltKey(LocalText("CMainWindow.Menu.OpenWindow.OptionsWindow", "Options window"), 'O')});
  AppendItem(menu,
             {kSkinBrowser, WithAltKey(LocalText("CMainWindow.Menu.OpenWindow.SkinBrowser", "Skin browser"), 'S')});
  AppendItem(menu, {kLogWindow, WithAltKey(LocalText("CMainWindow.Menu.OpenWindow.LogWindow", "Log Window"), 'L')});
}

// The part only the main menu has: windows, skins, options, the Internet
// and the window's own settings.
void AddMainMenuItems(HMENU menu, const MainMenuState& state) {
  AppendItem(menu, {kQuickPlay, WithAltKey(LocalText("CMainWindow.Menu.QuickPlay", "QuickPlay..."), 'Q')});
  AppendItem(menu, {kPlayListWindow, WithAltKey(LocalText("CMainWindow.Menu.EditPlayList", "Playlists..."), 'P')});
  AppendSeparator(menu);
  AppendItem(menu, {kSkinBrowser, WithAltKey(LocalText("CMainWindow.Menu.ChangeSkin", "Change skin..."), 'S')});
  AppendItem(menu, {kOptionsWindow, WithAltKey(LocalText("CMainWindow.Menu.Options", "Change options..."), 'O')});
  AppendSeparator(menu);
  // The same rows as in the separate menu of BuildInternetMenu, so a change to the table shows in
  // both. The date must already be in the state, as it is not fetched here.
  FillInternetMenu(AppendSubmenu(menu, kInternetMenu, LocalText("CMainWindow.Menu.Internet.Caption", "Internet")),
                   state.date);
  AppendSeparator(menu);
  AddMainWindowItems(
      AppendSubmenu(menu, kMainWindowMenu, LocalText("CMainWindow.Menu.MainWindow.Caption", "Main Window")), state);
  AddViewerItems(AppendSubmenu(menu, kViewerMenu, LocalText("CMainWindow.Menu.Viewer.Caption", "Viewer")), state);
  // This submenu holds nothing but two further submenus, one for players and one for visualizers.
  // Each has its own pair of ids, so the command alone tells whose display mode was chosen.
  HMENU displayModes =
      AppendSubmenu(menu, kDisplayModeMenu, LocalText("CMainWindow.Menu.DisplayMode.Caption", "Display mode"));
  AddDisplayModeItems(AppendSubmenu(displayModes, kPlayerDisplayModeMenu,
                                    LocalText("CMainWindow.Menu.DisplayMode.PlayerCaption", "Players")),
                      kPlayerDisplayNormal, kPlayerDisplayFullScreen, state.playerDisplayMode);
  AddDisplayModeItems(AppendSubmenu(displayModes, kVisualizerDisplayModeMenu,
                                    LocalText("CMainWindow.Menu.DisplayMode.VisualizerCaption", "Visualizers")),
                      kVisualizerDisplayNormal, kVisualizerDisplayFullScreen, state.visualizerDisplayMode);
  AppendSeparator(menu);
  AddFullScreenModeItem(menu, state);
  AddOpenWindowItems(
      AppendSubmenu(menu, kOpenWindowMenu, LocalText("CMainWindow.Menu.OpenWindow.Caption", "Open Window")));
  // Ends the part with a separator because AddMenuItems puts Help directly after it.
  AppendSeparator(menu);
}

// Lays out the top level for both menus. The main window's menu has the playback items in a
// submenu, followed by AddMainMenuItems; the tray menu has them directly at the top and gets its
// own closing items after Exit. Help and Exit are common to both.
void AddMenuItems(HMENU menu, const MainMenuState& state, MenuFor target) {
  if (target == MenuFor::kMainWindow)
    AddPlaybackItems(AppendSubmenu(menu, kPlaybackMenu, LocalText("CMainWindow.Menu.Playback.Caption", "Playback")),
                     state);
  else
    AddPlaybackItems(menu, state);
  // In the tray menu this separator stands directly before Help; in the main menu it stands before
  // QuickPlay.
  AppendSeparator(menu);
  if (target == MenuFor::kMainWindow) AddMainMenuItems(menu, state);
  // Help has no entry in triggerKeys here; its key name is asked for by the virtual key F1.
  AppendItem(menu, {kHelp, WithKey(LocalText("CMainWindow.Menu.Help", "Help!"), CKeyBindings::GetKeyName(VK_F1))});
  AppendSeparator(menu);
  AppendItem(menu, {kExit, LocalText("CMainWindow.Menu.Exit", "Exit")});
  if (target == MenuFor::kTray) {
    AppendSeparator(menu);
    AppendItem(menu, {kRestore, LocalText("CMainWindow.Menu.DeMinimize", "Open the player")});
    AppendSeparator(menu);
    AppendItem(menu, {kCloseMenu, LocalText("CMainWindow.Menu.CloseMenu", "Never mind")});
  }
}

}  // namespace

// The menu is a snapshot: texts, marks and the "Go to..." items come from the state as it is
// during this call, so a later change needs a newly built menu. The state is captured by reference
// and must stay valid until the call returns.
HMENU BuildMainMenu(const MainMenuState& state, MenuFor target) {
  return BuildPopupMenu("TrackPopupMenuFailed", "ERROR: unable to display popup menu",
                        [&](HMENU menu) { AddMenuItems(menu, state, target); });
}

// The builders do not call this themselves. The caller puts the result in MainMenuState::date or
// hands it to BuildInternetMenu, where it replaces %DATE%.
CStr TodaysDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return FormatDate(now, false);
}

}  // namespace mainwindow
