// Surfaces: interfaces, description, colour key, clipper, loss and
// restoration. Blits are in SurfaceBlt.cpp, Lock and GetDC in
// SurfaceAccess.cpp.
#include "Surface.h"

#include <typeinfo>

#include "Clipper.h"
#include "DriverState.h"
#include "platform/displaymode/DisplayMode.h"
#include "platform/displaymode/PixelFormats.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

namespace twl::ddraw {

// The loss count is taken at construction, so a new surface starts out not lost. memory_ is read
// from store_, not from the parameter, which has been moved from by then; this relies on store_
// being declared first.
Surface::Surface(int width, int height, const DDPIXELFORMAT& format, DWORD caps, uint64_t generation,
                 std::unique_ptr<PixelStore> store, bool primary)
    : width_(width),
      height_(height),
      format_(format),
      caps_(caps),
      generation_(generation),
      primary_(primary),
      store_(std::move(store)),
      memory_(dynamic_cast<MemoryStore*>(store_.get())),
      lossSeen_(display::LossCount()) {}

Surface::~Surface() {
  // A DC still out when the last reference goes is withdrawn here, and what was drawn in it is not
  // copied back.
  if (dc_) {
    if (auto dc = gdi::RemoveDc(dc_)) gdi::DeselectAll(*dc);
  }
  if (clipper_) clipper_->Release();
  if (primary_) ReleasePrimary();
}

// Surface is final: an object is one exactly when its dynamic type is, which
// costs a comparison where a cast would search the class tree on every blit.
Surface* SurfaceOf(IDirectDrawSurface* surface) {
  // The null test has to come first, since typeid of a dereferenced null pointer throws.
  return surface && typeid(*surface) == typeid(Surface) ? static_cast<Surface*>(surface) : nullptr;
}

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Versions 3 and 4 are answered only as far as this number allows; the older interfaces and
  // IUnknown do not depend on it.
  const int newest = NewestSurfaceInterface();
  bool answered = iid == IID_IUnknown || iid == IID_IDirectDrawSurface || iid == IID_IDirectDrawSurface2 ||
                  (iid == IID_IDirectDrawSurface3 && newest >= 3) || (iid == IID_IDirectDrawSurface4 && newest >= 4);
  if (!answered) return E_NOINTERFACE;
  // One object answers every version: each interface extends the one before.
  *object = static_cast<IDirectDrawSurface4*>(this);
  AddRef();
  return S_OK;
}

ULONG Surface::AddRef() { return ++references_; }

ULONG Surface::Release() {
  // The count is kept in a local because no member may be read once the object is deleted.
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// A loss needs no list of surfaces to mark: each compares the count it last saw with the current
// one. A surface that saw 3 is lost as soon as the count is 4.
bool Surface::Lost() const { return lossSeen_ != display::LossCount(); }

HRESULT Surface::Unavailable() const { return Unavailable(display::LossCount()); }

HRESULT Surface::Unavailable(uint64_t losses) const {
  // Loss is tested before busy, so a surface lost while locked answers DDERR_SURFACELOST.
  if (lossSeen_ != losses) return DDERR_SURFACELOST;
  if (Busy()) return DDERR_SURFACEBUSY;
  return DD_OK;
}

HRESULT Surface::IsLost() { return Lost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT Surface::Restore() {
  if (!Lost()) return DD_OK;
  // Pixels of an earlier mode have another size or format than the display.
  if (generation_ != display::Current().generation) return DDERR_WRONGMODE;
  // Restoring only catches up with the loss count; the pixels are not touched here.
  lossSeen_ = display::LossCount();
  return DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  caps->dwCaps = caps_;
  return DD_OK;
}

HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER* clipper) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  *clipper = clipper_;
  // With no clipper attached the caller's pointer has already been set to null, and the error says
  // why.
  if (!clipper_) return DDERR_NOCLIPPERATTACHED;
  clipper_->AddRef();
  return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipper) {
  Clipper* attached = nullptr;
  if (clipper) {
    attached = dynamic_cast<Clipper*>(clipper);
    if (!attached) return DDERR_INVALIDPARAMS;
    // The new clipper is referenced before the old one is released: when both are the same object,
    // the other order could drop its last reference.
    attached->AddRef();
  }
  if (clipper_) clipper_->Release();
  clipper_ = attached;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  // The flags must be exactly DDCKEY_SRCBLT, the one kind of key a surface keeps.
  if (!key || flags != DDCKEY_SRCBLT) return DDERR_INVALIDPARAMS;
  if (!sourceKey_) return DDERR_NOCOLORKEY;
  key->dwColorSpaceLowValue = sourceKey_->low;
  key->dwColorSpaceHighValue = sourceKey_->high;
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (flags & ~(DDCKEY_SRCBLT | DDCKEY_COLORSPACE)) return DDERR_UNSUPPORTED;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!key) {
    sourceKey_.reset();
    return DD_OK;
  }
  const uint32_t mask = display::PixelMask(format_);
  // Bits outside the mask are dropped: with a mask of 0xFFFF, 0x12F81F is kept as 0xF81F. Without
  // DDCKEY_COLORSPACE the high value is ignored and the key is the single colour low..low.
  ColourKey made{key->dwColorSpaceLowValue & mask, key->dwColorSpaceLowValue & mask};
  if (flags & DDCKEY_COLORSPACE) {
    made.high = key->dwColorSpaceHighValue & mask;
    // The order is checked on the masked values, and a refused range leaves the earlier key in
    // place.
    if (made.high < made.low) return DDERR_INVALIDPARAMS;
  }
  sourceKey_ = made;
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  if (!format || format->dwSize != sizeof(DDPIXELFORMAT)) return DDERR_INVALIDPARAMS;
  *format = format_;
  return DD_OK;
}

void Surface::FillDescription(DDSURFACEDESC& desc) const {
  // The whole structure is overwritten, so a caller adds its own fields afterwards, as Lock does
  // with the pointer and pitch.
  desc = DDSURFACEDESC{};
  desc.dwSize = sizeof(DDSURFACEDESC);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width_);
  desc.dwHeight = static_cast<DWORD>(height_);
  desc.lPitch = static_cast<LONG>(PitchFor(width_, format_));
  desc.ddpfPixelFormat = format_;
  desc.ddsCaps.dwCaps = caps_;
  if (sourceKey_) {
    desc.dwFlags |= DDSD_CKSRCBLT;
    desc.ddckCKSrcBlt = DDCOLORKEY{sourceKey_->low, sourceKey_->high};
  }
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  FillDescription(*desc);
  return DD_OK;
}

ptrdiff_t PitchFor(int width, const DDPIXELFORMAT& format) {
  // Rounds up to a multiple of four: 5 pixels of 3 bytes are 15, and (15 + 3) / 4 * 4 is 16; 3
  // pixels of 2 bytes are 6, which gives 8.
  return (static_cast<ptrdiff_t>(width) * display::BytesPerPixel(format) + 3) / 4 * 4;
}

}  // namespace twl::ddraw
