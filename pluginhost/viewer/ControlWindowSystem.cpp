// The viewer window system's settings, its start and end, and its
// providers.
#include "pluginhost/viewer/ControlWindowSystem.h"

#include <strings.h>

#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/PlugInControlWindowProvider.h"

// Moves the viewer settings between the registry and the members, collects the providers of the
// plug-ins and keeps one of them current. LoadSettings has to run before Init, because
// ChooseProvider at the end of Init looks for the provider key and the mode that it read. Exit
// goes the other way: users off, window closed, provider unprepared, settings saved, providers
// deleted. The settings, the mode and the current provider are shared under the state lock; they
// are copied in or out under it, and registry and controller calls are made after it is released.
TWL_IMPLEMENT_CREATABLE_CLASS(CControlWindowSystem, CTypedObject)

namespace {

constexpr DWORD kErrorCategory = 0x100;

constexpr const char* kPlayerDisplayModeValue = "PlayerDisplayMode";
constexpr const char* kVisualizerDisplayModeValue = "VisualizerDisplayMode";
constexpr const char* kPlayerModeOverrideValue = "PlayerModeOverride";
constexpr const char* kMiniPlayerModeOverrideValue = "MiniPlayerModeOverride";
constexpr const char* kControlWindowModeValue = "ControlWindowMode";
constexpr const char* kMiniControlWindowModeValue = "MiniControlWindowMode";
constexpr const char* kProviderValue = "CurrentControlWindowProvider";

// Stands in while no manager is lent, so m_FullScreen is never null and Init and Exit call it
// unchecked.
CFullScreen g_NoFullScreen;

// A stored DWORD, or `fallback` when the value is missing or not a DWORD.
DWORD ReadDWord(HKEY key, const char* name, DWORD fallback) {
  DWORD value = 0;
  return GetRegistryDWord(key, name, &value) ? value : fallback;
}

int ReadMode(HKEY key, const char* name, int fallback) {
  // The comparison is unsigned, so 2, 7 and 0xFFFFFFFF all read as kModeVisualizers, and a stored
  // suspended mode cannot come back. The fallback passes the same test: 0 stays 0 and 2 stays 2.
  const DWORD value = ReadDWord(key, name, static_cast<DWORD>(fallback));
  return value <= 1 ? static_cast<int>(value) : CControlWindowSystem::kModeVisualizers;
}

// A mode as it may be stored: never the suspended one.
DWORD StorableMode(int mode) { return mode == 0 || mode == 1 ? static_cast<DWORD>(mode) : 2; }

void LogHeader(const char* key, const char* text) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(key, text).c_str());
}

}  // namespace

// The controller receives this object while members declared after it, the locks among them, are
// not yet constructed, so its constructor must not call back.
CControlWindowSystem::CControlWindowSystem(CVisualizerSystem* visualizers, CPlayerSystem* players)
    : m_Controller(*this), m_FullScreen(&g_NoFullScreen), m_Visualizers(visualizers), m_Players(players) {}

CControlWindowSystem::~CControlWindowSystem() {
  // After Exit this finds the provider list already empty; without Exit it frees the objects but
  // saves no settings.
  FreeQueuedRequests();
  ReleaseBackgroundSurface();
  DeleteProviders();
}

void CControlWindowSystem::SetFullScreenManager(CFullScreen* manager) {
  m_FullScreen = manager ? manager : &g_NoFullScreen;
  // The manager may come with a leave of its own pending.
  m_FullScreenLeaveOwed.store(true, std::memory_order_relaxed);
}

// --- Settings

