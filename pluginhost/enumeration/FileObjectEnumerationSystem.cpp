/*
 * Owns the providers that list folders and starts listings by handing them, with the icons and
 * info databases, to a new manager. A second path carries notices about files and folders: the
 * Post methods merge them into a list under m_NoticeLock and wake a window with one message, whose
 * handler takes the whole list, updates records and tells their listeners or the refresh target.
 * Init must come first, since without the databases no listing starts and without the window
 * notices are refused. Exit undoes Init, and Init itself begins with it.
 */
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"

#include <memory>

#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/playlist/PlayListFileObjectEnumeratorProvider.h"
#include "pluginhost/enumeration/FileObjectEnumerationManager.h"
#include "pluginhost/enumeration/PlugInFileObjectEnumeratorProvider.h"
#include "pluginhost/enumeration/shell/ShellFileObjectEnumeratorProvider.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/loading/PlugInManager.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFileObjectEnumerationSystem, CTypedObject)

namespace {

constexpr DWORD kSurfaceErrorCategory = 0x400;
constexpr WORD kFolderIconResource = 113;
constexpr WORD kOpenFolderIconResource = 114;

// An absent text and an empty one both count as 0 bytes, though only the empty one replaces a text
// that is already there.
size_t NoticeTextBytes(const std::optional<std::string>& text) { return text ? text->size() : 0; }

void LogHeader(const char* key, const char* defaultText) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(key, defaultText).c_str());
}

// Stores a given display text and icons that differ, under the database's
// lock, and tells the record's listeners.
template <class Notice>
void ApplyInfoUpdate(CFileObjectInfoDataBase& records, const Notice& update, bool folder) {
  // Held to the end of the function, so the record found stays protected while its fields change;
  // the listeners are therefore called with this lock held.
  CriticalSectionLock lock(records.GetLock());
  FileObjectInfoRecord* record = records.Find(update.url.c_str());
  // An update creates no record: a URL the database doesn't hold is passed over.
  if (!record) return;
  if (update.displayText && SetFileObjectString(record->displayText, update.displayText->c_str()))
    NotifyFileObjectListeners(record, FILEOBJECT_CHANGED_DISPLAYTEXT);
  // An index of -1 means the notice gave no icon, so the record keeps its own.
  if (update.iconIndex != -1 && record->iconIndex != update.iconIndex) {
    record->iconIndex = update.iconIndex;
    NotifyFileObjectListeners(record, FILEOBJECT_CHANGED_ICON);
  }
  // The folder flag guards the cast below: only records from the folder database may be treated as
  // FolderInfoRecord.
  if (!folder || update.openIconIndex == -1) return;
  auto* folderRecord = static_cast<FolderInfoRecord*>(record);
  if (folderRecord->openIconIndex == update.openIconIndex) return;
  folderRecord->openIconIndex = update.openIconIndex;
  NotifyFileObjectListeners(record, FILEOBJECT_CHANGED_OPENICON);
}

}  // namespace

void CFileObjectEnumerationSystem::Init(CPlugInManager* plugIns, InfoDataBases* infos, CHostEnvironment& environment,
                                        CFileSystem& fileSystem) {
  // Must precede the assignments below, because Exit resets m_Infos and m_Icons; it also drops the
  // providers of an earlier Init, which would otherwise be added twice.
  Exit();
  m_Infos = infos;
  // Created before any provider, because AddNotice refuses a notice while there is no window.
  m_Window.Create(&OnMessage, this);
  LogHeader("CFileObjectEnumerationSystem.InitializingProvidersHeader",
            "-------- initializing file object enumerator providers --------");
  m_Icons.closed = environment.GetProgramIconIndex(kFolderIconResource);
  m_Icons.open = environment.GetProgramIconIndex(kOpenFolderIconResource);
  // Keeps a pointer to the environment, which must therefore stay alive until Exit resets m_Icons.
  m_Icons.fileTypes = &environment;
  AddBuiltInProviders(environment, fileSystem);
  if (plugIns)
    for (INT index = 0; index < plugIns->GetCount(); ++index) InitPlugIn(*plugIns, index);
}

