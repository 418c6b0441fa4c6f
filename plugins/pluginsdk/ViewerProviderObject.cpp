/*
 * Gives a provider without a window an answer for each call, for derived classes to override.
 * Refusals set the error before returning false, so the host finds a reason; steps with nothing to
 * do report true or 0.
 */
#include "plugins/pluginsdk/ViewerProviderObject.h"

#include "plugins/pluginsdk/ObjectTables.h"

namespace pluginsdk {

const void* ViewerProviderObject::GetInterface() const { return &kViewerProviderTable; }

bool ViewerProviderObject::Prepare() { return true; }
bool ViewerProviderObject::Unprepare() { return true; }

// The request is refused at once, so no later HOST_ViewerRequestDone is owed for it.
bool ViewerProviderObject::CreateWindow(int32_t, DWORD, void*) {
  Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  return false;
}

bool ViewerProviderObject::ResizeWindow(int32_t, void*) {
  Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  return false;
}

bool ViewerProviderObject::CloseWindow() { return true; }
bool ViewerProviderObject::OnViewerMoved() { return true; }
int32_t ViewerProviderObject::OnActivation() { return 0; }

// The target pointer is left unwritten.
bool ViewerProviderObject::BeginDraw(void**) {
  Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  return false;
}

int32_t ViewerProviderObject::EndDraw(const RECT*) { return 0; }

bool ViewerProviderObject::GetWindowHandle(uintptr_t) {
  Host().HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  return false;
}

int32_t ViewerProviderObject::ReleaseWindowHandle() { return 0; }

}  // namespace pluginsdk
