/*
 * Connects plug-in stream providers, session slots and stored network settings. Each provider
 * found in a plug-in goes into a list that owns it and into the file system, which only refers to
 * it, so taking one out always means leaving the file system before being deleted. OpenStream
 * matches the caller's handle against the slot owners and opens through that slot, or directly
 * through the file system when none matches. Proxy data travels between registry and database
 * through a memory stream.
 */
#include "playback/data/DataSystem.h"

#include <cstring>
#include <new>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/streams/PlugInStreamProvider.h"

TWL_IMPLEMENT_CLASS(CDataSystem, CTypedObject)

namespace {

constexpr const char* kTimeoutValue = "DefaultConnectionTimeout";
constexpr const char* kProxyDataValue = "ProxyData";
constexpr DWORD kRestoreFailedCategory = 0x400;

// The settings key, closed at the end of the scope.
class SettingsKeyHolder {
 public:
  SettingsKeyHolder() = default;
  // A copy would close the same key twice. Use one Open per holder, since a second would overwrite
  // the handle without closing the first.
  SettingsKeyHolder(const SettingsKeyHolder&) = delete;
  SettingsKeyHolder& operator=(const SettingsKeyHolder&) = delete;
  ~SettingsKeyHolder() {
    if (m_Key) RegCloseKey(m_Key);
  }
  bool Open(REGSAM access) { return OpenSettingsKey(access, &m_Key); }
  HKEY Get() const { return m_Key; }

 private:
  HKEY m_Key = nullptr;
};

void LogHeader(const char* key, const char* text) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(key, text).c_str());
}

// Lets the file system forget the provider without deleting it.
void RemoveFromFileSystem(CFileSystem& fileSystem, CPlugInStreamProviderBase* provider) {
  for (INT index = 0; index < fileSystem.GetProviderCount(); ++index) {
    if (fileSystem.GetProvider(index) != provider) continue;
    fileSystem.RemoveProvider(index, false);
    // Stops at once, because the removal has changed the positions the loop counts by.
    return;
  }
}

}  // namespace

CDataSystem::CDataSystem(CFileSystem& files) : m_Files(files) {}

CDataSystem::~CDataSystem() {
  // After Exit the list is empty and this does nothing. Providers still loaded are deleted here
  // without a call to their own Exit.
  for (CPlugInStreamProviderBase* provider : m_Providers) {
    RemoveFromFileSystem(m_Files, provider);
    delete provider;
  }
}

void CDataSystem::LoadOptions() {
  // The default stands unless both the key and the value can be read. The registry is read before
  // the lock is taken, so threads asking for the time-out do not wait for it.
  DWORD timeout = kDefaultConnectionTimeout;
  SettingsKeyHolder key;
  DWORD stored = 0;
  if (key.Open(KEY_QUERY_VALUE) && GetRegistryDWord(key.Get(), kTimeoutValue, &stored)) timeout = stored;
  CriticalSectionLock lock(m_TimeoutLock);
  m_DefaultConnectionTimeout = timeout;
}

void CDataSystem::Init(CPlugInManager& plugIns) {
  // Makes a repeated Init start from an empty list instead of adding the same providers twice.
  Exit();
  LogHeader("CDataSystem.InitializingStreamProviderHeader", "-------- initializing stream provider --------");
  for (INT index = 0; index < plugIns.GetCount(); ++index) InitStreamProviders(plugIns, index);
}

void CDataSystem::InitNewStreamProviders(CPlugInManager& plugIns, INT firstPlugIn) {
  LogHeader("CDataSystem.InitializingNewStreamProviderHeader", "-------- initializing new stream provider --------");
  // A negative start counts as 0, and one at or past the count loads nothing: with five plug-ins
  // and a start of 3, plug-ins 3 and 4 are loaded. Plug-ins already loaded are not skipped, so the
  // caller must pass the first new one.
  for (INT index = firstPlugIn < 0 ? 0 : firstPlugIn; index < plugIns.GetCount(); ++index)
    InitStreamProviders(plugIns, index);
}

void CDataSystem::InitStreamProviders(CPlugInManager& plugIns, INT plugIn) {
  CPlugIn* loaded = plugIns.GetPlugIn(plugIn);
  if (!loaded) return;
  DiscoverObjects<CPlugInStreamProvider, CPlugInStreamProvider2>(
      *loaded, PLUGINOBJ_STREAMPROVIDER, [this](CPlugInStreamProviderBase* provider) { AddStreamProvider(provider); });
}

void CDataSystem::AddStreamProvider(CPlugInStreamProviderBase* provider) {
  if (!provider) return;
  m_Providers.push_back(provider);
  m_Files.AddProvider(provider);
}

void CDataSystem::Exit() {
  // The slots open through the file system, so their streams may come from a provider; they are
  // closed while all providers still exist.
  for (CMultiSessionStreamController& slot : m_Slots) slot.Close(false);
  for (CPlugInStreamProviderBase* provider : m_Providers) {
    RemoveFromFileSystem(m_Files, provider);
    provider->Exit();
  }
  // A second loop, so that every provider has left the file system and run its Exit before the
  // first one is deleted.
  for (CPlugInStreamProviderBase* provider : m_Providers) delete provider;
  m_Providers.clear();
}

bool CDataSystem::RestoreStreamProviderSurfaces() {
  LogHeader("CDataSystem.RestoreStreamProviderSurfacesHeader", "**** restoring stream provider surfaces ****");
  bool restored = true;
  for (CPlugInStreamProviderBase* provider : m_Providers) {
    // A failure does not end the loop; the remaining providers still get their turn.
    if (provider->RestoreSurfaces()) continue;
    LogThreadError(kRestoreFailedCategory, provider->GetName());
    restored = false;
  }
  return restored;
}

