/*
 * Brings a data system up over plug-ins that are already loaded and takes it down before they
 * unload, since its providers come from them. The reader of network URLs is registered last and
 * removed first, so it never stands over a data system that has exited.
 */
#include "PlugInDataStart.h"

#include "app/core/DataSystemUrlReader.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostContext.h"

namespace twltool {

namespace {

CStr WithSeparator(const std::string& folder) {
  // "plugins" becomes "plugins/", while an empty folder stays empty instead of turning into the
  // root "/".
  if (folder.empty() || folder.back() == '/') return folder.c_str();
  return (folder + "/").c_str();
}

}  // namespace

PlugInsFolderEnvironment::PlugInsFolderEnvironment(const std::string& folder)
    : m_Folder(WithSeparator(folder)), m_Installed(!folder.empty()) {
  if (m_Installed) HostContext().Install<CHostEnvironment>(*this);
}

PlugInsFolderEnvironment::~PlugInsFolderEnvironment() {
  if (m_Installed) HostContext().Remove<CHostEnvironment>(*this);
}

void StartDataSystem(CDataSystem& data, CPlugInManager& plugIns) {
  data.LoadOptions();
  data.Init(plugIns);
  RegisterDataSystemUrlReader(data);
}

void StopDataSystem(CDataSystem& data) {
  UnregisterDataSystemUrlReader();
  data.Exit();
}

void StartProxies(CDataSystem& data, const ProxyTypeRegistrar& others) {
  try {
    data.InitProxyDataBase(others);
  } catch (CError* error) {
    // A stored setting that cannot be read leaves the registrations; the
    // command goes on without the user's proxies, as the player does.
    LogFormat(HOST_LOG_ERROR, "%s\n", error->GetText().c_str());
    DisposeError(error);
  }
}

PlugInDataStart::PlugInDataStart(const std::string& folder) : m_Environment(folder) {
  if (folder.empty()) return;
  m_Started = true;
  // The environment member is already installed here, so a plug-in that asks for the folder while
  // loading gets this one.
  m_Loader.LoadPlugIns(folder.c_str());
  StartDataSystem(GetData(), m_Loader.GetManager());
}

void PlugInDataStart::StartProxies() { twltool::StartProxies(GetData()); }

PlugInDataStart::~PlugInDataStart() {
  // Nothing was loaded or started for an empty folder, so there is nothing to end.
  if (!m_Started) return;
  StopDataSystem(GetData());
  m_Loader.UnloadPlugIns();
}

}  // namespace twltool
