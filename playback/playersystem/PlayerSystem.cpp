#include "playback/playersystem/PlayerSystem.h"

#include <strings.h>

#include <algorithm>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/QueuedMessages.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"
#include "pluginhost/loading/PlugInManager.h"

TWL_IMPLEMENT_CLASS(CPlayerSystem, CTypedObject)

namespace {

// The systems' stand-ins while none is installed: each does nothing.
CPlayerSessions g_NoSessions;
CPlayerVisualizers g_NoVisualizers;
CPlayerViewer g_NoViewer;
CPlayerMixer g_NoMixer;
CPlayerFileIdentifier g_NoIdentifier;
CPlayerFolderEnumeration g_NoFolderEnumeration;
CPlayerDiscovery g_NoDiscovery;
CPlayListObserver g_NoObserver;

// Used for each connected system, so the member pointers are never null and can be used without a
// test.
template <class T>
T* OrAbsent(T* given, T& absent) {
  return given ? given : &absent;
}

}  // namespace

CPlayerSystem::CPlayerSystem(CFileSystem& fileSystem, CFileInfoDataBase& files, CFolderInfoDataBase& folders,
                             CPlayerVisualizers* visualizers)
    : m_FileSystem(fileSystem),
      m_Files(files),
      m_Folders(folders),
      m_Random(timeGetTime()),
      m_Sessions(&g_NoSessions),
      m_Visualizers(OrAbsent(visualizers, g_NoVisualizers)),
      m_Viewer(&g_NoViewer),
      m_Mixer(&g_NoMixer),
      m_Identifier(&g_NoIdentifier),
      m_FolderEnumeration(&g_NoFolderEnumeration),
      m_Discovery(&g_NoDiscovery),
      m_Observer(&g_NoObserver) {}

// The window goes first, so that no queued report is handled once the players are gone. After Exit
// the player list is empty and the loop does nothing.
CPlayerSystem::~CPlayerSystem() {
  DestroyMessageWindow();
  for (auto player = m_Players.rbegin(); player != m_Players.rend(); ++player) delete *player;
}

void CPlayerSystem::SetSessions(CPlayerSessions* sessions) { m_Sessions = OrAbsent(sessions, g_NoSessions); }
void CPlayerSystem::SetVisualizers(CPlayerVisualizers* visualizers) {
  m_Visualizers = OrAbsent(visualizers, g_NoVisualizers);
}
void CPlayerSystem::Connect(const PlayerSystemPeers& peers) {
  m_Viewer = OrAbsent(peers.viewer, g_NoViewer);
  m_Identifier = OrAbsent(peers.identifier, g_NoIdentifier);
  m_FolderEnumeration = OrAbsent(peers.folderEnumeration, g_NoFolderEnumeration);
}
void CPlayerSystem::SetMixer(CPlayerMixer* mixer) { m_Mixer = OrAbsent(mixer, g_NoMixer); }
void CPlayerSystem::SetDiscovery(CPlayerDiscovery* discovery) { m_Discovery = OrAbsent(discovery, g_NoDiscovery); }
void CPlayerSystem::SetPlayListObserver(CPlayListObserver* observer) {
  m_Observer = OrAbsent(observer, g_NoObserver);
}
void CPlayerSystem::SetUserInterfaceWindow(HWND window) { m_UserInterfaceWindow = window; }

// The send returns only after the window has handled the message. Callers should hold no lock that
// the handler or another thread it waits for may need; SetVolume, for example, leaves its lock
// scopes first.
void CPlayerSystem::Notify(UINT message) {
  if (m_UserInterfaceWindow) SendMessageA(m_UserInterfaceWindow, message, 0, 0);
}

void CPlayerSystem::PostNotice(UINT message) {
  if (m_UserInterfaceWindow) PostMessageA(m_UserInterfaceWindow, message, 0, 0);
}

// --- Lifecycle

void CPlayerSystem::Init(CPlugInManager* plugIns) {
  // Comes first, so a failure throws before the mixer, the window or a player has been set up.
  if (!m_Visualizers->InitSampler())
    ThrowError<CError>(LocalText("CPlayerSystem.DataSamplerError.Caption", "Error"), GetThreadErrorText());
  m_Mixer->Init();
  // The window exists before the players are loaded, so their reports have somewhere to go.
  m_MessageWindow.Create(&CPlayerSystem::OnMessage, this);
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CPlayerSystem.InitPlayersHeader", "-------- initializing players --------").c_str());
  if (plugIns)
    for (INT index = 0; index < plugIns->GetCount(); ++index) InitPlayers(*plugIns, index);
  if (m_LoadLastPlayList) LoadLastPlayList();
  // Set last: if an earlier step throws, Exit does not save over the stored last playlist.
  m_Initialized = true;
}