CMultiSessionStreamController* CDataSystem::Slot(DWORD slot) {
  return slot < kDataSessionSlotCount ? &m_Slots[slot] : nullptr;
}

void CDataSystem::SetSessionUrl(DWORD slot, const char* url) {
  if (CMultiSessionStreamController* controller = Slot(slot)) controller->SetUrl(url);
}

void CDataSystem::CloseSession(DWORD slot, bool hard) {
  if (CMultiSessionStreamController* controller = Slot(slot)) controller->Close(hard);
}

bool CDataSystem::IsSessionOn(DWORD slot, const char* url) {
  CMultiSessionStreamController* controller = Slot(slot);
  return controller && controller->IsOn(url);
}

void CDataSystem::AbortSession(DWORD slot) {
  if (CMultiSessionStreamController* controller = Slot(slot)) controller->Abort();
}

void CDataSystem::DetachSession(DWORD slot) {
  if (CMultiSessionStreamController* controller = Slot(slot)) controller->Detach();
}

ULONGLONG CDataSystem::GetSessionProgress(DWORD slot) {
  CMultiSessionStreamController* controller = Slot(slot);
  return controller ? controller->GetProgress() : CMultiSessionStreamController::kNoSession;
}

void CDataSystem::SetSessionOwner(DWORD slot, PLUGIN_HANDLE owner) {
  if (slot >= kDataSessionSlotCount) return;
  CriticalSectionLock lock(m_OwnerLock);
  m_Owners[slot] = owner;
}

CStream* CDataSystem::OpenStream(const char* url, DWORD flags, DWORD forbidden, PLUGIN_HANDLE caller) {
  CMultiSessionStreamController* owned = nullptr;
  // A null caller must skip the search, because an unowned slot also holds null and would match.
  // The lock covers only the search, so a slow open does not block SetSessionOwner.
  if (caller) {
    CriticalSectionLock lock(m_OwnerLock);
    for (DWORD slot = 0; slot < kDataSessionSlotCount && !owned; ++slot)
      if (m_Owners[slot] == caller) owned = &m_Slots[slot];
  }
  if (!url) ThrowError<CStreamError>(CStreamError::kInvalidParam);
  return owned ? owned->Open(url, flags, forbidden) : m_Files.Open(url, flags, forbidden);
}

void CDataSystem::ReleaseSessionsOnUrl(const char* url) {
  // Held while the slots close, so an OpenStream with a caller handle waits at its owner search
  // until this is done.
  CriticalSectionLock lock(m_OwnerLock);
  for (CMultiSessionStreamController& slot : m_Slots)
    if (slot.IsOn(url)) slot.Close(true);
}

void CDataSystem::InitProxyDataBase(const ProxyTypeRegistrar& others) {
  // LoadProxyData takes no lock itself and relies on this one. It is released on leaving the
  // scope, also when an error is thrown.
  CriticalSectionLock lock(m_ProxyDataBase.GetLock());
  m_ProxyDataBase.Clear();
  for (CPlugInStreamProviderBase* provider : m_Providers) provider->RegisterProxyTypes(m_ProxyDataBase);
  if (others) others(m_ProxyDataBase);
  LoadProxyData();
}

void CDataSystem::LoadProxyData() {
  SettingsKeyHolder key;
  if (!key.Open(KEY_QUERY_VALUE)) {
    // Nothing was ever stored for this user.
    if (GetThreadErrorState()->code == ERROR_FILE_NOT_FOUND) return;
    RaiseThreadError();
  }
  std::vector<BYTE> bytes;
  bool found = false;
  // A false result is a registry failure and is raised; a value that is merely missing comes back
  // as true with found unset and leaves the registrations alone.
  if (!GetRegistryBinaryAlloc(key.Get(), kProxyDataValue, bytes, found)) RaiseThreadError();
  if (!found) return;
  // The nothrow form lets a failed allocation be reported as the program's own memory error
  // instead of std::bad_alloc. A stored value of zero bytes needs no block, and Load then runs on
  // an empty stream.
  BYTE* block = bytes.empty() ? nullptr : new (std::nothrow) BYTE[bytes.size()];
  if (!bytes.empty() && !block) ThrowMemoryError();
  if (block) std::memcpy(block, bytes.data(), bytes.size());
  CMemoryStream stream;
  stream.Open(block, static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek, 0, false);
  m_ProxyDataBase.Load(stream);
}

void CDataSystem::SaveProxyData() {
  CMemoryStream stream;
  stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 65536, false);
  // The database is written to memory before the key is opened, so an error thrown while saving
  // leaves the stored value untouched.
  m_ProxyDataBase.Save(stream);
  SettingsKeyHolder key;
  if (!key.Open(KEY_SET_VALUE)) RaiseThreadError();
  const auto size = static_cast<DWORD>(stream.GetLength(true, nullptr));
  if (!SetRegistryBinary(key.Get(), kProxyDataValue, stream.GetBuffer(), size)) RaiseThreadError();
}

DWORD CDataSystem::GetDefaultConnectionTimeout() {
  CriticalSectionLock lock(m_TimeoutLock);
  return m_DefaultConnectionTimeout;
}

bool CDataSystem::SetDefaultConnectionTimeout(DWORD milliseconds) {
  {
    // The inner scope ends the lock before the registry is written, so readers see the new value
    // without waiting for the write.
    CriticalSectionLock lock(m_TimeoutLock);
    m_DefaultConnectionTimeout = milliseconds;
  }
  SettingsKeyHolder key;
  return key.Open(KEY_SET_VALUE) && SetRegistryDWord(key.Get(), kTimeoutValue, milliseconds);
}

