// The viewer window's background: an off-screen copy of the skinned viewer
// frame, as wide as the viewer and as high as its window, that users blit
// behind what they draw, and the window's shape (mask or region) from the
// skin's part masks. Made when a window is reported ready, dropped when it
// closes, rebuilt after a display change.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/controls/ControlSurfaces.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/regions/RegionCreator.h"
#include "display/skinrender/DDControlWindowSkin.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/viewer/ControlWindowHost.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "pluginhost/viewer/ViewerSkin.h"
#include "skins/masks/Mask.h"

namespace {

constexpr DWORD kRestoreLogCategory = 0x400;
// A taller mask is no viewer window: refused before anything is allocated.
constexpr INT kMaxMaskRows = 32767;

// One masked part is enough to give the window a shape; with none, GetViewerMask succeeds without
// a mask.
bool HasPartMask(const CDDControlWindowSkin& skin) {
  for (int index = 0; index < CDDControlWindowSkin::kPartCount; ++index)
    if (skin.GetMask(index)) return true;
  return false;
}

// Always returns false, so a caller can record the DirectDraw error and fail in one expression.
bool FailDirectDraw(HRESULT result) {
  SetDirectDrawThreadError(result);
  return false;
}

}  // namespace

// Drops the old copy before making the new one, so a failure leaves no background at all rather
// than one of the wrong size. The new surface has no picture yet; m_NeedsPaint makes
// PaintBackground draw it before its first use.
bool CControlWindowSystem::CreateBackgroundSurface() {
  DisplayLockScope display;
  CriticalSectionLock lock(m_StateLock);
  // Takes m_StateLock a second time on the same thread, which relies on the lock being re-entrant.
  ReleaseBackgroundSurface();
  const INT width = GetHost().GetControlWindowDefaultWidth();
  IDirectDrawSurface2* surface = nullptr;
  // Sizes are clamped before the cast: a height of -1 would otherwise become 4294967295 as a
  // DWORD.
  const HRESULT result = ddcontrols::CreateControlSurface(static_cast<DWORD>(std::max<INT>(width, 0)),
                                                          static_cast<DWORD>(std::max<INT>(m_WindowHeight, 0)), 0,
                                                          false, &surface);
  if (FAILED(result)) return FailDirectDraw(result);
  m_Background = surface;
  m_NeedsPaint = true;
  return true;
}

bool CControlWindowSystem::PaintBackgroundSurface() {
  DisplayLockScope display;
  CriticalSectionLock lock(m_StateLock);
  // No copy means nothing to paint, which is not an error here; PaintBackground tests for the
  // missing copy itself and reports it.
  if (!m_Background) return true;
  const HRESULT result = GetHost().PaintControlWindowColumn(m_Background, 0, 0, nullptr, m_WindowHeight);
  return SUCCEEDED(result) || FailDirectDraw(result);
}

void CControlWindowSystem::ReleaseBackgroundSurface() {
  CriticalSectionLock lock(m_StateLock);
  if (!m_Background) return;
  m_Background->Release();
  m_Background = nullptr;
}

int CControlWindowSystem::GetCurrentKind() {
  CriticalSectionLock lock(m_StateLock);
  return m_MainWindowKind;
}

bool CControlWindowSystem::HasBackgroundSurface() {
  CriticalSectionLock lock(m_StateLock);
  return m_Background != nullptr;
}

// Copies `source`, in background coordinates, to (x, y) on the target without scaling. For
// example, source {10, 20, 110, 50} at x = 5, y = 7 lands in {5, 7, 105, 37}. Without a source the
// whole copy is taken.
bool CControlWindowSystem::PaintBackground(IDirectDrawSurface2* target, INT x, INT y, const RECT* source) {
  DisplayLockScope display;
  CriticalSectionLock lock(m_StateLock);
  if (!m_Background) {
    SetThreadError(THREAD_ERROR_GENERAL, 0,
                   LocalText("CControlWindowSystem.PaintBackground.NoSurface", "no viewer window background surface")
                       .c_str());
    return false;
  }
  if (!target) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  // Nothing marks the copy as painted, so every call draws it anew from
  // the skin first.
  if (m_NeedsPaint && !PaintBackgroundSurface()) return false;
  DDBLTFX effects{};
  effects.dwSize = sizeof effects;
  HRESULT result = DD_OK;
  if (!source && x == 0 && y == 0) {
    // Null rectangles stand for the whole of both surfaces, so a target of another size gets the
    // copy stretched to fit. The other branch gives both rectangles the same size and so does not
    // stretch.
    result = target->Blt(nullptr, m_Background, nullptr, DDBLT_WAIT, &effects);
  } else {
    const INT width = GetHost().GetControlWindowDefaultWidth();
    RECT from = source ? *source : RECT{0, 0, width, m_WindowHeight};
    RECT to{x, y, x + from.right - from.left, y + from.bottom - from.top};
    result = target->Blt(&to, m_Background, &from, DDBLT_WAIT, &effects);
  }
  return SUCCEEDED(result) || FailDirectDraw(result);
}

