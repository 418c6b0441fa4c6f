// The player system's notices and playlist reports as the user interface
// hands them on: the notices (1224-1229) reach the message window and its
// playlist reports come through this observer; both go to the playlist
// window and the main window, and a new current entry or volume to the
// visualizer the viewer shows. Connected by the user interface's start to
// the player system it was handed, disconnected at its exit.
//
// Threading: the user-interface thread; the notices are sent to the
// message window, and the player system reports on that thread.
#pragma once

#include <windows.h>

#include "playback/playersystem/PlayerSystemPeers.h"

class CControlWindowSystem;
class CMainWindowSet;
class CPlayerSystem;
class CUserInterfaceDisplay;

class CPlayerNotices final : public CPlayListObserver {
 public:
  // `players` reports; `viewer` shows the visualizer that hears of the
  // current entry and the volume; `windows` hear the changes; `display`
  // has the message window.
  CPlayerNotices(CPlayerSystem& players, CControlWindowSystem& viewer, const CMainWindowSet& windows,
                 const CUserInterfaceDisplay& display)
      : m_Players(players), m_Viewer(viewer), m_Windows(windows), m_Display(display) {}
  CPlayerNotices(const CPlayerNotices&) = delete;
  CPlayerNotices& operator=(const CPlayerNotices&) = delete;

  void Connect();
  void Disconnect() noexcept;
  void OnPlayerNotice(UINT message);

  // CPlayListObserver: every change goes to the playlist window; those
  // that move the current entry's number go to the main window after it.
  void OnPlayListCleared() override;
  void OnPlayListStateChanged() override;
  void OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) override;
  void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) override;
  void OnEntryMoved(CPlayListEntry* entry, const Positions& old) override;
  void OnEntryRemoved(CPlayListFolderEntry* folder, bool recursive) override;
  void OnEntryChanged(CPlayListEntry* entry, INT volume) override;

 private:
  CPlayerSystem& m_Players;
  CControlWindowSystem& m_Viewer;
  const CMainWindowSet& m_Windows;
  const CUserInterfaceDisplay& m_Display;
};
