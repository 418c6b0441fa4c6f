// The main window's menus, commands and tray icon: what the window acts on
// for the command table and the button actions (windows/main/
// MainWindowCommands.h), showing and tracking its menus, the right button
// and the tray icon's messages.
#include "app/core/System.h"
#include "app/playercommands/BurnerLaunch.h"
#include "app/playercommands/QuickPlay.h"
#include "app/ui/HelpPages.h"
#include "app/ui/KeyBindings.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "display/controls/DDControl.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/playersystem/PlayerSystem.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "windows/main/MainMenus.h"
#include "windows/main/MainWindow.h"
#include "windows/main/MainWindowCommands.h"
#include "windows/main/MainWindowIds.h"

using namespace mainwindow;

// What the commands, buttons and the tray icon of one main window act on.
class CMainWindowCommandActions : public CMainWindowActions, public CMainWindowTrayOwner {
 public:
  // Holds only a reference to the window. OnCommand, OnControlClicked and OnTrayNotify each make
  // one on the stack for the length of a single message, so it must not be kept longer than the
  // window.
  explicit CMainWindowCommandActions(CMainWindow& window) : m_Window(window) {}

  void Play() override { m_Window.Players().Play(true); }
  void Stop() override { m_Window.Players().Stop(true); }
  void Pause() override { m_Window.Players().Pause(); }
  void Resume() override { m_Window.Players().Resume(); }
  void TogglePause() override { m_Window.Players().TogglePause(); }
  bool IsPaused() override { return m_Window.Players().IsPaused(); }
  bool GetLoop() override { return m_Window.Players().GetLoop(); }
  void SetLoop(bool on) override { m_Window.Players().SetLoop(on); }
  bool GetShuffle() override { return m_Window.Players().GetShuffle(); }
  void SetShuffle(bool on) override { m_Window.Players().SetShuffle(on); }
  void SelectNextFile() override { m_Window.Players().SelectNextFile(); }
  void SelectPreviousFile() override { m_Window.Players().SelectPreviousFile(); }
  void SetVolume(int volume) override { m_Window.Players().SetVolume(volume); }
  void SetCurrentEntry(INT fileNumber) override { m_Window.Players().SetCurrentEntry(fileNumber); }
  // Hands out the address of the players' own list, not a copy: later changes to the list show
  // through the pointer.
  const CPlayListEntryHolder* GetPlayList() override { return &m_Window.Players().GetPlayList(); }

  void RecordPlayListToCD() override {
    ::RecordPlayListToCD(m_Window.GetHost(), m_Window.GetWindowHandle(), m_Window.m_System.GetProgramFolder(),
                         m_Window.m_Players.FileSystem(), m_Window.m_Players.GetPlayList(),
                         m_Window.m_Players.GetFileRecords());
  }
  // The leading :: reaches the free function; without it the name would find this method, which
  // takes no arguments.
  void QuickPlay() override { ::QuickPlay(m_Window.GetHost(), m_Window.GetWindowHandle(), m_Window.m_Players); }
  void ShowHelp() override { m_Window.m_Help.ShowHelp(m_Window.GetWindowHandle(), CHelpPages::kNoHelpTopic); }
  void ShowIntroPage(int page) override { m_Window.ShowIntro(page); }
  void OpenWebPage(int index) override {
    const CStr url = CHelpPages::GetWebPageUrl(index);
    // A page index that yields an empty address starts no browser.
    if (*url.c_str()) CHelpPages::StartWebBrowser(url.c_str());
  }
  void SetMode(int mode) override { m_Window.m_Ui.SetMode(mode); }
  void ToggleOnTop(int mode) override { m_Window.m_Ui.ToggleOnTop(mode); }
  void ToggleSmallMode() override { m_Window.m_Ui.ToggleSmallMode(); }
  void ToggleMiniMode() override { m_Window.m_Ui.ToggleMiniMode(); }

  void ShowMainWindow(int index) override { m_Window.m_Windows.ShowWindowByIndex(index, true); }
  void ShowLogWindow() override {
    if (m_Window.m_System.HasLogWindow()) m_Window.m_System.GetLogWindow().Show(true);
  }
  void MinimizeAll(bool toTray) override { m_Window.m_Ui.MinimizeAll(toTray); }
  void RestoreAll() override { m_Window.m_Ui.RestoreAll(); }