// The built-in providers, in the order they are asked, before every
// plug-in's.
void CFileObjectEnumerationSystem::AddBuiltInProviders(CHostEnvironment& environment, CFileSystem& fileSystem) {
  // Ownership passes to m_Providers in AddProvider, so these pointers are not deleted here.
  auto* shell = new CShellFileObjectEnumeratorProvider;
  shell->LoadIcons(environment);
  AddProvider(shell);
  auto* playLists = new CPlayListFileObjectEnumeratorProvider(fileSystem);
  playLists->LoadImages(environment);
  AddProvider(playLists);
}

// Plug-ins below `first` are taken as initialized already: with five plug-ins and `first` 3, only
// indexes 3 and 4 are asked. Too low a value would add providers a second time; a negative one
// counts as 0.
void CFileObjectEnumerationSystem::InitNewPlugIns(CPlugInManager& plugIns, INT first) {
  LogHeader("CFileObjectEnumerationSystem.InitializingNewProvidersHeader",
            "-------- initializing new file object enumerator provider(s) --------");
  for (INT index = first < 0 ? 0 : first; index < plugIns.GetCount(); ++index) InitPlugIn(plugIns, index);
}

void CFileObjectEnumerationSystem::InitPlugIn(CPlugInManager& plugIns, INT index) {
  CPlugIn* plugIn = plugIns.GetPlugIn(index);
  if (!plugIn) return;
  DiscoverObjects<CPlugInFileObjectEnumeratorProvider, CPlugInFileObjectEnumeratorProvider2>(
      *plugIn, PLUGINOBJ_FILEOBJECTENUMERATORPROVIDER,
      [this](CFileObjectEnumeratorProvider* provider) { AddProvider(provider); });
}

// The records outlive the system, and may outlive the plug-ins too: the
// control items their listings cached go while their providers are there.
void CFileObjectEnumerationSystem::Exit() {
  if (m_Infos) m_Infos->folders.ForgetCachedListings();
  m_Providers.clear();
  FreeQueuedNotices();
  m_Window.Destroy();
  m_Infos = nullptr;
  m_Icons = {};
}

void CFileObjectEnumerationSystem::AddProvider(CFileObjectEnumeratorProvider* provider) {
  m_Providers.emplace_back(provider);
}

CFileObjectEnumeratorProvider* CFileObjectEnumerationSystem::GetProvider(INT index) const {
  return index >= 0 && index < GetProviderCount() ? m_Providers[static_cast<size_t>(index)].get() : nullptr;
}

// Returns null before Init and after Exit. Otherwise the caller owns the manager; the unique_ptr
// only frees it should Start throw.
CFileObjectEnumerationManager* CFileObjectEnumerationSystem::StartEnumeration(const char* url, const char* pattern,
                                                                              DWORD flags, HWND owner) {
  if (!m_Infos) return nullptr;
  std::vector<CFileObjectEnumeratorProvider*> providers;
  providers.reserve(m_Providers.size());
  for (const auto& provider : m_Providers) providers.push_back(provider.get());
  auto manager = std::make_unique<CFileObjectEnumerationManager>();
  manager->Start(providers, url, pattern, flags, m_Infos->files, m_Infos->folders, owner, m_Icons);
  return manager.release();
}

bool CFileObjectEnumerationSystem::PostFolderRefresh(const char* url) {
  Notice notice;
  notice.url = url ? url : "";
  return AddNotice(std::move(notice));
}

// A null text and an icon of -1 mean "leave as it is", while an empty text is a real value that
// replaces the old one.
bool CFileObjectEnumerationSystem::PostFileInfoUpdate(const char* url, const char* displayText, INT iconIndex) {
  Notice notice;
  notice.kind = Notice::Kind::kFileInfo;
  notice.url = url ? url : "";
  if (displayText) notice.displayText = displayText;
  notice.iconIndex = iconIndex;
  return AddNotice(std::move(notice));
}