void CPlayerSystem::InitNewPlayers(CPlugInManager& plugIns, INT first) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CPlayerSystem.InitNewPlayersHeader", "-------- initializing new player(s) --------").c_str());
  // A negative start counts as 0, and one past the last plug-in loads nothing.
  for (INT index = std::max(first, 0); index < plugIns.GetCount(); ++index) InitPlayers(plugIns, index);
}

void CPlayerSystem::InitPlayers(CPlugInManager& plugIns, INT index) {
  CPlugIn* plugIn = plugIns.GetPlugIn(index);
  if (!plugIn) return;
  std::vector<CPlayer*> found;
  m_Discovery->DiscoverPlayers(*plugIn, found);
  for (CPlayer* player : found) AddPlayer(player);
}

// Playback stops while the players still exist. The lists of players and of playback state are
// then cleared under their own locks, one after the other, so neither lock is held while waiting
// for the other.
void CPlayerSystem::Exit() {
  Stop(true);
  {
    CriticalSectionLock lock(m_PlayersLock);
    for (auto player = m_Players.rbegin(); player != m_Players.rend(); ++player) delete *player;
    m_Players.clear();
  }
  {
    CriticalSectionLock lock(m_PlaybackLock);
    // The candidates and the current player are plain pointers to the players just deleted, so
    // they must be cleared too.
    m_Candidates.clear();
    m_Answers.clear();
    m_CurrentPlayer = nullptr;
  }
  if (m_Initialized) SaveLastPlayList();
  m_Initialized = false;
  DestroyMessageWindow();
  m_Mixer->Clear();
  m_Visualizers->ShutdownSampler();
}

void CPlayerSystem::RegisterProxyTypes(CProxyDataBase& proxies) {
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players) player->RegisterProxyTypes(proxies);
}

void CPlayerSystem::CollectFileExtensions(CFileExtensionEnum& list) {
  {
    // The lock covers only the walk over the players; the two playlist types do not depend on it.
    CriticalSectionLock lock(m_PlayersLock);
    for (CPlayer* player : m_Players) player->RegisterFileTypes(list);
  }
  list.Add("m3u", LocalText("CPlayerSystem.M3UPlayListName", "MP3 PlayList").c_str(), 4);
  list.Add("pls", LocalText("CPlayerSystem.PLSPlayListName", "PlayList").c_str(), 4);
}

void CPlayerSystem::AddPlayer(CPlayer* player) {
  if (!player) return;
  CriticalSectionLock lock(m_PlayersLock);
  m_Players.push_back(player);
}

INT CPlayerSystem::GetPlayerCount() {
  CriticalSectionLock lock(m_PlayersLock);
  return static_cast<INT>(m_Players.size());
}

CPlayer* CPlayerSystem::GetPlayer(INT index) {
  CriticalSectionLock lock(m_PlayersLock);
  return index >= 0 && index < static_cast<INT>(m_Players.size()) ? m_Players[static_cast<size_t>(index)] : nullptr;
}

// End reports still queued or held carry records that only their handler
// frees.
void CPlayerSystem::DestroyMessageWindow() {
  // The held reports are swapped out under their lock and dropped after it is released, so
  // EndReportHandled takes the playback lock without this one held.
  std::deque<std::pair<WPARAM, RefusalRecord*>> held;
  {
    CriticalSectionLock lock(m_HeldEndReportsLock);
    held.swap(m_HeldEndReports);
    m_HoldingEndReports = false;
  }
  for (const auto& [wParam, record] : held) {
    delete record;
    EndReportHandled();
  }
  if (HWND window = m_MessageWindow.GetWindowHandle()) {
    // Queued reports are taken out before Destroy, because Windows discards a window's messages
    // along with it and the record pointers would be lost. Each one also gives back its pending
    // count.
    TakeQueuedMessages(window, kPlaybackFinishedMessage, kPlaybackFinishedMessage, [this](const MSG& report) {
      delete reinterpret_cast<RefusalRecord*>(report.lParam);
      EndReportHandled();
    });
  }
  m_MessageWindow.Destroy();
}

// --- State

bool CPlayerSystem::IsPlaying() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_Playing;
}

bool CPlayerSystem::IsPlayingOrMovingOn() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_Playing || m_PendingEndReports > 0;
}

void CPlayerSystem::EndReportHandled() {
  CriticalSectionLock lock(m_PlaybackLock);
  // The test keeps the count from going negative, which could hide a later report from
  // IsPlayingOrMovingOn.
  if (m_PendingEndReports > 0) --m_PendingEndReports;
}

bool CPlayerSystem::IsPaused() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_Paused;
}

DWORD CPlayerSystem::GetPlayCounter() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_PlayCounter;
}

