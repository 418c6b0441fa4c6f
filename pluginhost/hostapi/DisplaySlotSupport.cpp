/*
 * Answers whether the installed display objects can be drawn with, looking them up in the host
 * context on each call, and turns a missing one into a thread error.
 */
#include "pluginhost/hostapi/DisplaySlotSupport.h"

#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayState.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostSlots.h"

namespace hostapi {

bool IsDisplayModeUnusable() {
  const CDisplayState* display = HostContext().Find<CDisplayState>();
  // A missing display state counts as not unusable, so HOST_IsDisplayAvailable tests for its
  // presence separately, and SetDisplayUnavailableError then reports the general error.
  return display && !CDisplayState::IsSupportedFormat(display->GetPixelFormat());
}

CDDSkin* GetDrawableSkin() {
  CDisplaySurfaces* surfaces = HostContext().Find<CDisplaySurfaces>();
  return surfaces ? surfaces->GetDrawableSkin() : nullptr;
}

void SetDisplayUnavailableError(const char* key, const char* defaultText) {
  if (IsDisplayModeUnusable()) {
    HOST_SetDirectDrawError(static_cast<DWORD>(DDERR_UNSUPPORTEDMODE));
    return;
  }
  SetThreadError(THREAD_ERROR_GENERAL, 0, LocalText(key, defaultText).c_str());
}

}  // namespace hostapi
