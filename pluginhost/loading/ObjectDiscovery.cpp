/*
 * Supplies the steps that the discovery templates share: reading an object's name and id, building
 * its key and logging its progress. For each object the templates read the name first, log the
 * start, then init a wrapper and log either success or the thread error. The texts come from a
 * table indexed by kind, so its rows must stay in the order of PlugInObjectKind. Failures are
 * reported by a null result with the reason in the thread error, which the log functions read
 * afterwards.
 */
#include "pluginhost/loading/ObjectDiscovery.h"

#include <iterator>

#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/loading/PlugInObjectHead.h"

namespace {

// By PlugInObjectKind; the keys are the ones translations know, typos
// included.
constexpr DiscoveryTexts kTexts[] = {
    {"CPlayerSystem.InitializingPlayer", "CPlayerSystem.PlayerInitDone", "CPlayerSystem.InitPlayerFailed",
     "error initializing player %INDEX% from '%DLL%'"},
    {"CDataSystem.InitializingStreamProvider", "CDataSystem.StreamProviderInitDone",
     "CDataSystem.InitStreamProviderFailed", "error initializing stream provider %INDEX% from '%DLL%'"},
    {"CControlWindow.InitializingProvider", "CControlWindowSystem.ProviderInitDone",
     "CControlWindowSystem.InitProviderFailed", "error initializing viewer window provider %INDEX% from '%DLL%'"},
    {"CVisualizerSystem.InitializingVisualizer", "CVisualizerSystem.VisualizerInitDone",
     "CVisualizerSysten.InitVisualizerFailed", "error initializing visualizer %INDEX% from '%DLL%'"},
    {"CFileIdentifierSystem.InitializingFileIdentifier", "CFileIdentifierSystem.FileIdentifierInitDone",
     "CFileIdentifierSyste.InitFileIdentifierFailed", "error initializing file identifier %INDEX% from '%DLL%'"},
    {"CFileObjectEnumerationSystem.InitializingProvider", "CFileObjectEnumerationSystem.ProviderInitDone",
     "CFileObjectEnumerationSystem.InitProviderFailed",
     "error initializing file object enumerator provider %INDEX% from '%DLL%'"},
    {"CFileFilterSystem.InitializingFileFilter", "CFileFilterSystem.FileFilterInitDone",
     "CFileFilterSystem.InitStreamProviderFailed", "error initializing file filter %INDEX% from '%DLL%'"},
};

}  // namespace

const DiscoveryTexts& GetDiscoveryTexts(DWORD kind) {
  // A kind beyond the table falls back to the player row: with seven rows, kind 6 is the last with
  // texts of its own and 7 gets the player's.
  return kTexts[kind < std::size(kTexts) ? kind : PLUGINOBJ_PLAYER];
}

namespace discovery {

// In DiscoverObjects the holder outlives the wrapper's Init, so the name passed there is valid
// during that call but not after it.
PlugInText::~PlugInText() { HostFree(m_Text); }

// A null table or function slot is met like a null result, with a thread
// error that names what is missing.
char* GetObjectName(const void* table) {
  const auto* head = static_cast<const PlugInObjectInterface*>(table);
  if (!head->OBJECT_GetName) {
    SetMissingObjectFunctionError("OBJECT_GetName");
    return nullptr;
  }
  return head->OBJECT_GetName();
}

char* GetObjectName2(const void* table, PLUGIN_CONTEXT context) {
  const auto* head = static_cast<const PlugInObjectInterface2*>(table);
  if (!head || !head->OBJECT_GetName) {
    SetMissingObjectFunctionError("OBJECT_GetName");
    return nullptr;
  }
  return head->OBJECT_GetName(context);
}

char* GetObjectId2(const void* table, PLUGIN_CONTEXT context) {
  const auto* head = static_cast<const PlugInObjectInterface2*>(table);
  // The table is not tested for null here: DiscoverObjects calls this only after GetObjectName2
  // has returned a name from the same table.
  if (!head->OBJECT_GetId) {
    SetMissingObjectFunctionError("OBJECT_GetId");
    return nullptr;
  }
  return head->OBJECT_GetId(context);
}

void LogInitFailed(const DiscoveryTexts& texts, DWORD index, const CPlugIn& plugIn) {
  CStr text = LocalText(texts.initFailedKey, texts.initFailedDefault);
  // Indexes count from 0 but the log counts from 1, so index 0 is reported as 1.
  text = ReplacePlaceholder(text, {"%INDEX%", CStr::Format("%lu", static_cast<unsigned long>(index) + 1)});
  text = ReplacePlaceholder(text, {"%DLL%", plugIn.GetFileName()});
  ::LogThreadError(LOG_CATEGORY_ERROR, text);
}

void LogInitializing(const DiscoveryTexts& texts, const char* name) {
  const CStr text = LocalText(texts.initializingKey, "initializing '%NAME%'...");
  // The text goes in as an argument, so a percent sign in a plug-in's name is not read as a
  // format. No line end is written here; LogDone or LogThreadErrorLine supplies it.
  LogFormat(LOG_CATEGORY_INFO, "%s", ReplacePlaceholder(text, {"%NAME%", name}).c_str());
}

void LogThreadErrorLine() { LogFormat(LOG_CATEGORY_ERROR, "%s\n", GetThreadErrorText().c_str()); }

void LogDone(const DiscoveryTexts& texts) {
  LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText(texts.doneKey, "done").c_str());
}

// Name "abc" and id "x" give "abc<x>", so equal ids in plug-ins of different names yield different
// keys.
CStr MakeKey(const CPlugIn& plugIn, const char* id) { return CStr::Format("%s<%s>", plugIn.GetName().c_str(), id); }

void SetOutOfMemoryError() { SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_OUT_OF_MEMORY, GetMiscErrorText(2)); }

}  // namespace discovery
