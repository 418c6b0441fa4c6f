/*
 * Loads visualizers from plug-ins, keeps one current and connects it to the viewer and to
 * playback. Init fills the list and picks from the key LoadOptions read, so LoadOptions has to run
 * first. Playback starts, viewer visibility and a new choice all lead to PrepareShown, which sets
 * m_Prepared; pauses, resumes, stops and feeds reach a visualizer only while that flag is set and
 * the viewer shows it. Methods copy the shared state under m_Lock, release it, and then call
 * visualizers or the viewer. Exit relies on the count HeldVisualizer keeps to know when deletion
 * may begin.
 */
#include "playback/visualizer/VisualizerSystem.h"

#include <strings.h>

#include <optional>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "playback/visualizer/Visualizer.h"
#include "pluginhost/loading/PlugInManager.h"
#include "pluginhost/viewer/ViewerWindowSystem.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CVisualizerSystem, CTypedObject)

namespace {

constexpr const char* kCurrentVisualizerValue = "CurrentVisualizer";
constexpr DWORD kErrorCategory = 0x100;
constexpr DWORD kSurfaceErrorCategory = 0x400;
constexpr DWORD kMode = CViewerWindowSystem::kVisualizerMode;

// Used for null constructor arguments, so m_Viewer and m_Discovery are never null and are called
// without a test.
CViewerWindowSystem g_NoViewer;
CVisualizerDiscovery g_NoDiscovery;

}  // namespace

// The prepared current visualizer, taken under the lock for one call made
// outside it; Exit does not delete visualizers while any is held.
class CVisualizerSystem::HeldVisualizer {
 public:
  // `paused`, when given, becomes the playback's pause state first.
  HeldVisualizer(CVisualizerSystem& system, std::optional<bool> paused) : m_System(system) {
    CriticalSectionLock lock(system.m_Lock);
    // Recorded even when no visualizer is prepared, so that one prepared later in this playback by
    // a new choice or by the viewer starts in the right pause state.
    if (paused) system.m_Paused = *paused;
    if (!system.m_Prepared || !system.m_Current) return;
    m_Visualizer = system.m_Current;
    // Counted in the same locked section that reads m_Current. Once Exit has cleared m_Current
    // under the lock, a call has either been counted already or finds nothing to hold.
    ++system.m_CallsInProgress;
  }
  // Runs when the caller's function ends, after the visualizer's answer and any logging of its
  // name, so the pointer stays valid for both.
  ~HeldVisualizer() {
    if (!m_Visualizer) return;
    CriticalSectionLock lock(m_System.m_Lock);
    --m_System.m_CallsInProgress;
  }
  // A copy would lower the count a second time for a single increment, and Exit could then delete
  // a visualizer still in use.
  HeldVisualizer(const HeldVisualizer&) = delete;
  HeldVisualizer& operator=(const HeldVisualizer&) = delete;

  // The visualizer while the viewer shows it, else null.
  CVisualizer* Shown() const { return m_Visualizer && m_System.IsShown(m_Visualizer) ? m_Visualizer : nullptr; }

 private:
  CVisualizerSystem& m_System;
  CVisualizer* m_Visualizer = nullptr;
};

CVisualizerSystem::CVisualizerSystem(CViewerWindowSystem* viewer, CVisualizerDiscovery* discovery)
    : m_Viewer(viewer ? viewer : &g_NoViewer), m_Discovery(discovery ? discovery : &g_NoDiscovery) {}

// Unlike Exit, this neither unprepares the current visualizer nor waits for calls in progress, so
// Exit should come first.
CVisualizerSystem::~CVisualizerSystem() { DeleteVisualizers(); }

// --- Lifecycle

void CVisualizerSystem::LoadOptions() {
  CStr key;
  HKEY settings = nullptr;
  if (OpenSettingsKey(KEY_QUERY_VALUE, &settings)) {
    GetRegistryString(settings, kCurrentVisualizerValue, key);
    RegCloseKey(settings);
  }
  // The registry is read before the lock is taken; the key stays empty when the settings key
  // cannot be opened.
  CriticalSectionLock lock(m_Lock);
  m_CurrentKey = key;
}

