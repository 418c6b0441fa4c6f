/*
 * Registers the plug-in's main object in g_MainObject and runs the life of the objects it owns.
 * Init stores the host table before CreateObjects, because AddObject and GetMainHost depend on it;
 * FindObject then hands objects out as contexts until Exit deletes them.
 */
#include "plugins/pluginsdk/OstrellMain.h"

#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/OwnedItems.h"
#include "plugins/pluginsdk/PlugInObject.h"

namespace pluginsdk {
namespace {

// Constant-initialised, so it is null before any static constructor runs and cannot overwrite what
// the main object's constructor stores.
OstrellMain* g_MainObject = nullptr;

}  // namespace

OstrellMain::OstrellMain(DWORD requiredPlayerVersion, DWORD apiVersion, InterfaceVersion interfaceVersion)
    : m_Version{requiredPlayerVersion, apiVersion}, m_InterfaceVersion(interfaceVersion) {
  g_MainObject = this;
}

OstrellMain::~OstrellMain() {
  // An instance that is no longer the registered one must not clear another's registration.
  if (g_MainObject == this) g_MainObject = nullptr;
}

OstrellMain* OstrellMain::GetInstance() { return g_MainObject; }

const PlugInVersionInfo* OstrellMain::GetVersionPair() { return &m_Version; }

bool OstrellMain::CreateObjects() { return true; }

bool OstrellMain::Init(const HostApiTable* host, HMODULE module) {
  m_Host = host;
  m_Module = module;
  if (CreateObjects()) return true;
  KeepingThreadError(*m_Host, [this] { Exit(); });
  return false;
}

bool OstrellMain::Exit() {
  DeleteItems<PlugInObject>(m_Objects);
  return true;
}

void OstrellMain::Unused(uintptr_t) {}

bool OstrellMain::FindObject(DWORD kind, DWORD index, const void** table, PLUGIN_CONTEXT* context) {
  DWORD matching = 0;
  for (int position = 0; position < m_Objects.GetCount(); ++position) {
    auto* object = static_cast<PlugInObject*>(m_Objects.GetAt(position));
    if (static_cast<DWORD>(object->GetKind()) != kind) continue;
    // Counts only objects of this kind: for index 1, the first match compares 0 and is passed
    // over, the second compares 1 and is taken.
    if (matching++ != index) continue;
    if (table) *table = object->GetInterface();
    // Stored as a PlugInObject pointer, the type ObjectOf casts back to.
    if (context) *context = reinterpret_cast<PLUGIN_CONTEXT>(object);
    return true;
  }
  return false;
}

char* OstrellMain::GetCompatibleHosts() { return nullptr; }

void OstrellMain::ReportError(const HostApiTable& host, const CError& error) const { ReportErrorObject(host, &error); }

bool OstrellMain::AddObject(PlugInObject* object, bool constructed) {
  return AdoptItem(*m_Host, m_Objects, object, constructed);
}

const HostApiTable* GetMainHost() { return g_MainObject ? g_MainObject->GetHost() : nullptr; }

HMODULE GetMainModule() { return g_MainObject ? g_MainObject->GetModule() : nullptr; }

void SetMainMiscError(DWORD code) {
  if (const HostApiTable* host = GetMainHost()) host->HOST_SetMiscError(code);
}

}  // namespace pluginsdk
