// Direct access to a surface's pixels: Lock/Unlock, and GetDC/ReleaseDC,
// which lend the pixels to GDI as a DIB for the time in between.
#include <cstring>

#include "Rects.h"
#include "Surface.h"
#include "platform/displaymode/PixelFormats.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"

namespace twl::ddraw {
namespace {

// DDLOCK_WAIT and DDLOCK_NOSYSLOCK are accepted but change nothing: Lock answers DDERR_SURFACEBUSY
// at once instead of waiting.
constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK;

gdi::PixelFormat GdiFormat(const DDPIXELFORMAT& format) {
  gdi::PixelFormat made;
  made.bitsPerPixel = static_cast<int>(format.dwRGBBitCount);
  // A palettized format leaves the masks at their defaults; its colours come from the palette
  // GetDC passes along.
  if (!display::IsPalettized(format)) {
    made.redMask = format.dwRBitMask;
    made.greenMask = format.dwGBitMask;
    made.blueMask = format.dwBBitMask;
  }
  return made;
}

void CopyRows(uint8_t* to, ptrdiff_t toPitch, const uint8_t* from, ptrdiff_t fromPitch, size_t rowBytes, int rows) {
  // Rows are copied one by one because the two pitches may differ; padding after rowBytes is left
  // alone.
  for (int y = 0; y < rows; ++y) std::memcpy(to + y * toPitch, from + y * fromPitch, rowBytes);
}

}  // namespace

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE) {
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  if ((flags & ~kLockFlags) || ((flags & DDLOCK_READONLY) && (flags & DDLOCK_WRITEONLY))) return DDERR_INVALIDPARAMS;
  if (HRESULT result = Unavailable(); FAILED(result)) return result;
  const RECT area = rect ? *rect : Bounds();
  if (!IsProper(area) || !LiesWithin(area, Bounds())) return DDERR_INVALIDRECT;
  const bool writeOnly = flags & DDLOCK_WRITEONLY;
  // A write-only lock tells the store that the old pixels need not be read.
  lockView_ = store_->Open(area, !writeOnly);
  locked_ = true;
  lockReadOnly_ = flags & DDLOCK_READONLY;
  // Unlock needs this: only after a read are there earlier pixels to compare with, so only then
  // does it ask for just the changed ones to be written.
  lockWriteOnly_ = writeOnly;
  lockedRect_ = area;
  // This must precede the lines below, since it resets the description. The view's pitch then
  // replaces the surface's, as the store may lay out the locked part differently.
  FillDescription(*desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = lockView_.bits;
  desc->lPitch = static_cast<LONG>(lockView_.pitch);
  return DD_OK;
}

HRESULT Surface::Unlock(LPVOID) {
  if (!locked_) return DDERR_NOTLOCKED;
  // What was written into a lost surface shows nowhere.
  const bool keep = !lockReadOnly_ && !Lost();
  // Memory took the pixels where they were written: it has nothing to end,
  // and the region it would be told of is not made.
  if (!memory_) store_->Close(lockView_, keep ? Region(lockedRect_) : Region(), !lockWriteOnly_, nullptr);
  locked_ = false;
  lockView_ = PixelView{};
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  // Asked before Unavailable, which would report an open DC merely as busy.
  if (dc_) return DDERR_DCALREADYCREATED;
  if (HRESULT result = Unavailable(); FAILED(result)) return result;
  std::vector<COLORREF> palette;
  if (display::IsPalettized(format_)) palette = gdi::SystemPaletteColours();
  auto bitmap = gdi::Bitmap::CreateDib(width_, height_, true, GdiFormat(format_), std::move(palette));
  if (!bitmap) return DDERR_OUTOFMEMORY;
  const size_t rowBytes = static_cast<size_t>(width_) * display::BytesPerPixel(format_);
  PixelView view = store_->Open(Bounds(), true);
  // GDI draws in a bitmap of its own, not in the store, so the current pixels are copied in here
  // and ReleaseDC copies them back.
  CopyRows(bitmap->Bits(), bitmap->Stride(), view.bits, view.pitch, rowBytes, height_);
  auto context = gdi::MakeSurfaceDc(bitmap, Bounds(), POINT{0, 0});
  HDC handle = gdi::InsertDc(context);
  if (!handle) {
    // The view opened above still has to be closed; the empty region says nothing was written.
    store_->Close(view, Region(), false, nullptr);
    return DDERR_OUTOFMEMORY;
  }
  // From here on Busy is true, so further accesses are refused until ReleaseDC.
  dc_ = handle;
  dcBitmap_ = std::move(bitmap);
  dcView_ = view;
  *dc = handle;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (!dc_) return DDERR_NODC;
  if (dc != dc_) return DDERR_INVALIDPARAMS;
  // If the surface was lost meanwhile the drawing is dropped, but the view is still closed and the
  // DC withdrawn.
  const bool keep = !Lost();
  if (keep) {
    const size_t rowBytes = static_cast<size_t>(width_) * display::BytesPerPixel(format_);
    CopyRows(dcView_.bits, dcView_.pitch, dcBitmap_->Bits(), dcBitmap_->Stride(), rowBytes, height_);
  }
  // What GDI drew is not tracked, so the whole surface is given as written, with onlyChanged set
  // to leave out pixels that stayed the same.
  store_->Close(dcView_, keep ? Region(Bounds()) : Region(), true, nullptr);
  // The bitmap is deselected from the DC before the surface lets go of its own share of it.
  if (auto context = gdi::RemoveDc(dc_)) gdi::DeselectAll(*context);
  dc_ = nullptr;
  dcBitmap_.reset();
  dcView_ = PixelView{};
  return DD_OK;
}

}  // namespace twl::ddraw
