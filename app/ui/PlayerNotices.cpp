#include "app/ui/PlayerNotices.h"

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

}  // namespace

void CPlayerNotices::OnPlayListCleared() {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnPlayListCleared();
}

void CPlayerNotices::OnPlayListStateChanged() {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnPlayListReplaced();
  if (CMainWindowNotices* window = MainWindowOf(m_Ui)) {
    window->UpdateLoopButton();
    window->UpdateShuffleButton();
  }
}

void CPlayerNotices::OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnEntriesInserted(holder, count, index);
  if (CMainWindowNotices* window = MainWindowOf(m_Ui)) window->OnEntriesInserted();
}

void CPlayerNotices::OnEntriesRemoved(CPlayListEntry* const* entries, INT count) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnEntriesRemoved(entries, count);
  if (CMainWindowNotices* window = MainWindowOf(m_Ui)) window->OnEntriesRemoved();
}

void CPlayerNotices::OnEntryMoved(CPlayListEntry* entry, const Positions& old) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnEntryMoved(entry, old);
  if (CMainWindowNotices* window = MainWindowOf(m_Ui)) window->OnEntriesRemoved();
}

void CPlayerNotices::OnEntryRemoved(CPlayListFolderEntry* folder, bool recursive) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnFolderIntegrated(folder, recursive);
}

void CPlayerNotices::OnEntryChanged(CPlayListEntry* entry, INT) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnEntryChanged(entry);
}

void CPlayerNotices::Connect() {
  CPlayerSystem* players = m_Ui.GetParts().players;
  if (!players) return;
  players->SetUserInterfaceWindow(m_Ui.GetMessageWindowHandle());
  players->SetPlayListObserver(this);
}

void CPlayerNotices::Disconnect() noexcept {
  CPlayerSystem* players = m_Ui.GetParts().players;
  if (!players) return;
  players->SetUserInterfaceWindow(nullptr);
  players->SetPlayListObserver(nullptr);
}

void CPlayerNotices::OnPlayerNotice(UINT message) {
  if (message == PLAYER_NOTICE_CURRENT_ENTRY)
    if (CPlayListWindowNotices* list = PlayListWindowOf(m_Ui)) list->OnCurrentEntryChanged();
  if (CMainWindowNotices* window = MainWindowOf(m_Ui)) {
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
  CControlWindowSystem* viewer = m_Ui.GetParts().controlWindows;
  if (!viewer) return;
  if (message == PLAYER_NOTICE_CURRENT_ENTRY) {
    viewer->ForwardToVisualizer(CVisualizer::PLAYER_EVENT_ENTRY_CHANGED, 0);
    viewer->ReapplyPlayerModeOverride();
  } else if (message == PLAYER_NOTICE_VOLUME) {
    viewer->ForwardToVisualizer(CVisualizer::PLAYER_EVENT_VOLUME_CHANGED, 0);
  }
}
