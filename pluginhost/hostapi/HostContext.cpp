#include "pluginhost/hostapi/HostContext.h"

#include "display/window/PlainWindowHost.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/hostapi/HostUserInterface.h"
#include "pluginhost/players/PlayerServices.h"

namespace {

// Constant-initialised and trivially destroyed: there before any static
// initialiser of ours runs and still there after the last destructor.
constinit CHostContext theHostContext;

template <class Object>
Object* FoundOrError(Object* object, const char* missing) {
  if (!object) SetThreadError(THREAD_ERROR_GENERAL, 0, missing);
  return object;
}

template <class Object>
void RemoveIfInstalled(std::atomic<Object*>& installed, Object* object) {
  Object* expected = object;
  installed.compare_exchange_strong(expected, nullptr);
}

}  // namespace

CHostContext& HostContext() { return theHostContext; }

CDataSystem* CHostContext::SetDataSystem(CDataSystem* data) { return m_Data.exchange(data, std::memory_order_acq_rel); }

CFileInfoDataBase* CHostContext::SetFileInfoDataBase(CFileInfoDataBase* files) {
  return m_FileInfo.exchange(files, std::memory_order_acq_rel);
}

CControlWindowSystem* CHostContext::SetViewer(CControlWindowSystem* viewer) {
  return m_Viewer.exchange(viewer, std::memory_order_acq_rel);
}

CFileObjectEnumerationSystem* CHostContext::SetEnumeration(CFileObjectEnumerationSystem* enumeration) {
  return m_Enumeration.exchange(enumeration, std::memory_order_acq_rel);
}

CDataSystem* CHostContext::FindDataSystem() const {
  return FoundOrError(m_Data.load(std::memory_order_acquire), "the host has no data system");
}

CControlWindowSystem* CHostContext::FindViewer() const {
  return FoundOrError(m_Viewer.load(std::memory_order_acquire), "the host has no viewer window system");
}

CFileObjectEnumerationSystem* CHostContext::FindEnumeration() const {
  return FoundOrError(m_Enumeration.load(std::memory_order_acquire), "the host has no enumeration system");
}

CFileInfoDataBase* CHostContext::FindFileInfoDataBase() const { return m_FileInfo.load(std::memory_order_acquire); }

void CHostContext::SetEnvironment(CHostEnvironment* environment) { m_Environment.store(environment); }

CHostEnvironment& CHostContext::Environment() const {
  static CHostEnvironment defaults;
  CHostEnvironment* environment = m_Environment.load();
  return environment ? *environment : defaults;
}

void CHostContext::SetPlugInRegistry(CPlugInRegistry* registry) { m_Registry.store(registry); }

void CHostContext::RemovePlugInRegistry(CPlugInRegistry* registry) { RemoveIfInstalled(m_Registry, registry); }

CPlugInRegistry* CHostContext::FindPlugInRegistry() const { return m_Registry.load(); }

void CHostContext::SetUserInterface(CHostUserInterface* userInterface) { m_UserInterface.store(userInterface); }

CHostUserInterface& CHostContext::UserInterface() const {
  static CHostUserInterface none;
  CHostUserInterface* installed = m_UserInterface.load();
  return installed ? *installed : none;
}

void CHostContext::SetAuxWindowHost(CWindowHost& host) { m_AuxWindowHost.store(&host); }

void CHostContext::RemoveAuxWindowHost(CWindowHost& host) { RemoveIfInstalled(m_AuxWindowHost, &host); }

CWindowHost& CHostContext::AuxWindowHost() const {
  static auto* plain = new CPlainWindowHost;  // never freed: its windows may outlive static destruction
  CWindowHost* installed = m_AuxWindowHost.load();
  return installed ? *installed : *plain;
}

void CHostContext::SetDisplayState(CDisplayState& state) { m_DisplayState.store(&state); }

void CHostContext::SetDisplaySurfaces(CDisplaySurfaces& surfaces) { m_DisplaySurfaces.store(&surfaces); }

void CHostContext::RemoveDisplayState(CDisplayState& state) { RemoveIfInstalled(m_DisplayState, &state); }

void CHostContext::RemoveDisplaySurfaces(CDisplaySurfaces& surfaces) {
  RemoveIfInstalled(m_DisplaySurfaces, &surfaces);
}

CDisplayState* CHostContext::FindDisplayState() const { return m_DisplayState.load(); }

CDisplaySurfaces* CHostContext::FindDisplaySurfaces() const { return m_DisplaySurfaces.load(); }

void CHostContext::SetPlayerServices(CPlayerServices* services) { m_PlayerServices.store(services); }

CPlayerServices& CHostContext::PlayerServices() const {
  CPlayerServices* services = m_PlayerServices.load();
  return services ? *services : NoPlayerServices();
}
