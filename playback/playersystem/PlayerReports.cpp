// What players report from their own threads, and how the reports that
// change playback are handled on the user-interface thread: the end of a
// file, a changed length, the promise to play a file, and exclusive access
// to the file.
#include <memory>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/players/PlayerServices.h"

namespace {

constexpr DWORD kWarningCategory = 0x10000;
constexpr DWORD kPlaybackErrorCategory = 0x500;

}  // namespace

// A change of handle restarts identification and drops the old player's promise to play; setting
// the same handle again does neither. The notice is posted because a send would make a player
// thread wait for the user-interface thread while holding this lock, which that thread may itself
// need.
void CPlayerSystem::SetCurrentPlayer(PLUGIN_HANDLE handle) {
  CriticalSectionLock lock(m_CurrentPlayerLock);
  if (handle != m_CurrentPlayerHandle) {
    m_Identifier->RestartIdentification();
    m_WillPlay = false;
  }
  m_CurrentPlayerHandle = handle;
  PostNotice(PLAYER_NOTICE_CURRENT_PLAYER);
}

void CPlayerSystem::PauseVisualization(PLUGIN_HANDLE caller) {
  if (IsCurrentPlayer(caller)) m_Visualizers->PauseVisualization();
}

void CPlayerSystem::ResumeVisualization(PLUGIN_HANDLE caller) {
  if (IsCurrentPlayer(caller)) m_Visualizers->ResumeVisualization();
}

void CPlayerSystem::StopVisualization(PLUGIN_HANDLE caller) {
  if (IsCurrentPlayer(caller)) m_Visualizers->StopVisualizer();
}

bool CPlayerSystem::FeedVisualization(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency,
                                      DWORD bitsPerSample, DWORD channels, PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return false;
  return m_Visualizers->FeedVisualizer(samples, bytes, playTime, frequency, bitsPerSample, channels) != 0;
}

// The post carries the current play counter, so OnStickToFile can ignore a promise that belongs to
// an earlier play and leave the newer play's session attached.
void CPlayerSystem::NotifyStickToFile(PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return;
  CriticalSectionLock lock(m_PlaybackLock);
  m_WillPlay = true;
  if (HWND window = m_MessageWindow.GetWindowHandle())
    PostMessageA(window, kStickToFileMessage, 0, static_cast<LPARAM>(m_PlayCounter));
}

// Every end report carries the play it belongs to, so that one handled
// after the user chose another file (or stopped) leaves that choice alone.
void CPlayerSystem::NotifyPlaybackFinished(DWORD result, PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return;
  // The error state belongs to the calling thread, and the calls below could replace it. The copy
  // supplies the text for the log and for the record, and is freed on every return.
  std::unique_ptr<ThreadErrorState, void (*)(ThreadErrorState*)> error(CopyThreadError(), &FreeThreadErrorCopy);
  // Taken before the current player is cleared, which forgets it.
  const bool willPlay = m_WillPlay;
  // From here on, further reports with this handle fail the IsCurrentPlayer check. It also runs
  // before the playback lock is taken, so the two locks are not nested here.
  SetCurrentPlayer(nullptr);
  bool paused = false;
  bool stopping = false;
  DWORD playCounter = 0;
  {
    CriticalSectionLock lock(m_PlaybackLock);
    paused = m_Paused;
    m_Playing = false;
    m_Paused = false;
    {
      CriticalSectionLock position(m_PositionLock);
      // The last position and length are kept aside before the reset, because OnPlaybackFinished
      // runs later and works out the file's final length from them.
      m_EndPosition = m_Position;
      m_EndLength = m_Length;
      m_Position = 0;
      m_Length = 0;
    }
    playCounter = m_PlayCounter;
    stopping = m_Stopping;
    // Counted with the flag cleared, so nobody sees playback over while
    // its report still waits to start the next file.
    if (!stopping) ++m_PendingEndReports;
  }
  if (result == PLAYBACK_FINISHED)
    LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText("CPlayerSystem.LogFinished", "FINISHED").c_str());
  // A play ended by a stop needs no follow-up: no pending report was counted above, so there is
  // nothing to give back and no record to make.
  if (stopping) return;
  if (result == PLAYBACK_ERROR) {
    if (error) SetThreadError(error->type, error->code, error->text);
    LogThreadError(kPlaybackErrorCategory, LocalText("CPlayerSystem.PlaybackError", "Error while playing"));
  }
  const HWND window = m_MessageWindow.GetWindowHandle();
  // The record travels as a raw pointer in lParam and belongs to whoever takes the message:
  // OnPlaybackFinished, or DestroyMessageWindow for reports that were not handled. Without a
  // window or memory it is null.
  auto* record = window ? new (std::nothrow) RefusalRecord{error && error->text ? CStr(error->text) : CStr(),
                                                           playCounter, willPlay}
                        : nullptr;
  // The paused bit lies above the result values 0 to 2, so both fit in one parameter:
  // PLAYBACK_CANNOT_PLAY while paused gives 0x102, which the handler splits again.
  const WPARAM wParam = result | (paused ? kPausedBit : 0);
  // The count raised above must be given back when no message will follow, or IsPlayingOrMovingOn
  // would stay true.
  if (!record) return EndReportHandled();
  {
    CriticalSectionLock lock(m_HeldEndReportsLock);
    // Behind the held ones, so that the reports are handled in order.
    if (m_HeldEndReports.empty() &&
        PostMessageA(window, kPlaybackFinishedMessage, wParam, reinterpret_cast<LPARAM>(record)))
      return;
    m_HeldEndReports.emplace_back(wParam, record);
    m_HoldingEndReports = true;
  }
}