void CVisualizerSystem::Init(CPlugInManager* plugIns) {
  {
    CriticalSectionLock lock(m_Lock);
    m_Playing = false;
    m_Paused = false;
  }
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CVisualizerSystem.InitializingVisualizersHeader", "-------- initializing visualizers --------")
                .c_str());
  if (plugIns)
    for (INT index = 0; index < plugIns->GetCount(); ++index) LoadVisualizers(*plugIns, index);

  // An empty key means nothing was remembered: the search and its log line are skipped and the
  // first visualizer is taken.
  const CStr key = GetCurrentKey();
  if (!key.IsEmpty()) {
    const INT count = GetVisualizerCount();
    // Ends equal to count when no key matches. With keys "Bars" and "Scope" and "scope"
    // remembered, it stops at 1.
    INT found = 0;
    while (found < count && strcasecmp(GetVisualizer(found)->GetKey(), key) != 0) ++found;
    if (found < count) {
      MakeCurrent(found);
      return;
    }
    LogFormat(LOG_CATEGORY_INFO, "%s\n",
              ReplacePlaceholder(LocalText("CVisualizerSystem.SelectedVisNotFound",
                                           "Unable to find selected visualizer '%VIS%'"),
                                 {"%VIS%", key})
                  .c_str());
    // Only the copy in memory is cleared. If no visualizer was loaded, Init returns below without
    // saving, and the stored choice survives for a later run.
    CriticalSectionLock lock(m_Lock);
    m_CurrentKey = CStr();
  }
  if (GetVisualizerCount() == 0) return;
  MakeCurrent(0);
  {
    // MakeCurrent leaves m_CurrentKey alone, and SaveCurrentVisualizer writes that member, so it
    // has to be set between the two.
    const CStr firstKey = GetVisualizer(0)->GetKey();
    CriticalSectionLock lock(m_Lock);
    m_CurrentKey = firstKey;
  }
  SaveCurrentVisualizer();
}

void CVisualizerSystem::InitNewVisualizers(CPlugInManager& plugIns, INT first) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CVisualizerSystem.InitializingNewVisualizersHeader",
                      "-------- initializing new visualizer(s) --------")
                .c_str());
  // `first` counts plug-ins, not visualizers; a negative value starts at 0. The current visualizer
  // stays as it is, since new ones are appended and existing indexes do not move.
  for (INT index = first < 0 ? 0 : first; index < plugIns.GetCount(); ++index) LoadVisualizers(plugIns, index);
}

void CVisualizerSystem::LoadVisualizers(CPlugInManager& plugIns, INT index) {
  CPlugIn* plugIn = plugIns.GetPlugIn(index);
  if (!plugIn) return;
  std::vector<CVisualizer*> found;
  // Discovery runs without the lock; AddVisualizer then takes it briefly for each visualizer
  // found.
  m_Discovery->DiscoverVisualizers(*plugIn, found);
  for (CVisualizer* visualizer : found) AddVisualizer(visualizer);
}

void CVisualizerSystem::Exit() {
  // Clears m_Current and m_Prepared, so no new call can take hold of a visualizer. Nothing is
  // saved, because the key in memory becomes empty here and would overwrite the stored choice.
  SetCurrentVisualizer(-1, false);
  // A player's thread may still be inside a call on the old visualizer.
  for (;;) {
    {
      CriticalSectionLock lock(m_Lock);
      if (m_CallsInProgress == 0) break;
    }
    // Sleeps outside the lock, because a finishing call needs the lock to lower the count; waiting
    // while holding it would never end.
    Sleep(1);
  }
  DeleteVisualizers();
}

void CVisualizerSystem::DeleteVisualizers() {
  std::vector<CVisualizer*> visualizers;
  {
    CriticalSectionLock lock(m_Lock);
    // The list is emptied under the lock and its former contents deleted outside it, so visualizer
    // destructors run unlocked and other threads see an empty list, not dangling pointers.
    visualizers.swap(m_Visualizers);
    m_CurrentIndex = -1;
    m_Current = nullptr;
    m_Prepared = false;
  }
  for (auto visualizer = visualizers.rbegin(); visualizer != visualizers.rend(); ++visualizer) delete *visualizer;
}

void CVisualizerSystem::AddVisualizer(CVisualizer* visualizer) {
  // Keeps null out of the list, so the loops over it can use each entry untested. A visualizer may
  // be added only once, since every entry is deleted.
  if (!visualizer) return;
  CriticalSectionLock lock(m_Lock);
  m_Visualizers.push_back(visualizer);
}

// --- The current visualizer

INT CVisualizerSystem::GetVisualizerCount() {
  CriticalSectionLock lock(m_Lock);
  return static_cast<INT>(m_Visualizers.size());
}

