// What the user interface knows of the display mode, and the palette of
// 8-bit displays.
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "display/directx/DirectDrawFailure.h"
#include "display/state/DisplayLock.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"

namespace {

const char* TrueOrFalse(bool value) { return value ? "true" : "false"; }

// The cast keeps the argument right for %lu where DWORD is not an unsigned long.
CStr Decimal(DWORD value) { return CStr::Format("%lu", static_cast<unsigned long>(value)); }

void LogDisplayMode(const DDSURFACEDESC& mode) {
  const CStr text =
      FillPlaceholders(LocalText("CUserInterface.DisplayMode", "display mode: %WIDTH% x %HEIGHT% x %BPP%"),
                       {{"%WIDTH%", Decimal(mode.dwWidth)},
                        {"%HEIGHT%", Decimal(mode.dwHeight)},
                        {"%BPP%", Decimal(mode.ddpfPixelFormat.dwRGBBitCount)}});
  LogFormat(LOGCODE_INFO, "%s\n", text.c_str());
}

void LogUnsupportedMode(const DDSURFACEDESC& mode) {
  const DWORD flags = mode.ddpfPixelFormat.dwFlags;
  const CStr text = FillPlaceholders(
      LocalText("CUserInterface.UnsupportedDisplayMode_PrintParams",
                "unsupported display mode (%WIDTH% x %HEIGHT% x %BPP%, palette=%PAL%, RGB=%RGB%, YUV=%YUV%)"),
      {{"%WIDTH%", Decimal(mode.dwWidth)},
       {"%HEIGHT%", Decimal(mode.dwHeight)},
       {"%BPP%", Decimal(mode.ddpfPixelFormat.dwRGBBitCount)},
       {"%PAL%", TrueOrFalse((flags & kPixelIndexedMask) != 0)},
       {"%RGB%", TrueOrFalse((flags & DDPF_RGB) != 0)},
       {"%YUV%", TrueOrFalse((flags & DDPF_YUV) != 0)}});
  LogFormat(LOGCODE_SUBSYSTEM, "%s\n", text.c_str());
}

}  // namespace

// Fills `mode` with the current display mode whether or not it changed, and answers whether it
// differs from the one m_Display keeps. Throws without a DirectDraw object or when the mode cannot
// be read.
bool CUserInterfaceDisplay::HasDisplayModeChanged(DDSURFACEDESC* mode) {
  DisplayLockScope lock;
  IDirectDraw2* draw = m_Display.GetDirectDraw();
  if (!draw) ThrowDirectDrawError(DDERR_INVALIDOBJECT);
  *mode = DDSURFACEDESC{};
  // Both sizes must be set after the clearing above, since DirectDraw checks them.
  mode->dwSize = sizeof(DDSURFACEDESC);
  mode->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  if (HRESULT result = draw->GetDisplayMode(mode); FAILED(result)) ThrowDirectDrawError(result);
  return m_Display.HasModeChanged(*mode);
}

// Tries to make a surface of one pixel and releases it at once; only the result code matters.
// InitDisplayModeData uses it to find out whether the display can be reached at all.
HRESULT CUserInterfaceDisplay::TestDisplayAccess() {
  DisplayLockScope lock;
  IDirectDrawSurface2* surface = nullptr;
  const HRESULT result = m_Display.CreateOffscreenSurface(1, 1, &surface);
  if (surface) surface->Release();
  return result;
}

void CUserInterfaceDisplay::InitDisplayModeData() {
  // ReadDisplayModeData and TestDisplayAccess take the display lock again further down, so it must
  // remain a lock that one thread can take more than once.
  DisplayLockScope lock;
  // Has to run before the test below, because it sets m_UnsupportedDisplay anew. The test is
  // skipped for a mode already found unsupported, and only DDERR_UNSUPPORTEDMODE from it marks the
  // display.
  ReadDisplayModeData();
  // A mode that can be drawn in may still be out of reach: another desktop
  // holds the display.
  if (!m_UnsupportedDisplay && TestDisplayAccess() == DDERR_UNSUPPORTEDMODE) {
    LogText(LOGCODE_SUBSYSTEM, "CUserInterface.CantAccessDisplay", "cannot access display (might be locked)", "\n");
    m_UnsupportedDisplay = true;
  }
}

void CUserInterfaceDisplay::ReadDisplayModeData() {
  DDSURFACEDESC mode;
  if (!HasDisplayModeChanged(&mode)) {
    // The mode keeps what was found when it came: its pixel values, its
    // converters and whether it can be drawn in.
    m_UnsupportedDisplay = !CDisplayState::IsSupportedFormat(m_Display.GetPixelFormat());
    return;
  }
  // A new mode starts as supported. The result of SetMode may raise the flag below, and the access
  // test in InitDisplayModeData may raise it afterwards.
  m_UnsupportedDisplay = false;
  // The result is kept until the mode is logged, so the log names the new mode before it says that
  // the mode is unsupported.
  const HRESULT kept = m_Display.SetMode(mode);
  LogDisplayMode(mode);
  if (kept == DDERR_UNSUPPORTEDMODE) {
    LogUnsupportedMode(mode);
    m_UnsupportedDisplay = true;
  }
  // The blitter depends on the pixel format, so a new mode sets it up again. An unchanged mode has
  // returned above and leaves it alone, as does a blitter that was not initialized yet.
  if (m_PrimaryBlitter.IsInitialized()) m_PrimaryBlitter.Setup(FindDisplayState(), m_Display.GetPixelFormat());
}

void CUserInterfaceDisplay::BuildPalette(const CColorTable& colors) {
  // The lock covers the building and the notice, so the listener is told only once the new palette
  // is in place and no other holder of the lock comes between.
  DisplayLockScope lock;
  m_Display.BuildPalette(colors);
  m_Listener.OnPaletteChanged(nullptr);
}