// The flag is tested without the lock, so a frequent caller pays little when nothing is held. A
// report leaves the deque only after its post succeeded; when one fails, the flag stays set and
// the next call starts again with the same report.
void CPlayerSystem::PostHeldEndReports() {
  if (!m_HoldingEndReports) return;
  CriticalSectionLock lock(m_HeldEndReportsLock);
  const HWND window = m_MessageWindow.GetWindowHandle();
  while (window && !m_HeldEndReports.empty()) {
    const auto [wParam, record] = m_HeldEndReports.front();
    if (!PostMessageA(window, kPlaybackFinishedMessage, wParam, reinterpret_cast<LPARAM>(record))) return;
    m_HeldEndReports.pop_front();
  }
  m_HoldingEndReports = !m_HeldEndReports.empty();
}

void CPlayerSystem::SetPosition(DWORD milliseconds, PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return;
  CriticalSectionLock lock(m_PositionLock);
  m_Position = milliseconds;
}

void CPlayerSystem::SetLength(DWORD milliseconds, PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return;
  CriticalSectionLock lock(m_PositionLock);
  // Only a change is posted, so a player that repeats the same length does not fill the message
  // queue.
  if (milliseconds != m_Length)
    if (HWND window = m_MessageWindow.GetWindowHandle()) PostMessageA(window, kLengthChangedMessage, 0, 0);
  m_Length = milliseconds;
}

void CPlayerSystem::SetSampleFeed(bool feedsItself, DWORD flags, PLUGIN_HANDLE caller) {
  if (!IsCurrentPlayer(caller)) return;
  CriticalSectionLock lock(m_PlaybackLock);
  // The sampler keeps running only when the player does not feed samples itself and bit 0 of the
  // flags is set: flags 3 keep it, flags 2 stop it.
  if (feedsItself || (flags & 1) == 0) m_Visualizers->StopSampler();
}

PlayingInfo CPlayerSystem::GetPlayingInfo() {
  PlayingInfo info;
  {
    // The three texts are copied under one lock, so they describe the same file. The lock is
    // released before the position is read, and without a URL position and length keep their
    // zeros.
    CriticalSectionLock lock(m_PlayingInfoLock);
    info.url = m_PlayingUrl;
    info.displayName = m_PlayingDisplayName;
    info.title = m_PlayingTitle;
  }
  if (!info.url.IsEmpty()) GetPositionAndLength(info.position, info.length);
  return info;
}

// Succeeds only for a known file, the current player, and a player that allows exclusive access.
// The file joins the identifier's pending list before the wait, which polls every 5 ms until the
// identifier works on something else. Anything else, a null URL included, ends in the refusal
// below.
bool CPlayerSystem::GetExclusiveFileAccess(const char* url, PLUGIN_HANDLE caller) {
  FileInfoRecord* file = url ? m_Files.Get(url) : nullptr;
  {
    CriticalSectionLock lock(m_CurrentPlayerLock);
    CPlayer* player = caller == m_CurrentPlayerHandle ? FindPlayerByHandle(caller) : nullptr;
    if (file && player && player->IsExclusiveAccessAllowed()) {
      m_Identifier->AddToPendingList(file);
      Sessions().ReleaseSessionsOnUrl(url);
      // The current player cannot change meanwhile: the lock stays held.
      while (m_Identifier->GetCurrentObject() == file) Sleep(5);
      return true;
    }
  }
  CPlayer* named = FindPlayerByHandle(caller);
  RefuseExclusiveFileAccess(named ? named->GetName() : "");
  return false;
}

// Under the current-player lock, as the file access above: a stop clears
// the current player before it releases the controls, so every control
// handed out is released by it. (Play holds the playback lock while a
// player starts; a player thread asking meanwhile must not wait for it.)
bool CPlayerSystem::GetMixerVolumeControl(DWORD componentType, CMixerVolumeControl** control, PLUGIN_HANDLE caller) {
  if (!control) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, GetMiscErrorText(MISC_ERROR_INVALID_PARAM));
    return false;
  }
  *control = nullptr;
  CriticalSectionLock lock(m_CurrentPlayerLock);
  // Between plays m_CurrentPlayerHandle is null, so a null caller would match it without the first
  // test.
  if (!caller || caller != m_CurrentPlayerHandle) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_ACCESS_DENIED, GetMiscErrorText(MISC_ERROR_ACCESS_DENIED));
    return false;
  }
  return m_Mixer->GetVolumeControl(componentType, control);
}

// --- The own message window

