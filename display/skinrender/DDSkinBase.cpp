/*
 * Turns a picture into an off-screen DirectDraw surface, and a bitmap font into a text writer, for
 * the renderers built on this class. CreateSurface makes the surface, prepares a pixel converter
 * and locks the surface. The anonymous helpers then work on the locked memory in a fixed order:
 * convert the rows, free opaque pixels from the key value, stamp the mask. The surface belongs to
 * CreateSurface until the last step hands it to the caller, so each failure after its creation
 * releases it.
 */
#include "display/skinrender/DDSkinBase.h"

#include <cstring>
#include <new>

#include "display/skinrender/DDWriter.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/PixelConverter.h"
#include "foundation/runtime/MemoryError.h"
#include "skins/masks/Mask.h"

TWL_IMPLEMENT_CLASS(CDDSkinBase, CTypedObject)

namespace {

// Gathers a pixel of `bytes` bytes into the low end of a DWORD, the rest staying 0, so that it
// compares directly with a display pixel value. On a 16-bit display the bytes 34 12 (hex) give
// 0x1234. memcpy also avoids an unaligned DWORD access, which 3-byte pixels would cause.
DWORD ReadPixel(const BYTE* at, DWORD bytes) {
  DWORD value = 0;
  std::memcpy(&value, at, bytes);
  return value;
}

// Stores the low `bytes` bytes of the value and leaves the neighbouring pixel untouched, which a
// plain DWORD store would overwrite on 8, 16 or 24-bit displays.
void WritePixel(BYTE* at, DWORD bytes, DWORD value) { std::memcpy(at, &value, bytes); }

// An opaque picture must not become transparent where it happens to hold
// the key value.
void ReplaceKey(BYTE* pixels, LONG pitch, DWORD width, DWORD height, const CDisplayState& display) {
  const DWORD bytes = display.GetBytesPerPixel();
  const DWORD key = display.GetColorKey();
  const DWORD substitute = display.GetSubstituteColor();
  for (DWORD y = 0; y < height; ++y) {
    // Rows are found through the pitch, not width times pixel size, because a surface may have
    // spare bytes after each row.
    BYTE* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (DWORD x = 0; x < width; ++x, row += bytes)
      if (ReadPixel(row, bytes) == key) WritePixel(row, bytes, substitute);
  }
}

// The key wherever the mask is 0; a mask of another size covers only what
// it shares with the picture.
void ApplyMask(BYTE* pixels, LONG pitch, DWORD width, DWORD height, const CMask& mask, const CDisplayState& display) {
  const DWORD bytes = display.GetBytesPerPixel();
  const DWORD key = display.GetColorKey();
  // The smaller of the two sizes bounds the loops. A mask 10 wide on a picture 16 wide gives 10
  // columns, and picture columns 10 to 15 keep their pixels.
  const DWORD columns = static_cast<DWORD>(mask.GetWidth()) < width ? static_cast<DWORD>(mask.GetWidth()) : width;
  const DWORD rows = static_cast<DWORD>(mask.GetHeight()) < height ? static_cast<DWORD>(mask.GetHeight()) : height;
  if (!mask.GetBytes()) return;
  for (DWORD y = 0; y < rows; ++y) {
    // The mask holds one byte per pixel, and its rows follow each other without padding, at its
    // own width rather than the clipped one.
    const BYTE* inside = mask.GetBytes() + static_cast<size_t>(y) * mask.GetWidth();
    BYTE* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (DWORD x = 0; x < columns; ++x, row += bytes)
      if (!inside[x]) WritePixel(row, bytes, key);
  }
}

// The picture's rows in top-down order into the locked surface.
void ConvertPicture(const CPixelConverter& converter, const CDIBitmap& bitmap, BYTE* pixels, LONG pitch) {
  // Distance from one stored row to the next, padding included.
  const size_t stride = static_cast<size_t>(bitmap.GetBytesPerRow()) + bitmap.GetRowPadding();
  const DWORD height = bitmap.GetHeight();
  for (DWORD y = 0; y < height; ++y) {
    // A bottom-up bitmap stores its last row first: with height 4, surface row 0 comes from stored
    // row 3 and row 3 from stored row 0.
    const DWORD stored = bitmap.IsTopDown() ? y : height - 1 - y;
    converter.ConvertRows(pixels + static_cast<ptrdiff_t>(y) * pitch, 0, bitmap.GetPixels() + stored * stride, 0,
                          bitmap.GetWidth(), 1);
  }
}

}  // namespace

