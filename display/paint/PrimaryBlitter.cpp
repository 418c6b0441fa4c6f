/*
 * Picks the way for each copy, directly through DirectDraw or GDI or translated for an 8-bit
 * palette, and looks after the conversion surface. Setup derives two flags from the pixel format
 * and the copy methods read them: m_Unsupported refuses, m_ConversionActive sends the pixels
 * through the table. Init or Setup has to run before the first copy, and Restore after surfaces
 * are lost. Shutdown releases the surface but keeps the flags and the table, so a later Init finds
 * them as they were.
 */
#include "display/paint/PrimaryBlitter.h"

#include "display/directx/DirectXErrorTexts.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CPrimaryBlitter, CTypedObject)

namespace {

// The category of a subsystem's failure in the log.
constexpr DWORD kLogSubsystemError = 0x400;

bool IsPalettized(const DDPIXELFORMAT& format) { return (format.dwFlags & kPixelIndexedMask) != 0; }

RECT Placed(int x, int y, const RECT& source) {
  return RECT{x, y, x + (source.right - source.left), y + (source.bottom - source.top)};
}

}  // namespace

CPrimaryBlitter::CPrimaryBlitter() noexcept = default;

CPrimaryBlitter::~CPrimaryBlitter() { Shutdown(); }

HRESULT CPrimaryBlitter::Init(const CDisplayState* display, const DDPIXELFORMAT& format) {
  Shutdown();
  HRESULT result;
  {
    // CreateConvertSurface, reached through Setup, takes the lock again, so it has to allow
    // nesting on one thread.
    DisplayLockScope lock;
    result = Setup(display, format);
  }
  // Set whatever Setup returned: it tells that Init has run, not that a conversion surface exists.
  m_Initialized = true;
  return result;
}

HRESULT CPrimaryBlitter::Setup(const CDisplayState* display, const DDPIXELFORMAT& format) {
  if (!IsPalettized(format)) {
    m_ConversionActive = false;
  } else if (format.dwRGBBitCount == 8 && (format.dwFlags & DDPF_RGB)) {
    if (!m_ConversionActive) {
      // Must be set first, as BuildPaletteMap returns at once while it is off.
      m_ConversionActive = true;
      BuildPaletteMap(display);
    }
  } else {
    // m_ConversionActive keeps its value here, so both flags can be on. The copy methods therefore
    // test this one first, and the result returned can still be DD_OK.
    m_Unsupported = true;
  }
  if (!m_ConversionActive) {
    DestroyConvertSurface();
    return DD_OK;
  }
  return m_ConvertSurface ? DD_OK : CreateConvertSurface(display);
}

void CPrimaryBlitter::Shutdown() noexcept {
  m_Initialized = false;
  DestroyConvertSurface();
}

HRESULT CPrimaryBlitter::CreateConvertSurface(const CDisplayState* display) {
  DestroyConvertSurface();
  HRESULT result;
  {
    DisplayLockScope lock;
    LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Create8BitConvertSurface", "creating 8 bit conversion surface...");
    result = display ? display->CreateOffscreenSurface(kPieceWidth, kPieceHeight, &m_ConvertSurface)
                     : DDERR_INVALIDOBJECT;
  }
  if (SUCCEEDED(result)) {
    LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Create8BitConvertSurface.Done", "done", "\n");
    return result;
  }
  const CStr text = ReplacePlaceholder(
      LocalText("CPrimaryBlitter.Create8BitConvertSurface.DDError", "failed (DirectDraw error: %ERROR%)"),
      {"%ERROR%", GetDirectDrawErrorText(static_cast<DWORD>(result))});
  LogFormat(kLogSubsystemError, "%s\n", text.c_str());
  return result;
}

void CPrimaryBlitter::DestroyConvertSurface() noexcept {
  if (!m_ConvertSurface) return;
  LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Destroy8BitConvertSurface", "destroying 8 bit conversion surface...");
  m_ConvertSurface->Release();
  m_ConvertSurface = nullptr;
  LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Destroy8BitConvertSurface.Done", "done", "\n");
}

HRESULT CPrimaryBlitter::Restore(const CDisplayState* display) {
  if (m_ConvertSurface) {
    LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Restore8BitConvertSurface", "restoring 8 bit conversion surface...");
    // Restoring brings back the memory but not the pixels. That is enough here, as each piece is
    // translated into the surface before it is read.
    if (FAILED(m_ConvertSurface->Restore())) {
      LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.CantRestore8BitConvertSurface",
              "can't restore surface - it will be recreated.", "\n");
      DestroyConvertSurface();
    } else {
      LogText(LOG_CATEGORY_INFO, "CPrimaryBlitter.Restore8BitConvertSurface.Done", "done", "\n");
    }
  }
  // Covers a surface that could not be restored as well as one that was not there to begin with.
  if (!m_ConvertSurface && m_ConversionActive) return CreateConvertSurface(display);
  return DD_OK;
}

HRESULT CPrimaryBlitter::Blt(IDirectDrawSurface2* destination, int x, int y, IDirectDrawSurface2* source,
                             const RECT& sourceRect, DWORD flags, DDBLTFX* effects) {
  if (m_Unsupported) return E_FAIL;
  if (m_ConversionActive)
    return BltConverted(destination, x, y, source, sourceRect, flags, effects, (flags & DDBLT_KEYSRC) != 0);
  // The target has the source's size, so nothing is stretched: a 30 x 20 source at (5, 7) gives
  // {5, 7, 35, 27}.
  RECT target = Placed(x, y, sourceRect);
  RECT from = sourceRect;
  return destination->Blt(&target, source, &from, flags, effects);
}

HRESULT CPrimaryBlitter::CopyToSurface(IDirectDrawSurface2* destination, int x, int y, IDirectDrawSurface2* source,
                                       const RECT& sourceRect) {
  if (m_Unsupported) return E_FAIL;
  // Translates straight into the destination: with no key or clipper to honour, the conversion
  // surface is not needed and may be absent.
  if (m_ConversionActive) return TranslateRect(destination, x, y, source, sourceRect);
  RECT from = sourceRect;
  // BltFast does not clip, so the copy has to fit inside the destination.
  return destination->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), source, &from, DDBLTFAST_WAIT);
}

HRESULT CPrimaryBlitter::BltToDC(HDC dc, int x, int y, IDirectDrawSurface2* source, const RECT& sourceRect,
                                 DWORD rop) {
  if (m_Unsupported) return E_FAIL;
  if (m_ConversionActive) return BltToDCConverted(dc, x, y, source, sourceRect, rop);
  HDC sourceDC = nullptr;
  if (HRESULT result = source->GetDC(&sourceDC); FAILED(result)) return result;
  const BOOL copied = BitBlt(dc, x, y, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
                             sourceDC, sourceRect.left, sourceRect.top, rop);
  // Released whether or not BitBlt succeeded, as the surface stays locked while its DC is out.
  source->ReleaseDC(sourceDC);
  return copied ? DD_OK : E_FAIL;
}