void CControlWindowSystem::LoadSettings() {
  // These defaults stand when the settings key cannot be opened: visualizers for a normal window,
  // off for a mini one.
  int playerDisplayMode = 0;
  int visualizerDisplayMode = 0;
  bool normalOverride = true;
  bool miniOverride = true;
  int normalMode = kModeVisualizers;
  int miniMode = kModeOff;
  CStr providerKey;
  HKEY settings = nullptr;
  if (OpenSettingsKey(KEY_QUERY_VALUE, &settings)) {
    // Only exactly 1 means full screen; a stored 5 reads as windowed.
    playerDisplayMode = ReadDWord(settings, kPlayerDisplayModeValue, 0) == 1 ? 1 : 0;
    visualizerDisplayMode = ReadDWord(settings, kVisualizerDisplayModeValue, 0) == 1 ? 1 : 0;
    normalOverride = ReadDWord(settings, kPlayerModeOverrideValue, 1) != 0;
    miniOverride = ReadDWord(settings, kMiniPlayerModeOverrideValue, 1) != 0;
    normalMode = ReadMode(settings, kControlWindowModeValue, kModeVisualizers);
    miniMode = ReadMode(settings, kMiniControlWindowModeValue, kModeOff);
    GetRegistryString(settings, kProviderValue, providerKey);
    RegCloseKey(settings);
  }
  int kind = 0;
  {
    // The host is asked before the state lock is taken, which keeps the order of display lock
    // first and calls no host under the state lock.
    DisplayLockScope display;
    kind = GetHost().GetMainWindowKind();
  }
  int mode = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    m_PlayerDisplayMode = playerDisplayMode;
    m_VisualizerDisplayMode = visualizerDisplayMode;
    m_NormalOverride = normalOverride;
    m_MiniOverride = miniOverride;
    m_NormalMode = normalMode;
    m_MiniMode = miniMode;
    m_ProviderKey = providerKey;
    m_MainWindowKind = kind;
    // Both sets are kept, but one becomes live: with normal mode 1, mini mode 0 and kind 2, m_Mode
    // is 0 while m_NormalMode stays 1.
    m_Mode = mode = IsMiniKind(kind) ? miniMode : normalMode;
    m_PlayerOverride = IsMiniKind(kind) ? miniOverride : normalOverride;
    m_SettingsLoaded = true;
  }
  m_Controller.SetKind(KindOfMode(mode));
}

void CControlWindowSystem::SaveSettings() {
  {
    CriticalSectionLock lock(m_StateLock);
    // Without this check, an Exit that had no LoadSettings before it would overwrite the stored
    // values with the defaults.
    if (!m_SettingsLoaded) return;
  }
  // Must come before the copy below, which reads the per-kind fields and not m_Mode.
  StoreModesOfCurrentKind();
  HKEY settings = nullptr;
  if (!OpenSettingsKey(KEY_SET_VALUE, &settings)) return;
  DWORD values[6] = {};
  {
    CriticalSectionLock lock(m_StateLock);
    values[0] = m_PlayerDisplayMode == 1 ? 1 : 0;
    values[1] = m_VisualizerDisplayMode == 1 ? 1 : 0;
    values[2] = m_NormalOverride ? 1 : 0;
    values[3] = m_MiniOverride ? 1 : 0;
    values[4] = StorableMode(m_NormalMode);
    values[5] = StorableMode(m_MiniMode);
  }
  // The order must match the indexes above: values[4] is the normal mode and goes with
  // kControlWindowModeValue.
  const char* const names[6] = {kPlayerDisplayModeValue,  kVisualizerDisplayModeValue,  kPlayerModeOverrideValue,
                                kMiniPlayerModeOverrideValue, kControlWindowModeValue, kMiniControlWindowModeValue};
  for (int index = 0; index < 6; ++index) SetRegistryDWord(settings, names[index], values[index]);
  RegCloseKey(settings);
}

// --- Life cycle