bool CFileObjectEnumerationSystem::PostFolderInfoUpdate(const char* url, const char* displayText, INT iconIndex,
                                                        INT openIconIndex) {
  Notice notice;
  notice.kind = Notice::Kind::kFolderInfo;
  notice.url = url ? url : "";
  if (displayText) notice.displayText = displayText;
  notice.iconIndex = iconIndex;
  notice.openIconIndex = openIconIndex;
  return AddNotice(std::move(notice));
}

// A provider that sends a notice per file it lists costs the window's
// queue one message, and a full queue loses none: the notices wait here,
// and the next one posts the wake again.
bool CFileObjectEnumerationSystem::AddNotice(Notice notice) {
  const HWND window = GetWindowHandle();
  if (!window) return false;
  {
    std::lock_guard lock(m_NoticeLock);
    // The kind is part of the key, so a refresh and an info update for the same URL wait as
    // separate notices; a kind of value 1 with URL "a" gives "1 a".
    std::string key = std::to_string(static_cast<int>(notice.kind)) + ' ' + notice.url;
    const auto place = m_NoticePlaces.find(key);
    // Points into m_Notices, so it is used only on the path that doesn't append, where the vector
    // can't reallocate.
    Notice* waiting = place == m_NoticePlaces.end() ? nullptr : &m_Notices[place->second];
    // The bytes the list grows by: a new notice's URL (kept twice, in the
    // notice and its key) and text, or the text that replaces one.
    const size_t grows = NoticeTextBytes(notice.displayText) + (waiting ? 0 : 2 * notice.url.size());
    // A new notice with a 20-byte URL and a 5-byte text grows the total by 45. Replacing a waiting
    // 10-byte text by one of 4 gives shrinks 10 and grows 4, so the total falls by 6. The old text
    // was counted when it came, so the subtraction can't go below zero.
    const size_t shrinks = waiting && notice.displayText ? NoticeTextBytes(waiting->displayText) : 0;
    // A provider that outruns the window is refused, as a full queue
    // refused it, rather than growing the list without end.
    if ((!waiting && m_Notices.size() >= kMaxWaitingNotices) ||
        m_NoticeBytes - shrinks + grows > kMaxWaitingNoticeBytes)
      return false;
    m_NoticeBytes = m_NoticeBytes - shrinks + grows;
    if (!waiting) {
      // The size before the append is the new notice's index. Indexes stay valid because the list
      // only grows until it is emptied together with this map.
      m_NoticePlaces.emplace(std::move(key), m_Notices.size());
      m_Notices.push_back(std::move(notice));
    } else {
      // What the later notice gives wins, as it would have handled later.
      if (notice.displayText) waiting->displayText = std::move(notice.displayText);
      // Fields merge one by one: a waiting text "A" with icon 3, followed by a notice with icon 5
      // and no text, leaves "A" with icon 5.
      if (notice.iconIndex != -1) waiting->iconIndex = notice.iconIndex;
      if (notice.openIconIndex != -1) waiting->openIconIndex = notice.openIconIndex;
    }
    // A wake is already on its way and its handler takes the whole list, this notice included.
    if (m_WakeWaits) return true;
    m_WakeWaits = true;
  }
  if (PostMessageA(window, kNoticesMessage, 0, 0)) return true;
  // The notice stays in the list, hence the true result. Clearing m_WakeWaits lets the next notice
  // post again, and m_WakeFailed lets HandleStrandedNotices deliver without any message.
  std::lock_guard lock(m_NoticeLock);
  m_WakeWaits = false;
  m_WakeFailed.store(true, std::memory_order_release);
  return true;
}

void CFileObjectEnumerationSystem::OnMessage(void* context, UINT message, WPARAM, LPARAM) {
  if (message == kNoticesMessage) static_cast<CFileObjectEnumerationSystem*>(context)->HandleNotices();
}

