/*
 * Looks an object up in the host context by its type and, when there is none, stores a general
 * thread error with the text its wrapper passed. A slot that gets null therefore only has to
 * return its own failure value.
 */
#include "pluginhost/hostapi/RequiredEntries.h"

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostContext.h"

namespace hostapi {
namespace {

template <class Object>
Object* FoundOrError(const char* missing) {
  Object* object = HostContext().Find<Object>();
  if (!object) SetThreadError(THREAD_ERROR_GENERAL, 0, missing);
  return object;
}

}  // namespace

CDataSystem* RequireDataSystem() { return FoundOrError<CDataSystem>("the host has no data system"); }

CControlWindowSystem* RequireViewer() {
  return FoundOrError<CControlWindowSystem>("the host has no viewer window system");
}

CFileObjectEnumerationSystem* RequireEnumeration() {
  return FoundOrError<CFileObjectEnumerationSystem>("the host has no enumeration system");
}

}  // namespace hostapi
