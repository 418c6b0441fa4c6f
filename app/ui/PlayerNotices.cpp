/*
 * Passes changes in the player on to the windows that show them and to the visualizer. They arrive
 * by two ways, as messages handed to OnPlayerNotice and as playlist reports through the observer
 * methods; Connect opens both and Disconnect closes both. The handlers look their windows up in
 * the window set on each call and keep no pointers, so a missing window only means a skipped call.
 * Where both windows are told, the playlist window comes first.
 */
#include "app/ui/PlayerNotices.h"

#include "app/ui/MainWindowNotices.h"
#include "app/ui/PlayListWindowNotices.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/window/Window.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

constexpr int kPlayListWindowIndex = 1;

// Finds the window by the interface it implements; null when the slot is empty or its window lacks
// the interface, which is why callers test the result.
CMainWindowNotices* MainWindowOf(const CMainWindowSet& windows) {
  return dynamic_cast<CMainWindowNotices*>(windows.GetMainWindow(0));
}

CPlayListWindowNotices* PlayListWindowOf(const CMainWindowSet& windows) {
  return dynamic_cast<CPlayListWindowNotices*>(windows.GetMainWindow(kPlayListWindowIndex));
}

}  // namespace

void CPlayerNotices::OnPlayListCleared() {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnPlayListCleared();
}

void CPlayerNotices::OnPlayListStateChanged() {
  // The playlist window takes the whole list as new; the loop and shuffle buttons are refreshed
  // with it.
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnPlayListReplaced();
  if (CMainWindowNotices* window = MainWindowOf(m_Windows)) {
    window->UpdateLoopButton();
    window->UpdateShuffleButton();
  }
}

void CPlayerNotices::OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnEntriesInserted(holder, count, index);
  if (CMainWindowNotices* window = MainWindowOf(m_Windows)) window->OnEntriesInserted();
}

void CPlayerNotices::OnEntriesRemoved(CPlayListEntry* const* entries, INT count) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnEntriesRemoved(entries, count);
  if (CMainWindowNotices* window = MainWindowOf(m_Windows)) window->OnEntriesRemoved();
}

void CPlayerNotices::OnEntryMoved(CPlayListEntry* entry, const Positions& old) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnEntryMoved(entry, old);
  // A move reaches the main window as a removal: that call carries no entries, so it serves for
  // any shift in the numbering.
  if (CMainWindowNotices* window = MainWindowOf(m_Windows)) window->OnEntriesRemoved();
}

// Handed on as a folder giving way to its contents, not as a plain removal; the main window is not
// told here.
void CPlayerNotices::OnEntryRemoved(CPlayListFolderEntry* folder, bool recursive) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnFolderIntegrated(folder, recursive);
}

void CPlayerNotices::OnEntryChanged(CPlayListEntry* entry, INT) {
  if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnEntryChanged(entry);
}

void CPlayerNotices::Connect() {
  // The handle is read once, at this moment, so the message window must exist before Connect is
  // called.
  m_Players.SetUserInterfaceWindow(m_Display.GetMessageWindowHandle());
  m_Players.SetPlayListObserver(this);
}

void CPlayerNotices::Disconnect() noexcept {
  // Both links must be cut before this object goes, since the player system was given a pointer to
  // it and no destructor here withdraws it.
  m_Players.SetUserInterfaceWindow(nullptr);
  m_Players.SetPlayListObserver(nullptr);
}

void CPlayerNotices::OnPlayerNotice(UINT message) {
  // Kept apart from the switch below so that the playlist window hears of a new current entry even
  // without a main window. A volume notice skips this step, then reaches the main window and the
  // visualizer.
  if (message == PLAYER_NOTICE_CURRENT_ENTRY)
    if (CPlayListWindowNotices* list = PlayListWindowOf(m_Windows)) list->OnCurrentEntryChanged();
  if (CMainWindowNotices* window = MainWindowOf(m_Windows)) {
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
  if (message == PLAYER_NOTICE_CURRENT_ENTRY) {
    // The visualizer hears of the new entry before the player's mode override is applied again.
    m_Viewer.ForwardToVisualizer(CVisualizer::PLAYER_EVENT_ENTRY_CHANGED, 0);
    m_Viewer.ReapplyPlayerModeOverride();
  } else if (message == PLAYER_NOTICE_VOLUME) {
    m_Viewer.ForwardToVisualizer(CVisualizer::PLAYER_EVENT_VOLUME_CHANGED, 0);
  }
}