// Success has two forms: a mask of width times windowHeight bytes, which the caller must release
// with HostFree, or a null mask, meaning the window has no shape of its own. Callers must
// therefore test the pointer as well as the result.
bool CControlWindowSystem::GetViewerMask(BYTE** mask, INT windowHeight, INT* width) {
  if (!mask) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  *mask = nullptr;
  DisplayLockScope display;
  const INT maskWidth = GetHost().GetControlWindowDefaultWidth();
  // Set ahead of the early returns, so the caller learns the width even when no mask is made.
  if (width) *width = maskWidth;
  const CDDControlWindowSkin* skin = LoadedControlWindowSkin(GetHost(), GetCurrentKind());
  // No loaded skin, no masked part or an empty size all mean "unshaped", not failure.
  if (!skin || !HasPartMask(*skin) || maskWidth <= 0 || windowHeight <= 0) return true;
  if (windowHeight > kMaxMaskRows) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  // Multiplied in 64 bits because the product can pass the range of INT: 70000 by 32767 is
  // 2293690000, above 2147483647.
  const uint64_t size = static_cast<uint64_t>(maskWidth) * static_cast<uint64_t>(windowHeight);
  auto* bytes = static_cast<BYTE*>(HostAlloc(static_cast<size_t>(size)));
  if (!bytes) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_OUT_OF_MEMORY, nullptr);
    return false;
  }
  // The frame column may be narrower than the viewer: the rest is outside.
  std::memset(bytes, 0, static_cast<size_t>(size));
  const RECT column{0, 0, std::min(maskWidth, GetHost().GetControlWindowDefaultWidth()), windowHeight};
  // When painting fails the buffer is freed here and *mask is still null, so the caller has
  // nothing to release.
  if (column.right > 0 && !GetHost().PaintControlWindowColumnMask(windowHeight, bytes, maskWidth, 0, 0, &column)) {
    HostFree(bytes);
    return false;
  }
  *mask = bytes;
  return true;
}

// Builds the region from the bytes of GetViewerMask by way of a temporary CMask. As there, true
// with a null region means that the window needs no shape.
bool CControlWindowSystem::CreateViewerRegion(HRGN* region, INT windowHeight) {
  if (!region) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, nullptr);
    return false;
  }
  *region = nullptr;
  DisplayLockScope display;
  BYTE* bytes = nullptr;
  INT width = 0;
  if (!GetViewerMask(&bytes, windowHeight, &width)) return false;
  if (!bytes) return true;
  CMask mask;
  bool made = false;
  // A CError from the mask work must not skip the HostFree below. It is disposed of here and ends
  // as the same failure as a false from CreateRegionFromMask.
  try {
    mask.Create(width, windowHeight);
    std::memcpy(mask.GetBytes(), bytes, static_cast<size_t>(width) * static_cast<size_t>(windowHeight));
    made = CreateRegionFromMask(region, &mask);
  } catch (CError* error) {
    DisposeError(error);
  }
  HostFree(bytes);
  if (made) return true;
  SetThreadError(THREAD_ERROR_GENERAL, 0,
                 LocalText("CControlWindowSystem.ErrorCreatingRegion", "Unable to create viewer window region").c_str());
  return false;
}

// Under the display lock and the state lock: the copy survives when its
// memory came back, otherwise it is made anew.
bool CControlWindowSystem::RestoreBackgroundSurface() {
  DisplayLockScope display;
  CriticalSectionLock lock(m_StateLock);
  // A window that is not shown needs no restored copy, so this is success.
  if (!m_Shown) return true;
  LogFormat(LOG_CATEGORY_INFO, "%s",
            LocalText("CControlWindowSystem.RestoreSurfaces", "restoring viewer window background...").c_str());
  bool restored = true;
  // A surface that cannot be restored is released, and the null pointer then sends the next line
  // to create a new one.
  if (m_Background && FAILED(m_Background->Restore())) ReleaseBackgroundSurface();
  if (!m_Background) restored = CreateBackgroundSurface();
  if (restored) {
    // Restore brings back a surface's memory but not its picture, so a surviving copy has to be
    // painted again too.
    m_NeedsPaint = true;
    LogFormat(LOG_CATEGORY_INFO, "%s\n", LocalText("CControlWindowSystem.RestoreSurfacesDone", "done").c_str());
    return true;
  }
  const CStr text = ReplacePlaceholder(LocalText("CControlWindowSystem.RestoreSurfacesFailed", "failed (%ERROR%)"),
                                       {"%ERROR%", GetThreadErrorText()});
  LogFormat(kRestoreLogCategory, "%s\n", text.c_str());
  return false;
}