  // Only posts the quit message. The current handler still returns normally, so OnCommand frees
  // its menu before the message loop ends.
  void Exit() override { PostQuitMessage(0); }
  void ShowMainMenuAtCursor() override { m_Window.ShowMenuAtCursor(); }
  void ShowInternetMenuAtCursor() override { m_Window.ShowInternetMenuAtCursor(); }
  void SetButtonChecked(int button, bool checked) override { m_Window.SetButtonChecked(button, checked); }
  void SetViewerModeFor(int kind, int mode) override {
    // The viewer may be absent; the viewer commands then do nothing and report nothing.
    if (CControlWindowSystem* viewer = Viewer()) viewer->SetModeFor(kind, mode);
  }
  void SetViewerOverrideFor(int kind, bool on) override {
    if (CControlWindowSystem* viewer = Viewer()) viewer->SetPlayerModeOverrideFor(kind, on);
  }
  void SetPlayerDisplayMode(int mode) override {
    if (CControlWindowSystem* viewer = Viewer()) viewer->SetPlayerDisplayMode(mode);
  }
  void SetVisualizerDisplayMode(int mode) override {
    if (CControlWindowSystem* viewer = Viewer()) viewer->SetVisualizerDisplayMode(mode);
  }
  void ToggleDisplayMode() override {
    if (CControlWindowSystem* viewer = Viewer()) viewer->ToggleDisplayMode();
  }
  bool IsPlayerOverrideOn() override {
    CControlWindowSystem* viewer = Viewer();
    // An override that is still pending counts as on. Without a viewer the answer is false.
    return viewer && (viewer->GetPlayerModeOverride() || viewer->IsPlayerModeOverridePending());
  }
  void SetPlayerOverride(bool on) override {
    if (CControlWindowSystem* viewer = Viewer()) viewer->SetPlayerModeOverride(on);
  }

  // CMainWindowTrayOwner.
  void ShowTrayMenu(int x, int y) override { m_Window.ShowMenu(x, y, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 1); }

 private:
  CControlWindowSystem* Viewer() { return m_Window.m_Viewer; }

  CMainWindow& m_Window;
};

namespace {

constexpr DWORD kLogMenuError = 0x300;

// Without a viewer its items show the modes of none.
MainMenuState CurrentMenuState(CMainWindowRequests& ui, CKeyBindings& keys, CPlayerSystem& players,
                               CControlWindowSystem* viewer) {
  MainMenuState state;
  state.playing = players.IsPlaying();
  state.paused = players.IsPaused();
  state.loop = players.GetLoop();
  state.shuffle = players.GetShuffle();
  {
    // The display lock covers the mode alone and is released before the viewer and the players are
    // asked, so it is not held across their calls.
    DisplayLockScope lock;
    state.mode = ui.GetMode();
  }
  // One answer, asked with mode 0, serves normal and small mode together; mini mode is asked for
  // with 2.
  state.onTopNormalSmall = ui.IsOnTop(0);
  state.onTopMini = ui.IsOnTop(2);
  if (viewer) {
    for (int index = 0; index < 2; ++index) {
      // The two slots stand for the kinds 0 and 2: index 0 asks for kind 0, index 1 for kind 2.
      // Kind 1 has no slot.
      state.viewerModes[index] = viewer->GetModeFor(index * 2);
      state.viewerOverrides[index] = viewer->GetPlayerModeOverrideFor(index * 2);
    }
    state.playerDisplayMode = viewer->GetPlayerDisplayMode();
    state.visualizerDisplayMode = viewer->GetVisualizerDisplayMode();
    state.viewerMode = viewer->GetMode();
  }
  // The list and the lock below go in as pointers into the player system, so the state must be
  // used while that system lives and is no frozen copy of the list.
  state.playList = &players.GetPlayList();
  state.currentEntry = players.GetCurrentEntryNumber();
  // The lock is passed on, not taken here. UpdateTitle holds the same lock while it reads a file's
  // record.
  state.infoLock = &players.GetFileRecords().GetLock();
  state.date = TodaysDate();
  for (int id = 0; id < BUILT_IN_TRIGGER_COUNT; ++id)
    state.triggerKeys[static_cast<size_t>(id)] = keys.GetMainTriggerKeyText(id);
  return state;
}

// Answers in screen coordinates, which the menu calls expect; if the cursor cannot be read, the
// point stays at 0, 0.
POINT CursorPosition() {
  POINT cursor{};
  GetCursorPos(&cursor);
  return cursor;
}

}  // namespace

void CMainWindow::DestroyPopupMenu() {
  if (m_PopupMenu) DestroyMenu(m_PopupMenu);
  // Cleared so that a second call does nothing instead of destroying a dead handle.
  m_PopupMenu = nullptr;
}

// Takes over the menu: it stays in m_PopupMenu until OnCommand has run its command or the next
// menu replaces it. Callers free the previous menu first, since the handle is overwritten here.
bool CMainWindow::TrackMenu(HMENU menu, int kind, int x, int y, UINT flags) {
  // A builder that failed passes null. It is logged here and nothing is stored, so callers may
  // hand over a builder's result unchecked.
  if (!menu) {
    LogThreadError(kLogMenuError, nullptr);
    return false;
  }
  // Both are set before tracking starts, because OnCommand needs the menu and its kind to
  // interpret the chosen item.
  m_PopupMenu = menu;
  m_PopupMenuKind = kind;
  // Without TPM_RETURNCMD the choice comes as a command message and true means only that the menu
  // was shown. The menu must therefore not be destroyed here, or OnCommand would have none to work
  // with.
  if (TrackPopupMenu(menu, flags, x, y, 0, GetWindowHandle(), nullptr)) return true;
  // A menu that never opened brings no command, so nothing else would free it soon.
  DestroyPopupMenu();
  const CStr reason = kind == kMainMenuKind ? LocalText("TrackPopupMenuFailed", "ERROR: unable to display popup menu")
                                            : LocalText("MenuError.ShowPopup", "Unable to display popup menu.");
  SetThreadError(THREAD_ERROR_GENERAL, 0, reason.c_str());
  return false;
}