CVisualizer* CVisualizerSystem::GetVisualizer(INT index) {
  CriticalSectionLock lock(m_Lock);
  if (index < 0 || index >= static_cast<INT>(m_Visualizers.size())) return nullptr;
  return m_Visualizers[static_cast<size_t>(index)];
}

INT CVisualizerSystem::GetCurrentVisualizerIndex() {
  CriticalSectionLock lock(m_Lock);
  return m_CurrentIndex;
}

CVisualizer* CVisualizerSystem::GetCurrentVisualizer() {
  CriticalSectionLock lock(m_Lock);
  return m_Current;
}

CStr CVisualizerSystem::GetCurrentKey() {
  CriticalSectionLock lock(m_Lock);
  return m_CurrentKey;
}

// The short form of SetCurrentVisualizer for Init: it does not unprepare, enable or prepare
// anything, which suffices because Init has just cleared m_Playing. Setting the key is left to the
// caller.
void CVisualizerSystem::MakeCurrent(INT index) {
  CVisualizer* visualizer = GetVisualizer(index);
  {
    CriticalSectionLock lock(m_Lock);
    m_CurrentIndex = index;
    m_Current = visualizer;
  }
  m_Viewer->SetUser(kMode, visualizer);
}

void CVisualizerSystem::SetCurrentVisualizer(INT index, bool save) {
  CVisualizer* old = nullptr;
  CVisualizer* chosen = nullptr;
  bool wasPrepared = false;
  bool playing = false;
  bool paused = false;
  {
    // The old state is copied and cleared in one step. Until the second locked block sets
    // m_Current, calls from players' threads find no visualizer, neither the old one nor one the
    // viewer does not have yet.
    CriticalSectionLock lock(m_Lock);
    if (index < 0 || index >= static_cast<INT>(m_Visualizers.size())) index = -1;
    old = m_Current;
    wasPrepared = m_Prepared;
    m_CurrentIndex = index;
    m_Prepared = false;
    chosen = index < 0 ? nullptr : m_Visualizers[static_cast<size_t>(index)];
    playing = m_Playing;
    paused = m_Paused;
    m_Current = nullptr;
  }
  if (old && wasPrepared) Unprepare(old);
  m_Viewer->DisableUser(kMode);
  m_Viewer->SetUser(kMode, chosen);
  {
    const CStr key = chosen ? CStr(chosen->GetKey()) : CStr();
    CriticalSectionLock lock(m_Lock);
    m_Current = chosen;
    m_CurrentKey = key;
  }
  // When nothing plays, preparing is left to StartPlayback.
  if (playing) {
    m_Viewer->EnableUser(kMode);
    if (chosen) PrepareShown(chosen, paused);
  }
  if (save) SaveCurrentVisualizer();
}

void CVisualizerSystem::SaveCurrentVisualizer() {
  HKEY settings = nullptr;
  // Writes m_CurrentKey as it stands, so callers update the key first.
  if (!OpenSettingsKey(KEY_SET_VALUE, &settings)) return;
  SetRegistryString(settings, kCurrentVisualizerValue, GetCurrentKey());
  RegCloseKey(settings);
}

bool CVisualizerSystem::IsShown(CVisualizer* visualizer) {
  return visualizer && m_Viewer->GetCurrentUser() == visualizer;
}

void CVisualizerSystem::PrepareShown(CVisualizer* visualizer, bool paused) {
  if (!IsShown(visualizer)) return;
  // After a failure m_Prepared stays false: feeds answer 0, and a later StartPlayback or
  // SetVisualizerVisible(true) tries again.
  if (!visualizer->Prepare()) {
    m_Viewer->EnableUser(kMode);
    LogThreadError(kErrorCategory,
                   LocalText("CVisualizerSystem.ErrorPreparingVisualizer", "Error preparing visualizer"));
    return;
  }
  {
    CriticalSectionLock lock(m_Lock);
    // The lock was free during Prepare, so the flag is set only if this visualizer is still the
    // current one.
    if (m_Current == visualizer) m_Prepared = true;
  }
  if (paused && !visualizer->Pause()) LogThreadError(kErrorCategory, visualizer->GetName());
}

void CVisualizerSystem::Unprepare(CVisualizer* visualizer) {
  // A failure is only logged. Callers have already cleared m_Prepared, so the visualizer counts as
  // unprepared either way.
  if (visualizer->Unprepare()) return;
  LogThreadError(kErrorCategory,
                 LocalText("CVisualizerSystem.ErrorUnpreparingVisualizer", "Error unpreparing visualizer"));
}