// Does nothing unless a wake could not be posted, and finds that out without taking the lock.
void CFileObjectEnumerationSystem::HandleStrandedNotices() {
  if (m_WakeFailed.load(std::memory_order_acquire)) HandleNotices();
}

void CFileObjectEnumerationSystem::HandleNotices() {
  std::vector<Notice> notices;
  {
    std::lock_guard lock(m_NoticeLock);
    // List, map, byte count and flags are reset under one lock, so a notice added afterwards
    // starts a new list and posts its own wake. The handling below runs without the lock, so code
    // it calls may post notices again. A wake that finds the list empty does nothing.
    notices.swap(m_Notices);
    m_NoticePlaces.clear();
    m_NoticeBytes = 0;
    m_WakeWaits = false;
    m_WakeFailed.store(false, std::memory_order_release);
  }
  // Notices run in the order their keys first arrived: refresh A, file update B, refresh A again
  // gives A once, then B.
  for (const Notice& notice : notices) {
    switch (notice.kind) {
      case Notice::Kind::kFolderRefresh: OnFolderRefresh(notice.url.c_str()); break;
      case Notice::Kind::kFileInfo:
        if (m_Infos) ApplyInfoUpdate(m_Infos->files, notice, false);
        break;
      case Notice::Kind::kFolderInfo:
        if (m_Infos) ApplyInfoUpdate(m_Infos->folders, notice, true);
        break;
    }
  }
}

// The folder's cached listing is forgotten, so that the browser lists it
// anew.
void CFileObjectEnumerationSystem::OnFolderRefresh(const char* url) {
  if (m_Infos) {
    CFolderInfoDataBase& folders = m_Infos->folders;
    CriticalSectionLock lock(folders.GetLock());
    if (FolderInfoRecord* record = folders.Find(url)) record->ClearCache();
  }
  // Called after the folder lock is released, and also for a folder that has no record.
  if (m_RefreshTarget) m_RefreshTarget->RefreshFolder(url);
}

void CFileObjectEnumerationSystem::FreeQueuedNotices() {
  std::lock_guard lock(m_NoticeLock);
  m_Notices.clear();
  m_NoticePlaces.clear();
  m_NoticeBytes = 0;
  // Without this reset, a notice added after another Init would count on a wake that never comes.
  m_WakeWaits = false;
  m_WakeFailed.store(false, std::memory_order_release);
}

void CFileObjectEnumerationSystem::PassFilesToProviders(CFileObjectMenu& menu, INT fileCount, const char* const* files,
                                                        INT folderCount, const char* const* folders) {
  for (const auto& provider : m_Providers) provider->AddMenuItems(menu, fileCount, files, folderCount, folders);
}

void CFileObjectEnumerationSystem::RegisterProxyTypes(CProxyDataBase& proxies) {
  for (const auto& provider : m_Providers) provider->RegisterProxyTypes(proxies);
}

// A failure doesn't stop the loop: the remaining providers still restore theirs, each failing one
// is logged by name, and the result is false if one or more failed. With no providers it is true.
bool CFileObjectEnumerationSystem::RestoreSurfaces() {
  LogHeader("CFileObjectEnumerationSystem.RestoreProviderSurfacesHeader",
            "**** restoring file object enumerator provider surfaces ****");
  bool restored = true;
  for (const auto& provider : m_Providers) {
    if (provider->RestoreSurfaces()) continue;
    LogFormat(kSurfaceErrorCategory, "%s\n", provider->GetName());
    restored = false;
  }
  return restored;
}

void CFileObjectEnumerationSystem::BeginSkinChange() {
  for (const auto& provider : m_Providers) provider->BeginSkinChange();
}

void CFileObjectEnumerationSystem::EndSkinChange() {
  for (const auto& provider : m_Providers) provider->EndSkinChange();
}
