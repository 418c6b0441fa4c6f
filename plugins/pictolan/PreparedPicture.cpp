/*
 * Turns a picture into a system-memory DirectDraw surface that already has the display's format
 * and the size shown, so that drawing it is a plain blit. Prepare reads the display's format
 * first, because ScalePicture chooses its working format by it; the scaled bitmap is then
 * converted straight into the locked surface. The members are set only after every step has
 * succeeded, so a failure leaves nothing prepared.
 */
#include "plugins/pictolan/PreparedPicture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/bitmaps/BitmapStretcher.h"
#include "foundation/bitmaps/ColorPalette.h"
#include "foundation/bitmaps/ColorTable.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/PixelConverter.h"
#include "plugins/pictolan/PictureDither.h"

namespace pictolan {
namespace {

constexpr DWORD kPalettizedFlags = 0x1828;
constexpr DWORD kConversionTableBytes = 65536;
constexpr DWORD kSurfaceFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
constexpr DWORD kSurfaceCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
constexpr DWORD kNoRowPadding = 0;

CPixelFormat Rgb32() {
  CPixelFormat format;
  format.SetChannelBits(8, 8, 8, 0, 32);
  return format;
}

CPixelFormat Rgb565() {
  CPixelFormat format;
  format.SetChannelBits(5, 6, 5, 0);
  return format;
}

// The first row in memory order and the step to the next picture row from
// the top: a bottom-up bitmap is read from its last row upward.
const BYTE* TopRow(const CDIBitmap& bitmap, INT& pitch) {
  const INT bytesPerRow = static_cast<INT>(bitmap.GetBytesPerRow());
  if (bitmap.IsTopDown()) {
    pitch = bytesPerRow;
    return bitmap.GetPixels();
  }
  // With 3 rows of 12 bytes, the top row starts at byte 24 and the pitch is -12, so the rows are
  // read at 24, 12 and 0.
  pitch = -bytesPerRow;
  return bitmap.GetPixels() + static_cast<size_t>(bitmap.GetHeight() - 1) * bitmap.GetBytesPerRow();
}

// The source step per destination pixel in 16.16 fixed point, chosen so that the first and last
// pixels of both sizes coincide: 5 to 3 gives 4 * 65536 / 2 = 131072, a step of 2.0 that reads
// pixels 0, 2 and 4. A single pixel needs no step, and returning early avoids a division by zero.
// The 64-bit shift keeps sizes of 65536 and more from overflowing.
DWORD StepFor(DWORD sourceSize, DWORD destinationSize) {
  if (destinationSize <= 1) return 0;
  return static_cast<DWORD>(((uint64_t{sourceSize} << 16) - 65536) / (destinationSize - 1));
}

// The destination must already have its final size and the source's format; pixels are scaled or
// copied here, not converted.
void Stretch(const CDIBitmap& source, CDIBitmap& destination) {
  INT sourcePitch = 0;
  const BYTE* sourceTop = TopRow(source, sourcePitch);
  const DWORD width = destination.GetWidth();
  const DWORD height = destination.GetHeight();
  const INT destinationPitch = static_cast<INT>(destination.GetBytesPerRow());
  if (width == source.GetWidth() && height == source.GetHeight()) {
    // Only the bytes that hold pixels are copied, rounded up for formats below 8 bits. Going row
    // by row allows for a bottom-up source and for differing row padding.
    const size_t rowBytes = (size_t{width} * source.GetFormat().bitsPerPixel + 7) / 8;
    for (DWORD row = 0; row < height; ++row)
      std::memcpy(destination.GetPixels() + static_cast<size_t>(row) * destinationPitch,
                  sourceTop + static_cast<ptrdiff_t>(row) * sourcePitch, rowBytes);
    return;
  }
  CBitmapStretcher stretcher;
  stretcher.SetFormat(source.GetFormat());
  stretcher.StretchSmooth(destination.GetPixels(), destinationPitch, static_cast<INT>(width),
                          static_cast<INT>(height), sourceTop, sourcePitch, StepFor(source.GetWidth(), width),
                          StepFor(source.GetHeight(), height), 0, 0);
}

// The display's format as a bitmap format; a palettized display's palette
// and colour table come from the host.
struct DisplayFormat {
  CPixelFormat format;
  CColorTable table;
  std::unique_ptr<DWORD[]> palette;
  DWORD paletteCount = 0;
  bool palettized = false;
};

void ReadDisplayFormat(const HostApiTable& host, DisplayFormat& display) {
  DDSURFACEDESC description{};
  description.dwSize = sizeof description;
  host.HOST_GetPrimarySurfaceDesc(&description);
  const DDPIXELFORMAT& pixels = description.ddpfPixelFormat;
  display.palettized = (pixels.dwFlags & kPalettizedFlags) != 0;
  if (!display.palettized) {
    display.format.SetMasks(pixels.dwRGBBitCount, pixels.dwRBitMask, pixels.dwGBitMask, pixels.dwBBitMask,
                            pixels.dwRGBAlphaBitMask);
    return;
  }
  display.table.Setup(5, 6, 5, 8);
  host.HOST_GetColorConversionTable(display.table.GetCells());
  display.palette = std::make_unique<DWORD[]>(256);
  int32_t copied = 0;
  // If the host gives no palette the count is 0, and the dithering then takes every entry as black
  // when it works out the error.
  if (!host.HOST_GetPaletteEntries(display.palette.get(), 0, 256, &copied)) copied = 0;
  display.paletteCount = static_cast<DWORD>(std::clamp(copied, 0, 256));
  auto* palette = new CColorPalette;
  palette->SetEntries(display.paletteCount, display.palette.get());
  display.format.SetIndexed(8, palette);
  palette->Release();
}

// Chooses among three ways: dithering for an 8-bit palettized display, a plain copy when the
// layouts already agree, and the pixel converter for the rest. The rows of the target are always
// stepped by its own pitch, which may be larger than the bytes of a row.
void ConvertInto(BYTE* target, LONG targetPitch, const CDIBitmap& scaled, const DisplayFormat& display) {
  const DWORD width = scaled.GetWidth();
  const DWORD height = scaled.GetHeight();
  const INT sourcePitch = static_cast<INT>(scaled.GetBytesPerRow());
  if (display.palettized && display.format.bitsPerPixel == 8) {
    const CPixelFormat& source = scaled.GetFormat();
    // The dithering reads 32-bit pixels; ScalePicture delivers that format whenever the display is
    // palettized.
    DitherToPalette(DitherTarget{target, targetPitch},
                    DitherSource{scaled.GetPixels(), sourcePitch, {source.redMask, source.greenMask, source.blueMask}},
                    width, height, display.palette.get(), display.paletteCount, display.table);
    return;
  }
  if (!display.palettized && scaled.GetFormat().HasSameLayout(display.format)) {
    const size_t rowBytes = static_cast<size_t>(width) * display.format.bitsPerPixel / 8;
    for (DWORD row = 0; row < height; ++row)
      std::memcpy(target + static_cast<ptrdiff_t>(row) * targetPitch,
                  scaled.GetPixels() + static_cast<size_t>(row) * sourcePitch, rowBytes);
    return;
  }
  CPixelConverter converter;
  converter.Prepare(display.format, scaled.GetFormat(), display.palettized ? &display.table : nullptr);
  for (DWORD row = 0; row < height; ++row)
    converter.ConvertRows(target + static_cast<ptrdiff_t>(row) * targetPitch, 0,
                          scaled.GetPixels() + static_cast<size_t>(row) * sourcePitch, 0, width, 1);
}

// Holds the host's DirectDraw lock for a scope.
class DirectDrawLocked {
 public:
  explicit DirectDrawLocked(const HostApiTable& host) : m_Host(host), m_Draw(host.HOST_LockDirectDraw()) {}
  ~DirectDrawLocked() { m_Host.HOST_UnlockDirectDraw(); }
  DirectDrawLocked(const DirectDrawLocked&) = delete;
  DirectDrawLocked& operator=(const DirectDrawLocked&) = delete;
  IDirectDraw2* Get() const { return m_Draw; }