HRESULT CDDSkinBase::CreateOffscreenSurface(const CDisplayState& display, DWORD width, DWORD height,
                                            IDirectDrawSurface2** surface) {
  return display.CreateOffscreenSurface(width, height, surface);
}

HRESULT CDDSkinBase::CreateSurface(const CDisplayState* display, const CDIBitmap& bitmap, const CMask* mask,
                                   IDirectDrawSurface2** surface, bool useColorKey) {
  *surface = nullptr;
  if (!display || !display->GetDirectDraw()) return kNoDisplay;
  if (!bitmap.HasPixels()) return DDERR_INVALIDPARAMS;
  // A request for the key lapses when the picture has none. The picture then counts as opaque and
  // goes through ReplaceKey below.
  if (!bitmap.HasColorKey()) useColorKey = false;

  DisplayLockScope lock;
  IDirectDrawSurface2* made = nullptr;
  if (HRESULT result = CreateOffscreenSurface(*display, bitmap.GetWidth(), bitmap.GetHeight(), &made); FAILED(result))
    return result;
  // For failures once the surface exists: drops its sole reference and passes the code on, while
  // the caller's pointer stays null.
  auto fail = [&](HRESULT result) {
    made->Release();
    return result;
  };
  if (mask || useColorKey) {
    // Low and high ends are equal, so exactly one pixel value is transparent.
    DDCOLORKEY key{display->GetColorKey(), display->GetColorKey()};
    if (HRESULT result = made->SetColorKey(DDCKEY_SRCBLT, &key); FAILED(result)) return fail(result);
  }
  CPixelConverter converter;
  try {
    // The keyed conversion turns the picture's own key colour into the display's key value, the
    // one the surface was just given.
    if (useColorKey)
      converter.PrepareColorKeyed(display->GetFormat(), display->GetColorKey(), bitmap.GetFormat(),
                                  bitmap.GetColorKey(), display->GetColorTable());
    else
      converter.Prepare(display->GetFormat(), bitmap.GetFormat(), display->GetColorTable());
  } catch (...) {
    // The raw pointer has no owner that would release it while the exception passes through.
    made->Release();
    throw;
  }
  DDSURFACEDESC desc{};
  // DirectDraw requires the structure's size to be filled in before the call.
  desc.dwSize = sizeof desc;
  if (HRESULT result = made->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr); FAILED(result))
    return fail(result);
  BYTE* pixels = static_cast<BYTE*>(desc.lpSurface);
  ConvertPicture(converter, bitmap, pixels, desc.lPitch);
  // Must run before ApplyMask: afterwards it would find the key pixels the mask had just written
  // and make them opaque again. It is left out for a keyed picture because there the key values
  // are the wanted transparency.
  if (!useColorKey) ReplaceKey(pixels, desc.lPitch, bitmap.GetWidth(), bitmap.GetHeight(), *display);
  if (mask) ApplyMask(pixels, desc.lPitch, bitmap.GetWidth(), bitmap.GetHeight(), *mask, *display);
  if (HRESULT result = made->Unlock(desc.lpSurface); FAILED(result)) return fail(result);
  *surface = made;
  return DD_OK;
}

HRESULT CDDSkinBase::CreateWriter(const CDisplayState* display, const CBitmapFont* font, CDDWriter*& writer) {
  writer = nullptr;
  if (!font) return DD_OK;
  // The writer goes into the caller's variable before Create runs, so the caller owns it even if
  // Create fails or throws.
  writer = new (std::nothrow) CDDWriter;
  if (!writer) ThrowMemoryError();
  return writer->Create(display, *font);
}
