// Moving through the play order: the current entry and play position,
// next and previous with loop and shuffle, and the two switches.
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"

void CPlayerSystem::SetCurrentPosition(INT position) {
  // A negative file number means the order has nothing at this position; position and entry then
  // both become -1.
  const INT entry = m_PlayOrder.GetFile(position);
  ChangeCurrent(entry < 0 ? -1 : position, entry);
}

void CPlayerSystem::SetCurrentEntry(INT entry) {
  const INT position = m_PlayOrder.IndexOf(entry);
  ChangeCurrent(position, position < 0 ? -1 : entry);
}

// Stops playback, switches position and entry together, and starts the new entry if the old one
// was playing.
void CPlayerSystem::ChangeCurrent(INT position, INT entry) {
  bool wasPlaying = false;
  bool wasPaused = false;
  {
    CriticalSectionLock lock(m_PlaybackLock);
    ++m_PlayCounter;
    m_WillPlay = false;
    // Read before StopPlayback, because the restart below depends on what was running before the
    // stop.
    wasPlaying = m_Playing;
    wasPaused = m_Paused;
  }
  StopPlayback(false, false);
  m_PlayPosition = position;
  m_CurrentEntry = entry;
  UpdateEffectiveVolume();
  Notify(PLAYER_NOTICE_CURRENT_ENTRY);
  RefreshPlayingInfo();
  if (!wasPlaying) return;
  if (entry < 0) {
    m_Visualizers->EndPlayback();
    return;
  }
  // A paused player stays paused across the change: the new file is started and then paused at
  // once.
  if (!Play(false))
    m_Visualizers->EndPlayback();
  else if (wasPaused)
    Pause();
}

void CPlayerSystem::RefreshPlayingInfo() {
  CStr url;
  CStr displayName;
  CStr title;
  if (FileInfoRecord* file = GetCurrentFileObject()) {
    // The texts are copied under the file lock, which is released before the playing-info lock is
    // taken, so the two are not nested here.
    CriticalSectionLock files(m_Files.GetLock());
    url = file->key;
    displayName = file->displayText && !file->displayText.empty() ? file->displayText.c_str() : file->name;
    if (file->typeText) title = file->typeText.c_str();
  }
  CriticalSectionLock lock(m_PlayingInfoLock);
  m_PlayingUrl = url;
  m_PlayingDisplayName = displayName;
  m_PlayingTitle = title;
}

bool CPlayerSystem::SelectNextFile() {
  const INT count = GetFileCount();
  if (count == 0) return false;
  if (count == 1) {
    if (!m_Loop) return false;
    SetCurrentPosition(0);
    return true;
  }
  // With no position (-1) this gives 0, the first file.
  INT next = m_PlayPosition + 1;
  if (next >= count) {
    if (!m_Loop) return false;
    // Each wrap draws a new order. With 5 files, position 4 gives next = 5, so the order is
    // shuffled and play goes on at 0.
    if (m_Shuffle) ShufflePlayOrder(-1);
    next = 0;
  }
  SetCurrentPosition(next);
  return true;
}

bool CPlayerSystem::SelectPreviousFile() {
  const INT count = GetFileCount();
  if (count == 0) return false;
  if (count == 1) {
    if (!m_Loop) return false;
    SetCurrentPosition(0);
    return true;
  }
  // Both position 0 and "no position" (-1) fall below zero and wrap to the last file when looping.
  INT previous = m_PlayPosition - 1;
  if (previous < 0) {
    if (!m_Loop) return false;
    if (m_Shuffle) ShufflePlayOrder(-1);
    previous = count - 1;
  }
  SetCurrentPosition(previous);
  return true;
}

bool CPlayerSystem::SelectFirstFile() {
  if (GetFileCount() == 0) return false;
  SetCurrentPosition(0);
  return true;
}

bool CPlayerSystem::SelectLastFile() {
  if (GetFileCount() == 0) return false;
  SetCurrentPosition(GetFileCount() - 1);
  return true;
}

void CPlayerSystem::ShufflePlayOrder(INT first) {
  m_PlayOrder.Shuffle(GetFileCount(), first, m_Random);
  // The current entry stays the same file; just its place in the order is looked up again.
  m_PlayPosition = m_PlayOrder.IndexOf(m_CurrentEntry);
}

void CPlayerSystem::ResetPlayOrder() {
  m_PlayOrder.Reset(GetFileCount());
  // In the unshuffled order a file's position equals its file number, so no search is needed.
  m_PlayPosition = m_CurrentEntry >= 0 && m_CurrentEntry < GetFileCount() ? m_CurrentEntry : -1;
}

void CPlayerSystem::SetShuffle(bool on) {
  if (on != m_Shuffle) {
    if (on) {
      const bool playing = IsPlaying();
      // While playing, the current file is passed as the first one and playback is not
      // interrupted. Otherwise the order is free and its first file is selected below.
      ShufflePlayOrder(playing ? m_CurrentEntry : -1);
      m_Shuffle = true;
      if (!playing && GetFileCount() > 0) SetCurrentPosition(0);
    } else {
      ResetPlayOrder();
    }
  }
  m_Shuffle = on;
  Notify(PLAYER_NOTICE_SHUFFLE);
}

void CPlayerSystem::SetLoop(bool on) {
  m_Loop = on;
  Notify(PLAYER_NOTICE_LOOP);
}
