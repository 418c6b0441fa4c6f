// The player system's notices reach the user interface's message window
// (sent, on the user-interface thread) and its playlist reports come
// through the observer; both are handed on to the playlist window and the
// main window, and a new current entry or volume to the visualizer the
// viewer shows.
#include "app/ui/MainWindowNotices.h"
#include "app/ui/PlayListWindowNotices.h"
#include "app/ui/UserInterface.h"
#include "display/window/Window.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

constexpr int kPlayListWindowIndex = 1;

CMainWindowNotices* MainWindowOf(const CUserInterface& ui) {
  return dynamic_cast<CMainWindowNotices*>(ui.GetMainWindow(0));
}

CPlayListWindowNotices* PlayListWindowOf(const CUserInterface& ui) {
  return dynamic_cast<CPlayListWindowNotices*>(ui.GetMainWindow(kPlayListWindowIndex));
}

// Every change goes to the playlist window; those that move the current
// entry's number go to the main window after it.
class WindowsPlayListObserver : public CPlayListObserver {
 public:
  void OnPlayListCleared() override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnPlayListCleared();
  }
  void OnPlayListStateChanged() override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnPlayListReplaced();
    if (CMainWindowNotices* window = MainWindowOf(GetUserInterface())) {
      window->UpdateLoopButton();
      window->UpdateShuffleButton();
    }
  }
  void OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnEntriesInserted(holder, count, index);
    if (CMainWindowNotices* window = MainWindowOf(GetUserInterface())) window->OnEntriesInserted();
  }
  void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnEntriesRemoved(entries, count);
    if (CMainWindowNotices* window = MainWindowOf(GetUserInterface())) window->OnEntriesRemoved();
  }
  void OnEntryMoved(CPlayListEntry* entry, const Positions& old) override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnEntryMoved(entry, old);
    if (CMainWindowNotices* window = MainWindowOf(GetUserInterface())) window->OnEntriesRemoved();
  }
  void OnEntryRemoved(CPlayListFolderEntry* folder, bool recursive) override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnFolderIntegrated(folder, recursive);
  }
  void OnEntryChanged(CPlayListEntry* entry, INT) override {
    if (CPlayListWindowNotices* list = PlayListWindowOf(GetUserInterface())) list->OnEntryChanged(entry);
  }
};

WindowsPlayListObserver playListObserver;

}  // namespace

void CUserInterface::ConnectPlayerNotices() {
  if (!m_Parts.players) return;
  m_Parts.players->SetUserInterfaceWindow(GetMessageWindowHandle());
  m_Parts.players->SetPlayListObserver(&playListObserver);
}

void CUserInterface::DisconnectPlayerNotices() noexcept {
  if (!m_Parts.players) return;
  m_Parts.players->SetUserInterfaceWindow(nullptr);
  m_Parts.players->SetPlayListObserver(nullptr);
}

void CUserInterface::OnPlayerNotice(UINT message) {
  if (message == PLAYER_NOTICE_CURRENT_ENTRY)
    if (CPlayListWindowNotices* list = PlayListWindowOf(*this)) list->OnCurrentEntryChanged();
  if (CMainWindowNotices* window = MainWindowOf(*this)) {
    switch (message) {
      case PLAYER_NOTICE_CURRENT_ENTRY: window->OnCurrentEntryChanged(); break;
      case PLAYER_NOTICE_LOOP: window->UpdateLoopButton(); break;
      case PLAYER_NOTICE_SHUFFLE: window->UpdateShuffleButton(); break;
      case PLAYER_NOTICE_PAUSE_STATE: window->UpdatePauseButton(); break;
      case PLAYER_NOTICE_PLAY_STATE: window->UpdatePlayStateButtons(); break;
      case PLAYER_NOTICE_VOLUME: window->OnVolumeChanged(); break;
      default: break;
    }
  }
  // The visualizer hears of both whether or not a main window shows them.
  CControlWindowSystem* viewer = m_Parts.controlWindows;
  if (!viewer) return;
  if (message == PLAYER_NOTICE_CURRENT_ENTRY) {
    viewer->ForwardToVisualizer(CVisualizer::PLAYER_EVENT_ENTRY_CHANGED, 0);
    viewer->ReapplyPlayerModeOverride();
  } else if (message == PLAYER_NOTICE_VOLUME) {
    viewer->ForwardToVisualizer(CVisualizer::PLAYER_EVENT_VOLUME_CHANGED, 0);
  }
}