// The kind here only picks the tray or main-window layout (1 is the tray); both are recorded as
// kMainMenuKind, so their commands run alike.
bool CMainWindow::ShowMenu(int x, int y, UINT flags, int kind) {
  // A menu closed without a choice sends no command and is still held; it is freed here.
  DestroyPopupMenu();
  // The menu is built afresh from the state of this moment, so its marks need no upkeep while it
  // is closed.
  HMENU menu = BuildMainMenu(CurrentMenuState(m_Ui, m_Keys, m_Players, m_Viewer),
                             kind == 1 ? MenuFor::kTray : MenuFor::kMainWindow);
  return TrackMenu(menu, kMainMenuKind, x, y, flags);
}

bool CMainWindow::ShowMenuAtCursor() {
  const POINT cursor = CursorPosition();
  return ShowMenu(cursor.x, cursor.y, TPM_RIGHTBUTTON, 0);
}

// The menu key does nothing over full screen or while a plug-in feeds the
// full-screen window its input.
bool CMainWindow::ShowMenuCentered() {
  if (!m_Ui.IsFullScreenInactive() || m_Ui.IsFullScreenActivityOn()) return false;
  RECT window{};
  if (!GetWindowRect(GetWindowHandle(), &window)) return false;
  // The window rectangle is in screen coordinates already. A window from 100 to 375 across gives
  // (100 + 375) / 2 = 237.
  return ShowMenu((window.left + window.right) / 2, (window.top + window.bottom) / 2, TPM_RIGHTBUTTON, 0);
}

bool CMainWindow::ShowInternetMenuAtCursor() {
  DestroyPopupMenu();
  const POINT cursor = CursorPosition();
  return TrackMenu(BuildInternetMenu(TodaysDate()), kInternetMenuKind, cursor.x, cursor.y, TPM_RIGHTBUTTON);
}

bool CMainWindow::ShowWhatsThisMenu(int page, int x, int y) {
  DestroyPopupMenu();
  return TrackMenu(BuildWhatsThisMenu(page), kWhatsThisMenuKind, x, y, TPM_RIGHTBUTTON);
}

void CMainWindow::OnCommand(UINT, UINT id, HWND) {
  CMainWindowCommandActions actions(*this);
  // Runs before the menu is freed, as it is given the menu's handle along with the item's id.
  RunMenuCommand(id, m_PopupMenu, m_PopupMenuKind, actions);
  DestroyPopupMenu();
}

void CMainWindow::OnControlClicked(CDDControl* control) {
  if (!control) return;
  CMainWindowCommandActions actions(*this);
  RunButtonAction(control->GetId(), actions);
}

// The right button over a control with a page of the quick introduction
// offers "What's this?" for it; the time and info fields, and any place
// without a button or bar, open the main menu.
void CMainWindow::OnRightButtonDown(int x, int y) {
  // The hit tests below need the client point and the menus the screen point, so both are kept.
  POINT screen{x, y};
  ClientToScreen(GetWindowHandle(), &screen);
  CDDControlList& controls = GetControls();
  // The first visible control under the point in list order decides; every path after a hit leaves
  // the loop.
  for (int index = 0; index < controls.GetCount(); ++index) {
    CDDControl* control = controls.GetAt(index);
    if (!control || !control->IsVisible() || !control->HitTest(x, y)) continue;
    int id = control->GetId();
    // All time fields count as the first one, so a click on the third digit is treated like a
    // click on the first.
    if (id >= kTimeFieldFirst && id <= kTimeFieldLast) id = kTimeFieldFirst;
    const int page = FindIntroPage(id, kIntroPageControls);
    if (page >= 0 && id != kTimeFieldFirst && id != kInfoField) {
      ShowWhatsThisMenu(page, screen.x, screen.y);
      return;
    }
    // A button or bar without an introduction page swallows the click: neither menu opens.
    if ((id >= 0 && id < kButtonCount) || id == kProgressBar || id == kVolumeBar) return;
    // Any other control, such as the info field, ends the search and falls through to the main
    // menu.
    break;
  }
  ShowMenu(screen.x, screen.y, TPM_RIGHTBUTTON, 0);
}

void CMainWindow::OnTrayNotify(UINT mouseMessage) {
  CMainWindowCommandActions actions(*this);
  // The tray icon works with the owner window's handle, not with this window's.
  m_Tray.OnNotify(mouseMessage, m_System.GetOwnerWindow().GetWindowHandle(), actions);
}
