// The user interface's surfaces: the primary surface, the clipper of the
// back buffer and the back buffer itself.
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/directx/DirectXErrorTexts.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Placeholder.h"

namespace {

// Creates, restores and releases the primary surface, the clipper and the back buffer, with the
// display lock held around the DirectDraw calls. Each create method first destroys what is there,
// and a null member means that the object does not exist. Restoring tries the existing surface
// first and falls back to making a new one. Surface failures come back as false with the thread's
// error set, while clipper failures are thrown.
void LogDirectDrawFailure(const char* key, HRESULT code) {
  const CStr text = FillPlaceholders(LocalText(key, "failed (%ERRORTYPE%: %ERROR%)"),
                                     {{"%ERRORTYPE%", LocalText("CDirectDrawError.Caption", "DirectDraw error")},
                                      {"%ERROR%", GetDirectDrawErrorText(static_cast<DWORD>(code))}});
  LogFormat(LOGCODE_SUBSYSTEM, "%s\n", text.c_str());
}

// CreateSurface yields only the older interface, so the newer one is queried from it. On any
// failure *surface is null, which the callers' null tests rely on.
HRESULT MakePrimarySurface(IDirectDraw2* draw, IDirectDrawSurface2** surface) {
  *surface = nullptr;
  if (!draw) return DDERR_INVALIDOBJECT;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* first = nullptr;
  if (HRESULT result = draw->CreateSurface(&desc, &first, nullptr); FAILED(result)) return result;
  const HRESULT result = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(surface));
  // The queried interface holds its own reference, so giving up the first one does not destroy the
  // surface.
  first->Release();
  if (FAILED(result)) *surface = nullptr;
  return result;
}

// Takes the pointer by reference and clears it, so a second call does nothing.
void Release(IDirectDrawSurface2*& surface) {
  if (surface) surface->Release();
  surface = nullptr;
}

}  // namespace

bool CUserInterfaceDisplay::CreatePrimarySurface() {
  // Releases the old surface first; otherwise the new pointer would overwrite it and its reference
  // would be lost.
  DestroyPrimarySurface();
  DisplayLockScope lock;
  LogText(LOGCODE_INFO, "CUserInterface.CreatingPrimarySurface", "creating primary surface...");
  if (m_UnsupportedDisplay) {
    LogText(LOGCODE_SUBSYSTEM, "CUserInterface.CreatingPrimarySurface.FailedUnsupportedDisplayMode",
            "failed (unsupported display mode)", "\n");
    SetThreadError(THREAD_ERROR_GENERAL, 0,
                   LocalText("CUserInterface.UnsupportedDisplayMode", "Unsupported display mode."));
    return false;
  }
  if (HRESULT result = MakePrimarySurface(m_Display.GetDirectDraw(), &m_PrimarySurface); FAILED(result)) {
    SetDirectDrawThreadError(result);
    LogDirectDrawFailure("CUserInterface.CreatingPrimarySurface.Failed", result);
    return false;
  }
  LogText(LOGCODE_INFO, "CUserInterface.CreatingPrimarySurface.Done", "done", "\n");
  return true;
}

// Does nothing, and logs nothing, without a surface, so it can be called repeatedly.
void CUserInterfaceDisplay::DestroyPrimarySurface() noexcept {
  if (!m_PrimarySurface) return;
  LogText(LOGCODE_INFO, "CUserInterface.DestroyingPrimarySurface", "destroying primary surface...");
  {
    DisplayLockScope lock;
    Release(m_PrimarySurface);
  }
  LogText(LOGCODE_INFO, "CUserInterface.DestroyingPrimarySurface.Done", "done", "\n");
}

// The destroy and create methods take the display lock again while it is held here, so this relies
// on a lock that the same thread can enter more than once.
bool CUserInterfaceDisplay::RestorePrimarySurface() {
  DisplayLockScope lock;
  if (m_PrimarySurface) {
    LogText(LOGCODE_INFO, "CUserInterface.RestoringPrimarySurface", "restoring primary surface...");
    if (FAILED(m_PrimarySurface->Restore())) {
      LogText(LOGCODE_INFO, "CUserInterface.RestoringPrimarySurface.Recreate",
              "can't restore primary surface - it will be recreated.", "\n");
      DestroyPrimarySurface();
    } else {
      LogText(LOGCODE_INFO, "CUserInterface.RestoringPrimarySurface.Done", "done", "\n");
    }
  }
  // Creates the surface both when there was none and when the failed restore above has just
  // destroyed it.
  return m_PrimarySurface ? true : CreatePrimarySurface();
}

