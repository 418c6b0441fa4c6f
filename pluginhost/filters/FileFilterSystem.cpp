/*
 * Keeps the filters and the merged list of their descriptions, and routes filtering requests back
 * to the filters concerned. Init and InitNewPlugIns first gather filters through InitPlugIn and
 * AddFilter, then call RebuildDescs, which replaces the whole list. Each description carries its
 * filter's handle, and FilterFiles matches on that handle to pick the filters to call. Surface and
 * skin calls simply go through the filters in order.
 */
#include "pluginhost/filters/FileFilterSystem.h"

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "playback/playlist/PlayListFileFilter.h"
#include "pluginhost/filters/PlugInFileFilter.h"
#include "pluginhost/loading/ObjectDiscovery.h"
#include "pluginhost/loading/PlugInManager.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFileFilterSystem, CTypedObject)

namespace {

constexpr DWORD kSurfaceErrorCategory = 0x400;

void LogHeader(const char* key, const char* defaultText) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(key, defaultText).c_str());
}

}  // namespace

CFileFilterSystem::~CFileFilterSystem() { Exit(); }

// Starting with Exit makes a repeated Init begin afresh instead of adding the filters twice.
void CFileFilterSystem::Init(CPlugInManager* plugIns) {
  Exit();
  LogHeader("CFileFilterSystem.InitializingFileFiltersHeader", "-------- initializing file filter(s) --------");
  AddFilter(new CPlayListFileFilter);
  if (plugIns)
    for (INT index = 0; index < plugIns->GetCount(); ++index) InitPlugIn(*plugIns, index);
  RebuildDescs();
}

// Filters already present stay, so `first` should be the index of the first plug-in not yet taken:
// a lower one would take filters a second time. A negative `first` counts as 0.
void CFileFilterSystem::InitNewPlugIns(CPlugInManager& plugIns, INT first) {
  LogHeader("CFileFilterSystem.InitializingNewFileFiltersHeader",
            "-------- initializing new file filter(s) --------");
  for (INT index = first < 0 ? 0 : first; index < plugIns.GetCount(); ++index) InitPlugIn(plugIns, index);
  RebuildDescs();
}

// An index without a plug-in is skipped. One plug-in may add several filters, and their
// descriptions appear only after RebuildDescs.
void CFileFilterSystem::InitPlugIn(CPlugInManager& plugIns, INT index) {
  CPlugIn* plugIn = plugIns.GetPlugIn(index);
  if (!plugIn) return;
  DiscoverObjects<CPlugInFileFilter, CPlugInFileFilter2>(*plugIn, PLUGINOBJ_FILEFILTER,
                                                         [this](CFileFilter* filter) { AddFilter(filter); });
}

void CFileFilterSystem::Exit() {
  m_Filters.clear();
  m_Descs.clear();
}

void CFileFilterSystem::AddFilter(CFileFilter* filter) { m_Filters.emplace_back(filter); }

// Old descriptions are freed before the filters are asked, so pointers from GetDesc are dead from
// here on, even if the new list turns out the same.
void CFileFilterSystem::RebuildDescs() {
  CFileFilterDescEnum collector;
  m_Descs.clear();
  for (const auto& filter : m_Filters) {
    if (filter->EnumFilterDescs(collector)) continue;
    LogThreadError(LOG_CATEGORY_ERROR,
                   LocalText("CFileFilterSystem.FileFilterEnumError", "error during file filter enumeration"));
  }
  // Taken after the loop, so what a failing filter added before it failed is kept too.
  m_Descs = collector.TakeAll();
}

CFileFilterDesc* CFileFilterSystem::GetDesc(INT index) const {
  return index >= 0 && index < GetDescCount() ? m_Descs[static_cast<size_t>(index)].get() : nullptr;
}

CFileFilter* CFileFilterSystem::GetFilter(INT index) const {
  return index >= 0 && index < GetFilterCount() ? m_Filters[static_cast<size_t>(index)].get() : nullptr;
}

// For a group whose handles are A, B, A, filter A gets one call with two values and B one call
// with one value; a filter C is not called. Null entries in the group are passed over. Filters run
// in system order, not in the order of the group.
bool CFileFilterSystem::FilterFiles(INT groupCount, CFileFilterDesc* const* group, INT nameCount,
                                    const char* const* names, DWORD* results) {
  CStr failures;
  std::vector<FILEFILTER_DESCRIPTION> values;
  for (const auto& filter : m_Filters) {
    void* handle = filter->GetHandle();
    values.clear();
    for (INT i = 0; i < groupCount; ++i)
      if (group[i] && group[i]->GetFilterHandle() == handle) values.push_back(group[i]->GetValue());
    if (values.empty()) continue;
    if (filter->FilterFiles(static_cast<int32_t>(values.size()), values.data(), nameCount, names, results)) continue;
    // The text is read at once, before the next filter can replace the thread error.
    failures += GetThreadErrorText();
    // The line break also makes `failures` non-empty when a filter failed without a text, so the
    // failure is still reported below.
    failures += "\n";
  }
  if (failures.IsEmpty()) return true;
  SetThreadError(THREAD_ERROR_GENERAL, 0,
                 LocalText("CFileFilterSystem.FileFilterErrorPrefix", "Error during file filtering:") + "\n" +
                     failures);
  return false;
}

// A failure is logged under the filter's name and the loop goes on, so one filter cannot keep the
// others from restoring.
bool CFileFilterSystem::RestoreSurfaces() {
  LogHeader("CFileFilterSystem.RestoringFileFilterSurfaces", "**** restoring file filter surfaces ****");
  bool restored = true;
  for (const auto& filter : m_Filters) {
    if (filter->RestoreSurfaces()) continue;
    LogThreadError(kSurfaceErrorCategory, filter->GetName());
    restored = false;
  }
  return restored;
}

void CFileFilterSystem::BeginSkinChange() {
  for (const auto& filter : m_Filters) filter->BeginSkinChange();
}

void CFileFilterSystem::EndSkinChange() {
  for (const auto& filter : m_Filters) filter->EndSkinChange();
}