INT CPlayerSystem::GetFailedFiles() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_FailedFiles;
}

// The entry is looked up by file number in the tree at each call, so no pointer is kept across
// edits. A number below 0, an unknown one or a folder gives null, and the folder test makes the
// cast below valid.
CPlayListFileEntry* CPlayerSystem::GetCurrentEntry() {
  if (m_CurrentEntry < 0) return nullptr;
  CPlayListEntry* entry = m_PlayList.FindEntry(CPlayListEntryHolder::COLUMN_FILE_NUMBER, m_CurrentEntry);
  if (!entry || entry->IsFolder()) return nullptr;
  return static_cast<CPlayListFileEntry*>(entry);
}

FileInfoRecord* CPlayerSystem::GetCurrentFileObject() {
  CPlayListFileEntry* entry = GetCurrentEntry();
  return entry ? entry->GetFileInfo() : nullptr;
}

CPlayer* CPlayerSystem::GetCurrentPlayer() {
  CriticalSectionLock lock(m_PlaybackLock);
  return m_CurrentPlayer;
}

PLUGIN_HANDLE CPlayerSystem::GetCurrentPlayerHandle() {
  CriticalSectionLock lock(m_CurrentPlayerLock);
  return m_CurrentPlayerHandle;
}

bool CPlayerSystem::IsCurrentPlayer(PLUGIN_HANDLE handle) {
  CriticalSectionLock lock(m_CurrentPlayerLock);
  // Without the first test, a null handle would count as current whenever no player is.
  return handle && handle == m_CurrentPlayerHandle;
}

CPlayer* CPlayerSystem::FindPlayerByHandle(PLUGIN_HANDLE handle) {
  if (!handle) return nullptr;
  // The lock protects only the search. The pointer returned stays usable until Exit or the
  // destructor deletes the players.
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players)
    if (player->GetHandle() == handle) return player;
  return nullptr;
}

CPlayer* CPlayerSystem::FindPlayerByKey(const char* key) {
  if (!key) return nullptr;
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players)
    if (strcasecmp(player->GetKey(), key) == 0) return player;
  return nullptr;
}

// --- Volume

int CPlayerSystem::GetVolume() {
  CriticalSectionLock lock(m_VolumeLock);
  return m_MasterVolume;
}

int CPlayerSystem::GetEffectiveVolume() {
  CriticalSectionLock lock(m_VolumeLock);
  return m_EffectiveVolume;
}

void CPlayerSystem::UpdateEffectiveVolume() {
  CPlayListFileEntry* entry = GetCurrentEntry();
  CriticalSectionLock lock(m_VolumeLock);
  // Multiplying before dividing keeps the precision of the integers: master 256 at 50 percent
  // gives 128, whereas 50 / 100 alone would be 0. Fractions are cut off, so 256 at 33 percent
  // gives 84.
  m_EffectiveVolume = entry ? m_MasterVolume * entry->GetVolume() / 100 : m_MasterVolume;
}

// Players get the level as a table index of the sound output, so a value
// outside 0..256 never reaches them.
void CPlayerSystem::SetVolume(int volume) {
  {
    CriticalSectionLock lock(m_VolumeLock);
    // Out-of-range requests are pulled to the nearest end: 300 becomes 256 and -5 becomes 0.
    m_MasterVolume = std::clamp(volume, 0, kFullVolume);
  }
  UpdateEffectiveVolume();
  {
    CriticalSectionLock lock(m_PlaybackLock);
    // The playback lock is held across the test and the call, so m_CurrentPlayer can't be cleared
    // in between. When nothing plays, only the stored level changes.
    if (m_Playing && m_CurrentPlayer) m_CurrentPlayer->SetVolume(GetEffectiveVolume());
  }
  Notify(PLAYER_NOTICE_VOLUME);
}

// A step past the end stops there: 250 plus 20 gives 256.
void CPlayerSystem::ChangeVolume(int delta) { SetVolume(std::clamp(GetVolume() + delta, 0, kFullVolume)); }

// --- Around the display

bool CPlayerSystem::RestorePlayerSurfaces() {
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CPlayerSystem.RestorePlayerSurfacesHeader", "**** restoring player surfaces ****").c_str());
  bool restored = true;
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players) {
    // A failure doesn't end the loop, so the remaining players still get their surfaces back; the
    // result is false if even one failed.
    if (player->RestoreSurfaces()) continue;
    LogThreadError(0x400, player->GetName());
    restored = false;
  }
  return restored;
}

void CPlayerSystem::BeginSkinChange() {
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players) player->BeginSkinChange();
}

void CPlayerSystem::EndSkinChange() {
  CriticalSectionLock lock(m_PlayersLock);
  for (CPlayer* player : m_Players) player->EndSkinChange();
}