// Throws a DirectDraw error on failure, and m_Clipper is null by then. It does not attach the
// clipper to an existing back buffer; CreateBackBuffer does that.
void CUserInterfaceDisplay::CreateClipper() {
  DestroyClipper();
  DisplayLockScope lock;
  IDirectDraw2* draw = m_Display.GetDirectDraw();
  if (!draw) ThrowDirectDrawError(DDERR_INVALIDOBJECT);
  if (HRESULT result = draw->CreateClipper(0, &m_Clipper, nullptr); FAILED(result)) {
    m_Clipper = nullptr;
    ThrowDirectDrawError(result);
  }
  if (HRESULT result = m_Clipper->SetClipList(reinterpret_cast<LPRGNDATA>(m_ClipList.data()), 0); FAILED(result)) {
    // Released before the throw, so that no clipper without a clip list is left for
    // CreateBackBuffer to attach.
    DestroyClipper();
    ThrowDirectDrawError(result);
  }
}

void CUserInterfaceDisplay::DestroyClipper() noexcept {
  DisplayLockScope lock;
  if (m_Clipper) m_Clipper->Release();
  m_Clipper = nullptr;
}

bool CUserInterfaceDisplay::CreateBackBuffer() {
  DestroyBackBuffer();
  DisplayLockScope lock;
  HRESULT result = m_Display.CreateOffscreenSurface(CDisplaySurfaces::kBackBufferWidth,
                                                    CDisplaySurfaces::kBackBufferHeight, &m_BackBuffer);
  // Without a clipper the buffer is still made, just unclipped. For a clipped buffer,
  // CreateClipper therefore has to run before this method.
  if (SUCCEEDED(result) && m_Clipper) result = m_BackBuffer->SetClipper(m_Clipper);
  if (FAILED(result)) {
    // Also covers a buffer that was made but refused its clipper: a half-prepared buffer is not
    // kept.
    Release(m_BackBuffer);
    SetDirectDrawThreadError(result);
    return false;
  }
  return true;
}

void CUserInterfaceDisplay::DestroyBackBuffer() noexcept {
  DisplayLockScope lock;
  if (!m_BackBuffer) return;
  // Detaches the clipper first, so that the buffer gives up its reference to it.
  m_BackBuffer->SetClipper(nullptr);
  Release(m_BackBuffer);
}

// Makes the buffer on first use. The result is null when that fails, with the thread's error set,
// and the next call tries again. The caller gets no reference of its own, so the pointer is good
// only until DestroyBackBuffer.
IDirectDrawSurface2* CUserInterfaceDisplay::GetBackBuffer() {
  DisplayLockScope lock;
  // Taken after the display lock; code that needs both has to keep this order, or two threads
  // could block each other.
  CriticalSectionLock own(m_Lock);
  if (!m_BackBuffer) CreateBackBuffer();
  return m_BackBuffer;
}

// Like RestorePrimarySurface, replaces a buffer that cannot be restored. The replacement gets the
// current clipper again through CreateBackBuffer.
bool CUserInterfaceDisplay::RestoreBackBuffer() {
  DisplayLockScope lock;
  if (m_BackBuffer) {
    LogText(LOGCODE_INFO, "CUserInterface.RestoringWindowBackBuffer", "restoring window back buffer...");
    if (FAILED(m_BackBuffer->Restore())) {
      LogText(LOGCODE_INFO, "CUserInterface.RestoringWindowBackBuffer.Recreate",
              "can't restore window back buffer - it will be recreated.", "\n");
      DestroyBackBuffer();
    } else {
      LogText(LOGCODE_INFO, "CUserInterface.RestoringWindowBackBuffer.Done", "done", "\n");
    }
  }
  return m_BackBuffer ? true : CreateBackBuffer();
}