 private:
  const HostApiTable& m_Host;
  IDirectDraw2* m_Draw;
};

}  // namespace

// On success the caller owns the one reference in `surface`. A null `draw`, as when the host's
// lock yields no DirectDraw object, is answered with an error.
HRESULT CreateSystemSurface(IDirectDraw2* draw, DWORD width, DWORD height, IDirectDrawSurface2** surface) {
  if (!draw) return DDERR_GENERIC;
  DDSURFACEDESC description{};
  description.dwSize = sizeof description;
  description.dwFlags = kSurfaceFlags;
  description.dwWidth = width;
  description.dwHeight = height;
  description.ddsCaps.dwCaps = kSurfaceCaps;
  IDirectDrawSurface* first = nullptr;
  HRESULT result = draw->CreateSurface(&description, &first, nullptr);
  if (FAILED(result)) return result;
  // CreateSurface gives only the first interface version. The second holds its own reference, so
  // releasing the first keeps the surface alive, or frees it if the query failed.
  result = first->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(surface));
  first->Release();
  return result;
}

void ScalePicture(const CDIBitmap& picture, DWORD width, DWORD height, bool palettizedDisplay, CDIBitmap& scaled) {
  const CPixelFormat& own = picture.GetFormat();
  // RGB pictures scale in their own format and convert the few scaled
  // pixels (into 32 bits first for the dithering of a palettized display);
  // palettized ones are widened first, as indices do not blend.
  if (!own.IsPalettized()) {
    scaled.Create(width, height, kNoRowPadding, own, true);
    Stretch(picture, scaled);
    // Widening comes after the scaling, so a large 24-bit picture has only its scaled pixels
    // converted.
    if (palettizedDisplay && own.bitsPerPixel != 32) scaled.ChangeFormat(Rgb32(), nullptr, 1, kNoRowPadding);
    return;
  }
  // The widening is done on a copy, because the picture itself must stay unchanged for preparing
  // the other view.
  CDIBitmap wide;
  wide.Copy(picture);
  wide.ChangeFormat(palettizedDisplay ? Rgb32() : Rgb565(), nullptr);
  scaled.Create(width, height, kNoRowPadding, wide.GetFormat(), true);
  Stretch(wide, scaled);
}

