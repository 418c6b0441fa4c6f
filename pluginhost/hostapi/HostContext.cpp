#include "pluginhost/hostapi/HostContext.h"

#include "display/window/PlainWindowHost.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/hostapi/HostUserInterface.h"
#include "pluginhost/players/PlayerServices.h"

namespace {

// Constant-initialised and trivially destroyed: there before any static
// initialiser of ours runs and still there after the last destructor.
constinit CHostContext theHostContext;

// Made on the first use and never destroyed, as the context itself: a
// plug-in thread that calls after the program's static objects are gone
// still finds it, and the windows of a plain host may outlive them.
template <class Default>
Default& NeverDestroyed() {
  static Default* const made = new Default;
  return *made;
}

// The answer of an empty entry.
template <class Object>
Object* DefaultOf() {
  return nullptr;
}
template <>
CHostEnvironment* DefaultOf<CHostEnvironment>() {
  return &NeverDestroyed<CHostEnvironment>();
}
template <>
CHostUserInterface* DefaultOf<CHostUserInterface>() {
  return &NeverDestroyed<CHostUserInterface>();
}
template <>
CWindowHost* DefaultOf<CWindowHost>() {
  return &NeverDestroyed<CPlainWindowHost>();
}
template <>
CPlayerServices* DefaultOf<CPlayerServices>() {
  return &NoPlayerServices();
}

}  // namespace

CHostContext& HostContext() { return theHostContext; }

template <class Object>
void CHostContext::Install(std::type_identity_t<Object>& object) {
  EntryOf<Object>().store(&object, std::memory_order_release);
}

template <class Object>
void CHostContext::Remove(std::type_identity_t<Object>& object) {
  Object* expected = &object;
  EntryOf<Object>().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

template <class Object>
Object* CHostContext::Find() const {
  Object* installed = EntryOf<Object>().load(std::memory_order_acquire);
  return installed ? installed : DefaultOf<Object>();
}

#define TWL_HOST_CONTEXT_ENTRY(Object)                                  \
  template void CHostContext::Install<Object>(Object & object);         \
  template void CHostContext::Remove<Object>(Object & object);          \
  template Object* CHostContext::Find<Object>() const;

TWL_HOST_CONTEXT_ENTRY(CDataSystem)
TWL_HOST_CONTEXT_ENTRY(CFileInfoDataBase)
TWL_HOST_CONTEXT_ENTRY(CControlWindowSystem)
TWL_HOST_CONTEXT_ENTRY(CFileObjectEnumerationSystem)
TWL_HOST_CONTEXT_ENTRY(CHostEnvironment)
TWL_HOST_CONTEXT_ENTRY(CPlugInRegistry)
TWL_HOST_CONTEXT_ENTRY(CHostUserInterface)
TWL_HOST_CONTEXT_ENTRY(CWindowHost)
TWL_HOST_CONTEXT_ENTRY(CDisplayState)
TWL_HOST_CONTEXT_ENTRY(CDisplaySurfaces)
TWL_HOST_CONTEXT_ENTRY(CPlayerServices)
#undef TWL_HOST_CONTEXT_ENTRY
