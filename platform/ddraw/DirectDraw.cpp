/*
 * Most methods check their arguments first, then answer from the offered modes and the
 * process-wide driver state, or change them. Creating a surface and changing the mode both need an
 * earlier successful SetCooperativeLevel, which sets level_. The first mode change records the
 * mode it found, and RestoreDisplayMode, also run by the destructor, gives that one back.
 * Exclusive mode is claimed in the shared state under the object's own address, so it must be
 * released before that address can be reused.
 */
#include "DirectDraw.h"

#include <new>

#include "Clipper.h"
#include "DriverState.h"
#include "SurfaceCreation.h"
#include "platform/displaymode/PixelFormats.h"

namespace twl::ddraw {
namespace {

constexpr DWORD kFullScreen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

// A field of the filter counts only when its flag is set, so a filter without flags lets every
// mode through. Pixel formats are compared by bit count alone, not by their colour masks.
bool Matches(const display::Mode& mode, const DDSURFACEDESC& filter) {
  if ((filter.dwFlags & DDSD_WIDTH) && filter.dwWidth != static_cast<DWORD>(mode.width)) return false;
  if ((filter.dwFlags & DDSD_HEIGHT) && filter.dwHeight != static_cast<DWORD>(mode.height)) return false;
  if ((filter.dwFlags & DDSD_PIXELFORMAT) &&
      filter.ddpfPixelFormat.dwRGBBitCount != mode.format.dwRGBBitCount)
    return false;
  if ((filter.dwFlags & DDSD_REFRESHRATE) && filter.dwRefreshRate != static_cast<DWORD>(mode.refreshRate))
    return false;
  return true;
}

}  // namespace

void DescribeMode(const display::Mode& mode, DDSURFACEDESC& desc) {
  // Callers compare descriptions byte for byte, so every unused byte is 0.
  desc = DDSURFACEDESC{};
  desc.dwSize = sizeof(DDSURFACEDESC);
  desc.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(mode.width);
  desc.dwHeight = static_cast<DWORD>(mode.height);
  // Rows are rounded up to whole 32-bit words: 801 pixels of 16 bits are 12816 bits, and (12816 +
  // 31) / 32 * 4 gives 1604 bytes, not 1602. The product is taken in 64 bits so that it cannot
  // overflow.
  desc.lPitch = static_cast<LONG>((static_cast<int64_t>(mode.width) * mode.format.dwRGBBitCount + 31) / 32 * 4);
  desc.ddpfPixelFormat = mode.format;
  // A rate of 0 leaves the flag clear, which tells the caller that the field holds no rate.
  if (mode.refreshRate) {
    desc.dwFlags |= DDSD_REFRESHRATE;
    desc.dwRefreshRate = static_cast<DWORD>(mode.refreshRate);
  }
}

HRESULT MakeClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (flags != 0) return DDERR_INVALIDPARAMS;
  *clipper = new (std::nothrow) Clipper;
  // The new clipper already counts one reference, which passes to the caller.
  return *clipper ? DD_OK : DDERR_OUTOFMEMORY;
}

DirectDraw::~DirectDraw() {
  // The mode goes back before exclusive mode is let go. In the other order another object could
  // claim it and set a mode in between, which this restore would then replace.
  RestoreDisplayMode();
  ReleaseExclusive(this);
}

HRESULT DirectDraw::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Two bases each carry an IUnknown, so both ids take the same path: COM needs one identical
  // pointer for every IUnknown query on an object.
  if (iid == IID_IUnknown || iid == IID_IDirectDraw) {
    *object = static_cast<IDirectDraw*>(this);
  } else if (iid == IID_IDirectDraw2) {
    *object = static_cast<IDirectDraw2*>(this);
  } else if (iid == IID_IDirectDraw7) {
    *object = static_cast<IDirectDraw7*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG DirectDraw::AddRef() { return ++references_; }

ULONG DirectDraw::Release() {
  // The count is kept in a local because the member is gone once the object is deleted.
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
  return MakeClipper(flags, clipper, outer);
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) {
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  return MakeSurface(*desc, surface);
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK callback) {
  if (!callback || (flags & ~DDEDM_REFRESHRATES)) return DDERR_INVALIDPARAMS;
  if (filter && filter->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  for (const display::Mode& mode : display::OfferedModes()) {
    if (filter && !Matches(mode, *filter)) continue;
    DDSURFACEDESC desc;
    DescribeMode(mode, desc);
    // A cancel ends the listing early but still counts as success.
    if (callback(&desc, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}

HRESULT DirectDraw::GetCaps(LPDDCAPS driver, LPDDCAPS emulation) {
  if (!driver && !emulation) return DDERR_INVALIDPARAMS;
  // Both sizes are checked before either structure is written, so a refused call changes neither.
  if ((driver && driver->dwSize != sizeof(DDCAPS)) || (emulation && emulation->dwSize != sizeof(DDCAPS)))
    return DDERR_INVALIDPARAMS;
  // One copy serves both answers, so they belong together even if another thread sets new caps
  // meanwhile.
  Caps caps = CurrentCaps();
  if (driver) *driver = caps.driver;
  if (emulation) *emulation = caps.emulation;
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  DescribeMode(display::Current().mode, *desc);
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  if (!changedMode_) return DD_OK;
  // With the flag cleared, a second restore, such as the destructor's, does nothing, and the next
  // SetDisplayMode records a mode afresh.
  changedMode_ = false;
  display::ChangeMode(modeBefore_);
  return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (flags != DDSCL_NORMAL && flags != kFullScreen) return DDERR_INVALIDPARAMS;
  if (window && !IsWindow(window)) return DDERR_INVALIDPARAMS;
  if (flags == kFullScreen) {
    if (!window) return DDERR_INVALIDPARAMS;
    // A refused claim returns before level_ is set, so the object keeps the level it had.
    if (!ClaimExclusive(this)) return DDERR_EXCLUSIVEMODEALREADYSET;
  } else {
    ReleaseExclusive(this);
  }
  level_ = flags;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  return SetDisplayMode(width, height, bitsPerPixel, 0, 0);
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) {
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  // Holding exclusive mode is not required: an object at the normal level may change the mode
  // while no other object holds it.
  if (ExclusiveHeldByOther(this)) return DDERR_NOEXCLUSIVEMODE;
  for (const display::Mode& mode : display::OfferedModes()) {
    if (static_cast<DWORD>(mode.width) != width || static_cast<DWORD>(mode.height) != height ||
        mode.format.dwRGBBitCount != bitsPerPixel)
      continue;
    // A requested rate of 0 accepts whatever rate the first mode of the right size and depth has.
    if (refreshRate != 0 && static_cast<DWORD>(mode.refreshRate) != refreshRate) continue;
    // Recorded only once: going from 1024x768 to 640x480 and then to 800x600 still restores
    // 1024x768.
    if (!changedMode_) {
      modeBefore_ = display::Current().mode;
      changedMode_ = true;
    }
    display::ChangeMode(mode);
    return DD_OK;
  }
  return DDERR_INVALIDMODE;
}

}  // namespace twl::ddraw