HRESULT PreparedPicture::Prepare(const HostApiTable& host, const CDIBitmap& picture, const RECT& destination,
                                 int mode) {
  Release();
  // A destination without width or height still gets one pixel, since a surface needs a size.
  // m_Destination is later built from these corrected values, so it always matches the surface and
  // DrawPicture can blit without stretching.
  const DWORD width = static_cast<DWORD>(std::max<LONG>(1, destination.right - destination.left));
  const DWORD height = static_cast<DWORD>(std::max<LONG>(1, destination.bottom - destination.top));
  DisplayFormat display;
  ReadDisplayFormat(host, display);
  CDIBitmap scaled;
  ScalePicture(picture, width, height, display.palettized, scaled);

  // Taken only after the slow scaling, and held until the surface is finished. DrawPicture already
  // holds the display lock at this point, so the order is display lock first, DirectDraw lock
  // second.
  DirectDrawLocked lock(host);
  IDirectDrawSurface2* surface = nullptr;
  HRESULT result = CreateSystemSurface(lock.Get(), width, height, &surface);
  if (FAILED(result)) return result;
  RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof locked;
  result = surface->Lock(&whole, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  if (FAILED(result)) {
    surface->Release();
    return result;
  }
  // The conversion may throw while the surface is locked. It is unlocked and released before the
  // exception goes on to PreparePicture, which turns it into a failed draw.
  try {
    ConvertInto(static_cast<BYTE*>(locked.lpSurface), locked.lPitch, scaled, display);
  } catch (...) {
    surface->Unlock(nullptr);
    surface->Release();
    throw;
  }
  result = surface->Unlock(nullptr);
  if (FAILED(result)) {
    surface->Release();
    return result;
  }
  m_Surface = surface;
  m_Destination = RECT{destination.left, destination.top, destination.left + static_cast<LONG>(width),
                       destination.top + static_cast<LONG>(height)};
  m_Mode = mode;
  return DD_OK;
}

// Can be called with nothing prepared. The mode of -1 matches neither view, so the next draw
// prepares again.
void PreparedPicture::Release() {
  if (m_Surface) m_Surface->Release();
  m_Surface = nullptr;
  m_Mode = -1;
}

// With no surface this is false: nothing prepared is not the same as lost.
bool PreparedPicture::IsLost() const { return m_Surface && m_Surface->IsLost() == DDERR_SURFACELOST; }

}  // namespace pictolan