void CControlWindowSystem::Init(CPlugInManager* plugIns) {
  m_Controller.Init();
  m_MessageWindow.Create(&CControlWindowSystem::OnMessage, this);
  LogHeader("CControlWindowSystem.InitFullscreenHeader", "-------- initializing full-screen support --------");
  m_FullScreen->Init();
  LogHeader("CControlWindowSystem.InitViewerProviderHeader", "-------- initializing viewer window provider --------");
  // Without a manager, ChooseProvider still considers providers handed to AddProvider earlier.
  if (plugIns) {
    for (INT index = 0; index < plugIns->GetCount(); ++index) {
      if (CPlugIn* plugIn = plugIns->GetPlugIn(index)) InitProvidersOf(*plugIn);
    }
  }
  ChooseProvider();
}

// The provider whose key was stored, else the first; the choice is written
// back when it differs from what was stored.
void CControlWindowSystem::ChooseProvider() {
  CStr storedKey;
  {
    CriticalSectionLock lock(m_StateLock);
    storedKey = m_ProviderKey;
  }
  INT chosen = -1;
  for (size_t index = 0; index < m_Providers.size(); ++index) {
    // Case is ignored, and the first of several equal keys wins.
    if (strcasecmp(m_Providers[index]->GetKey(), storedKey.c_str()) == 0) {
      chosen = static_cast<INT>(index);
      break;
    }
  }
  // If the stored key matches the second provider, chosen is 1 and nothing is written. Without a
  // match, chosen becomes 0 and the first provider's key is written; with no providers it stays -1
  // and an empty key is written.
  bool save = chosen < 0;
  if (chosen < 0 && !storedKey.IsEmpty()) {
    const CStr text = LocalText("CControlWindowSystem.CurrProviderNotFound",
                                "Unable to find selected viewer window provider '%NAME%'.");
    LogFormat(LOG_CATEGORY_INFO, "%s\n", ReplacePlaceholder(text, {"%NAME%", storedKey}).c_str());
  }
  if (chosen < 0 && !m_Providers.empty()) chosen = 0;
  CControlWindowProvider* provider = chosen < 0 ? nullptr : m_Providers[static_cast<size_t>(chosen)];
  if (provider && !provider->Prepare()) {
    LogThreadError(kErrorCategory,
                   LocalText("CControlWindowSystem.ProviderPrepareFailed", "Error preparing viewer window provider:"));
    // Only the pointer is dropped. chosen keeps its index, so the key below still names this
    // provider and the next start tries it again.
    provider = nullptr;
  }
  int mode = 0;
  {
    CriticalSectionLock lock(m_StateLock);
    m_ProviderKey = chosen < 0 ? CStr() : CStr(m_Providers[static_cast<size_t>(chosen)]->GetKey());
    m_Provider = provider;
    m_ProviderIndex = provider ? chosen : -1;
    // Users set before this point are forgotten, so they must be set after Init.
    for (auto& user : m_Users) user = nullptr;
    mode = m_Mode;
  }
  m_Controller.SetProvider(provider);
  m_Controller.SetKind(KindOfMode(mode));
  if (save) WriteProviderKey();
}

void CControlWindowSystem::WriteProviderKey() {
  HKEY settings = nullptr;
  if (!OpenSettingsKey(KEY_SET_VALUE, &settings)) return;
  SetRegistryString(settings, kProviderValue, GetProviderKey().c_str());
  RegCloseKey(settings);
}

void CControlWindowSystem::InitProvidersOf(CPlugIn& plugIn) {
  // Discovered providers pass to AddProvider, which owns them and keeps their order;
  // ChooseProvider's fallback is the first in that list.
  DiscoverObjects<CPlugInControlWindowProvider, CPlugInControlWindowProvider2>(
      plugIn, PLUGINOBJ_CONTROLWINDOWPROVIDER,
      [this](CControlWindowProvider* provider) { AddProvider(provider); });
}

void CControlWindowSystem::AddProvider(CControlWindowProvider* provider) {
  if (provider) m_Providers.push_back(provider);
}