// --- Around the display

bool CVisualizerSystem::RestoreSurfaces() {
  LogFormat(LOG_CATEGORY_INFO, "%s\n",
            LocalText("CVisualizerSystem.RestoringVisualizerSurfacesHeader", "**** restoring visualizer surfaces ****")
                .c_str());
  bool restored = true;
  // Goes through all visualizers, not just the current one, and continues after a failure; an
  // empty list answers true.
  for (INT index = 0; index < GetVisualizerCount(); ++index) {
    CVisualizer* visualizer = GetVisualizer(index);
    if (visualizer->RestoreSurfaces()) continue;
    LogThreadError(kSurfaceErrorCategory, visualizer->GetName());
    restored = false;
  }
  return restored;
}

void CVisualizerSystem::BeginSkinChange() {
  for (INT index = 0; index < GetVisualizerCount(); ++index) GetVisualizer(index)->BeginSkinChange();
}

void CVisualizerSystem::EndSkinChange() {
  for (INT index = 0; index < GetVisualizerCount(); ++index) GetVisualizer(index)->EndSkinChange();
}

void CVisualizerSystem::SetVisualizerVisible(bool visible) {
  CVisualizer* current = nullptr;
  bool wasPrepared = false;
  bool playing = false;
  bool paused = false;
  {
    CriticalSectionLock lock(m_Lock);
    current = m_Current;
    wasPrepared = m_Prepared;
    playing = m_Playing;
    paused = m_Paused;
    // Cleared in the section that read it, so players' calls stop finding the visualizer before
    // Unprepare is called.
    if (!visible) m_Prepared = false;
  }
  if (!visible) {
    if (current && wasPrepared) Unprepare(current);
    m_Viewer->DisableUser(kMode);
    return;
  }
  if (!playing) return;
  m_Viewer->EnableUser(kMode);
  // The test on wasPrepared keeps a repeated report from preparing the visualizer twice.
  if (current && !wasPrepared) PrepareShown(current, paused);
}

// --- Playback reports

void CVisualizerSystem::StartPlayback() {
  CVisualizer* current = nullptr;
  bool prepared = false;
  {
    CriticalSectionLock lock(m_Lock);
    // Set even when the viewer does not show the visualizer, so that SetVisualizerVisible can
    // prepare it once it does.
    m_Playing = true;
    current = m_Current;
    prepared = m_Prepared;
  }
  if (!current || prepared || !IsShown(current)) return;
  m_Viewer->EnableUser(kMode);
  PrepareShown(current, false);
}

void CVisualizerSystem::EndPlayback() {
  CVisualizer* current = nullptr;
  bool wasPrepared = false;
  {
    CriticalSectionLock lock(m_Lock);
    current = m_Current;
    wasPrepared = m_Prepared;
    m_Prepared = false;
    m_Playing = false;
    // The next playback must not inherit this one's pause.
    m_Paused = false;
  }
  if (current && wasPrepared && IsShown(current)) Unprepare(current);
  m_Viewer->DisableUser(kMode);
}

void CVisualizerSystem::PauseVisualizer() {
  HeldVisualizer held(*this, true);
  if (CVisualizer* visualizer = held.Shown(); visualizer && !visualizer->Pause())
    LogThreadError(kErrorCategory, visualizer->GetName());
}

void CVisualizerSystem::ResumeVisualizer() {
  HeldVisualizer held(*this, false);
  if (CVisualizer* visualizer = held.Shown(); visualizer && !visualizer->Resume())
    LogThreadError(kErrorCategory, visualizer->GetName());
}

void CVisualizerSystem::StopVisualizer() {
  // A stop also ends the pause state, but leaves m_Playing and m_Prepared set; EndPlayback clears
  // those.
  HeldVisualizer held(*this, false);
  if (CVisualizer* visualizer = held.Shown(); visualizer && !visualizer->Stop())
    LogThreadError(kErrorCategory, visualizer->GetName());
}

int CVisualizerSystem::FeedVisualizer(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency,
                                      DWORD bitsPerSample, DWORD channels) {
  // No pause value is given, so feeding leaves m_Paused unchanged. The lock is free during Feed,
  // so a slow visualizer does not block the other methods.
  HeldVisualizer held(*this, std::nullopt);
  CVisualizer* visualizer = held.Shown();
  return visualizer ? visualizer->Feed(samples, bytes, playTime, frequency, bitsPerSample, channels) : 0;
}