void CPlayerSystem::OnMessage(void* context, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* system = static_cast<CPlayerSystem*>(context);
  switch (message) {
    case kPlaybackFinishedMessage:
      system->OnPlaybackFinished(wParam, lParam);
      // Handling a report has just taken one message out of the queue, so there may be room for a
      // held one.
      system->PostHeldEndReports();
      break;
    case kLengthChangedMessage:
      system->OnLengthChanged();
      break;
    case kStickToFileMessage:
      system->OnStickToFile(static_cast<DWORD>(lParam));
      break;
    default:
      break;
  }
}

void CPlayerSystem::OnLengthChanged() {
  FileInfoRecord* file = GetCurrentFileObject();
  if (!file) return;
  DWORD position = 0;
  DWORD length = 0;
  GetPositionAndLength(position, length);
  if (length != 0xFFFFFFFF) RecordLength(length);
}

void CPlayerSystem::RecordLength(DWORD length) {
  if (FileInfoRecord* file = GetCurrentFileObject())
    m_Files.UpdateFileInfo(file->key, nullptr, 0, 0, 0, static_cast<int>(length), kPlayerLengthPriority);
}

void CPlayerSystem::OnStickToFile(DWORD playCounter) {
  if (playCounter == GetPlayCounter()) Sessions().DetachSession();
}

// Ownership of the record and the pending count are settled before the stale check, so a report
// that is ignored still frees its memory and no longer counts as pending.
void CPlayerSystem::OnPlaybackFinished(WPARAM wParam, LPARAM lParam) {
  std::unique_ptr<RefusalRecord> record(reinterpret_cast<RefusalRecord*>(lParam));
  EndReportHandled();
  if (!record || record->playCounter != GetPlayCounter()) return;  // the user moved on meanwhile
  const DWORD result = static_cast<DWORD>(wParam) & ~kPausedBit;
  const bool paused = (wParam & kPausedBit) != 0;

  m_Viewer->SetUser(CPlayerViewer::kPlayerMode, nullptr);
  Sessions().SetSessionOwner(nullptr);
  m_Viewer->DisableUser(CPlayerViewer::kPlayerMode);
  // The record usually carries the promise, since the report cleared the flag with the current
  // player. The exchange also picks up a flag set since then and leaves it clear for the next
  // play.
  const bool willPlay = m_WillPlay.exchange(false) || record->willPlay;
  // A length message still queued would be handled after the next file became current, and
  // OnLengthChanged would then write to that file's record.
  m_MessageWindow.DiscardMessages(kLengthChangedMessage);
  m_Visualizers->StopVisualizer();
  m_Mixer->RestoreAllVolumes();

  if (result == PLAYBACK_CANNOT_PLAY) {
    if (willPlay) {
      CPlayer* refused = GetCurrentPlayer();
      const CStr text = ReplacePlaceholder(
          LocalText("CPlayerSystem.TryOtherAfterStickToFile",
                    "WARNING: Plugin '%PLUGIN%' notified the player that it WILL be able to play the file but then "
                    "said that it cannot. This might result in degraded performance if the file can only be accessed "
                    "slowly."),
          {"%PLUGIN%", refused ? refused->GetName() : ""});
      LogFormat(kWarningCategory, "%s\n", text.c_str());
    }
    // The refused file stays current and the next willing player gets it. If the play was paused
    // when it ended, the new one is paused as well.
    if (!PlayWithNextCandidate(*record))
      m_Visualizers->EndPlayback();
    else if (paused)
      Pause();
  } else {
    Sessions().CloseSession();
    INT failed = 0;
    {
      CriticalSectionLock lock(m_PlaybackLock);
      // Counts failures in a row: a file played to its end starts the count again, any other
      // result adds one.
      if (result == PLAYBACK_FINISHED)
        m_FailedFiles = 0;
      else
        ++m_FailedFiles;
      failed = m_FailedFiles;
    }
    if (result == PLAYBACK_FINISHED) {
      DWORD length = 0;
      {
        CriticalSectionLock position(m_PositionLock);
        // The position reached wins when the length is 0xFFFFFFFF or too short: length 180000 with
        // position 200000 gives 200000, while length 240000 with the same position stays 240000.
        length = m_EndLength == 0xFFFFFFFF || m_EndLength < m_EndPosition ? m_EndPosition : m_EndLength;
      }
      // This must come before SelectNextFile, because RecordLength writes to whichever file is
      // current.
      if (length != 0xFFFFFFFF) RecordLength(length);
    }
    // Limits the pass to one failure per file: with three files, failures one and two move on and
    // the third ends playback. The count is tested first, so the selection does not advance when
    // the limit is reached.
    if (failed < GetFileCount() && SelectNextFile()) {
      if (!Play(false))
        m_Visualizers->EndPlayback();
      else if (paused)
        Pause();
    } else {
      {
        CriticalSectionLock lock(m_PlaybackLock);
        // The pass is over, so the next start gets a full round of attempts again.
        m_FailedFiles = 0;
      }
      m_Visualizers->EndPlayback();
    }
  }
  Notify(PLAYER_NOTICE_PLAY_STATE);
}
