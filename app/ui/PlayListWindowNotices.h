// What the user interface hands on to the playlist window of the player
// system's playlist changes. The playlist window implements it; the user
// interface finds it on the window in its playlist slot, so the core never
// names the window's class.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include "playback/playersystem/PlayerSystemPeers.h"

class CPlayListWindowNotices {
 public:
  virtual void OnPlayListCleared() = 0;
  virtual void OnPlayListReplaced() = 0;
  virtual void OnEntriesInserted(CPlayListEntryHolder* holder, INT count, INT index) = 0;
  virtual void OnEntriesRemoved(CPlayListEntry* const* entries, INT count) = 0;
  virtual void OnEntryMoved(CPlayListEntry* entry, const CPlayListObserver::Positions& old) = 0;
  // Before the folder entry is replaced by its contents.
  virtual void OnFolderIntegrated(CPlayListFolderEntry* folder, bool wholeTree) = 0;
  virtual void OnEntryChanged(CPlayListEntry* entry) = 0;
  virtual void OnCurrentEntryChanged() = 0;

 protected:
  ~CPlayListWindowNotices() = default;
};