void CControlWindowSystem::InitNewPlugIns(CPlugInManager& plugIns, INT first) {
  LogHeader("CControlWindowSystem.InitNewControlWindowProviderHeader",
            "-------- initializing new viewer window provider(s) --------");
  // New providers are appended, so existing indexes stay valid and the current choice does not
  // change.
  for (INT index = first < 0 ? 0 : first; index < plugIns.GetCount(); ++index) {
    if (CPlugIn* plugIn = plugIns.GetPlugIn(index)) InitProvidersOf(*plugIn);
  }
}

void CControlWindowSystem::Exit() {
  DisableUser(kModePlayers);
  DisableUser(kModeVisualizers);
  // A window still being made for a user that has gone would outlive its
  // provider, whose code its owner's teardown then calls.
  m_Controller.CloseAnyWindow();
  CControlWindowProvider* provider = nullptr;
  {
    // Cleared before Unprepare, so GetCurrentProvider no longer hands out a provider that is being
    // shut down.
    CriticalSectionLock lock(m_StateLock);
    provider = m_Provider;
    m_Provider = nullptr;
    m_ProviderIndex = -1;
  }
  if (provider) provider->Unprepare();
  m_Controller.SetProvider(nullptr);
  // Saved while m_SuspendedMode and m_TakenOverMode still hold their values; both are reset
  // further down.
  SaveSettings();
  m_Controller.ReleaseSurfaces();
  DeleteProviders();
  m_FullScreen->Exit();
  {
    CriticalSectionLock lock(m_StateLock);
    m_SuspendedMode = -1;
    m_TakenOverMode = -1;
  }
  FreeQueuedRequests();
  m_Controller.Exit();
  ReleaseBackgroundSurface();
  // A minimise still waiting for its message would keep the display lock
  // for good once the message window is gone.
  if (m_HoldsDisplayForMinimize) {
    m_HoldsDisplayForMinimize = false;
    m_FullScreenSwitch = 0;
    CDisplayLock::Leave();
  }
  m_MessageWindow.Destroy();
}

void CControlWindowSystem::DeleteProviders() {
  std::vector<CControlWindowProvider*> providers;
  // The member list is emptied before the first delete, so a repeated call deletes nothing twice.
  providers.swap(m_Providers);
  for (CControlWindowProvider* provider : providers) delete provider;
}

void CControlWindowSystem::SelectProvider(INT index) {
  // The mode goes off first, so the old provider's window is closed before the pointer changes,
  // and the remembered mode returns only once the controller has the new provider.
  const int remembered = GetMode();
  SwitchMode(kModeOff, true, true);
  m_Controller.CloseAnyWindow();
  // An index outside the list, such as 3 of 3, selects no provider and clears the key.
  CControlWindowProvider* provider =
      index >= 0 && index < static_cast<INT>(m_Providers.size()) ? m_Providers[static_cast<size_t>(index)] : nullptr;
  {
    CriticalSectionLock lock(m_StateLock);
    m_Provider = provider;
    m_ProviderIndex = provider ? index : -1;
    m_ProviderKey = provider ? CStr(provider->GetKey()) : CStr();
  }
  m_Controller.SetProvider(provider);
  SwitchMode(remembered, true, true);
  WriteProviderKey();
}

INT CControlWindowSystem::GetProviderCount() { return static_cast<INT>(m_Providers.size()); }

CControlWindowProvider* CControlWindowSystem::GetProvider(INT index) {
  return index >= 0 && index < GetProviderCount() ? m_Providers[static_cast<size_t>(index)] : nullptr;
}

INT CControlWindowSystem::GetCurrentProviderIndex() {
  CriticalSectionLock lock(m_StateLock);
  return m_ProviderIndex;
}

CControlWindowProvider* CControlWindowSystem::GetCurrentProvider() {
  CriticalSectionLock lock(m_StateLock);
  return m_Provider;
}

CStr CControlWindowSystem::GetProviderKey() {
  CriticalSectionLock lock(m_StateLock);
  return m_ProviderKey;
}
