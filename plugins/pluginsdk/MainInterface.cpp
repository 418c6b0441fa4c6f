// The plug-in's one export and its main table, of the interface version
// the main object speaks: each entry forwards to the main object, and
// answers as a plug-in without objects when the plug-in defines none.
#include "plugins/pluginsdk/MainInterface.h"

#include "plugins/pluginsdk/HostErrors.h"
#include "plugins/pluginsdk/OstrellMain.h"
#include "plugins/pluginsdk/VersionOneTables.h"

namespace pluginsdk {
namespace {

constexpr const char* kNoMainObjectText = "Fatal error: no OstrellMain instance created in plugin.";

// Without a main object, or when its version pair cannot be had, the
// version no host accepts.
void MainGetVersion(PlugInVersionInfo* info) {
  if (!info) return;
  constexpr PlugInVersionInfo kNoVersion{0xFFFFFFFFu, 0xFFFFFFFFu};
  OstrellMain* main = OstrellMain::GetInstance();
  *info = main ? CatchingErrors(main->GetHost(), kNoVersion, [&] { return *main->GetVersionPair(); }) : kNoVersion;
}

BOOL MainInit(const HostApiTable* host, HMODULE module) {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!host) return FALSE;
  if (!main) {
    host->HOST_SetErrorText(kNoMainObjectText);
    return FALSE;
  }
  return CatchingErrors(host, FALSE, [&] { return main->Init(host, module) ? TRUE : FALSE; });
}

BOOL MainExit() {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return TRUE;
  return CatchingErrors(main->GetHost(), FALSE, [&] { return main->Exit() ? TRUE : FALSE; });
}

void MainUnused(uintptr_t word) {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return;
  CatchingErrors(main->GetHost(), 0, [&] {
    main->Unused(word);
    return 0;
  });
}

BOOL MainEnumObjects(DWORD kind, DWORD index, const void** table, PLUGIN_CONTEXT* context) {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return FALSE;
  return CatchingErrors(main->GetHost(), FALSE,
                        [&] { return main->FindObject(kind, index, table, context) ? TRUE : FALSE; });
}

// Version 1: the table of the first object of a kind; kinds whose objects
// speak version 2 get the version-1 table that reaches them.
const void* MainGetObject(DWORD kind) {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return nullptr;
  return CatchingErrors(main->GetHost(), static_cast<const void*>(nullptr), [&]() -> const void* {
    const void* table = nullptr;
    if (!main->FindObject(kind, 0, &table, nullptr)) return nullptr;
    const void* versionOne = VersionOneTable(kind);
    return versionOne ? versionOne : table;
  });
}

char* MainGetCompatibleHosts() {
  OstrellMain* main = OstrellMain::GetInstance();
  if (!main) return nullptr;
  return CatchingErrors(main->GetHost(), static_cast<char*>(nullptr), [&] { return main->GetCompatibleHosts(); });
}

// The ABI's six slots and the compatible-hosts slot after them. Each
// version leaves the other's object access empty: a table with
// PLUGIN_EnumObjects is a version-2 one.
struct MainTable {
  PlugInMainInterface main;
  char* (*PLUGIN_GetCompatibleHosts)();
};
constexpr MainTable kMainTable1 = {
    {&MainGetVersion, &MainInit, &MainExit, &MainUnused, &MainGetObject, nullptr},
    &MainGetCompatibleHosts,
};
constexpr MainTable kMainTable2 = {
    {&MainGetVersion, &MainInit, &MainExit, &MainUnused, nullptr, &MainEnumObjects},
    &MainGetCompatibleHosts,
};

}  // namespace

const PlugInMainInterface& GetMainTable() {
  const OstrellMain* main = OstrellMain::GetInstance();
  const bool version1 = main && main->GetInterfaceVersion() == InterfaceVersion::kVersion1;
  return version1 ? kMainTable1.main : kMainTable2.main;
}

}  // namespace pluginsdk

extern "C" PLUGIN_EXPORT const PlugInMainInterface* PLUGIN_GetMainInterface() {
  return pluginsdk::OstrellMain::GetInstance() ? &pluginsdk::GetMainTable() : nullptr;
}
