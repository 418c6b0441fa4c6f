// Copies between DCs with raster operations, and scaled copies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DeviceContext.h"
#include "PixelRows.h"
#include "Raster.h"
#include "twlwin/errors.h"
#include "twlwin/gdi.h"

using namespace twl::gdi;

namespace {

// The colour a source pixel stands for in the destination: monochrome
// bitmaps take the colours of the DCs, as Windows does.
COLORREF Convert(COLORREF sourcePixel, const DeviceContext& source, const DeviceContext& dest) {
  bool fromMono = source.surface->IsMonochrome();
  bool toMono = dest.surface->IsMonochrome();
  if (fromMono && !toMono) return sourcePixel == RGB(0, 0, 0) ? dest.textColour : dest.bkColour;
  if (toMono && !fromMono) return sourcePixel == source.bkColour ? RGB(255, 255, 255) : RGB(0, 0, 0);
  return sourcePixel;
}

// One axis of a scaled copy: device coordinate in the source for the
// destination pixel `index` of `count` (both extents may be negative,
// which mirrors).
int SourceCoordinate(int start, int extent, int destIndex, int destExtent) {
  double u = (destIndex + 0.5) / std::abs(destExtent);
  if ((extent < 0) != (destExtent < 0)) u = 1.0 - u;
  double origin = extent < 0 ? start + extent : start;
  return static_cast<int>(std::floor(origin + u * std::abs(extent)));
}

PixelRows32 RowsOf(const Bitmap& bitmap) {
  const uint8_t* top = bitmap.Row(0);
  const ptrdiff_t step = bitmap.Height() > 1 ? bitmap.Row(1) - top : bitmap.Stride();
  return PixelRows32{top, step, bitmap.Width(), bitmap.Height()};
}

// out[i] = in[i] & bits for `count` pixels of two rows that do not
// overlap; eight at a time so that the compiler moves them as vectors.
void CopyRowMasked(uint32_t* __restrict out, const uint32_t* __restrict in, int count, uint32_t bits) {
  int i = 0;
  for (; i + 8 <= count; i += 8)
    for (int k = 0; k < 8; ++k) out[i + k] = in[i + k] & bits;
  for (; i < count; ++i) out[i] = in[i] & bits;
}

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
  return a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask;
}

// A plain copy between 32-bit surfaces of one layout (a picture onto a
// window, scaled or not) moves whole pixels instead of colours; false when
// the copy needs the general path (other formats or operations, a masked
// or shared source, a source area partly outside its bitmap).
bool CopyPixels32(const DeviceContext& dest, const DeviceContext& source, const RECT& target, POINT destCorner,
                  int width, int height, int sx, int sy, int sw, int sh) {
  const Bitmap& from = *source.surface;
  Bitmap& to = *dest.surface;
  if (from.BitsPerPixel() != 32 || !SameFormat(from.Format(), to.Format()) || source.mask || &from == &to) return false;
  if (source.pixelLock && source.pixelLock == dest.pixelLock) return false;
  const uint32_t colourBits = from.Format().redMask | from.Format().greenMask | from.Format().blueMask;
  PixelAccess reading(source);
  return CopyRows32(dest, target, destCorner, width, height, RowsOf(from), source.ToDevice(sx, sy), sw, sh,
                    colourBits);
}

BOOL Blit(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, int sw, int sh,
          DWORD rop) {
  auto dest = FindDc(destHandle);
  if (!dest) return FALSE;
  std::shared_ptr<DeviceContext> source;
  if (RopUsesSource(rop)) {
    source = FindDc(sourceHandle);
    if (!source) return FALSE;
  }
  constexpr int kLimit = 1 << 27;
  for (int v : {x, y, width, height, sx, sy, sw, sh}) {
    if (v <= -kLimit || v >= kLimit) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  if (width == 0 || height == 0 || sw == 0 || sh == 0) return TRUE;
  if (!dest->surface || (source && !source->surface)) return TRUE;

  RECT logical{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  RECT target = dest->ToDeviceClipped(logical);
  POINT destCorner = dest->ToDevice(logical.left, logical.top);
  COLORREF pattern = dest->brushObject && !dest->brushObject->hollow ? dest->brushObject->colour : RGB(255, 255, 255);

  if (source && rop == SRCCOPY &&
      CopyPixels32(*dest, *source, target, destCorner, width, height, sx, sy, sw, sh))
    return TRUE;

  // Read every source pixel first: source and destination may be one bitmap.
  int columns = target.right - target.left;
  int rows = target.bottom - target.top;
  std::vector<COLORREF> sourcePixels;
  std::vector<uint8_t> present;
  if (source) {
    PixelAccess reading(*source);
    POINT sourceOrigin = source->ToDevice(sx, sy);
    sourcePixels.resize(static_cast<size_t>(columns) * rows);
    present.resize(sourcePixels.size());
    for (int row = 0; row < rows; ++row) {
      int srcY = SourceCoordinate(sourceOrigin.y, sh, target.top + row - destCorner.y, height);
      for (int column = 0; column < columns; ++column) {
        int srcX = SourceCoordinate(sourceOrigin.x, sw, target.left + column - destCorner.x, width);
        if (!source->surface->Contains(srcX, srcY)) continue;
        if (source->mask && !source->mask->Contains(srcX, srcY)) continue;  // not the window's
        size_t at = static_cast<size_t>(row) * columns + column;
        sourcePixels[at] = Convert(source->surface->GetPixel(srcX, srcY), *source, *dest);
        present[at] = 1;
      }
    }
  }
  PixelAccess writing(*dest, target);
  dest->ForEachSpan(target, [&](int py, int left, int right) {
    for (int px = left; px < right; ++px) {
      size_t at = static_cast<size_t>(py - target.top) * columns + (px - target.left);
      if (source && !present[at]) continue;
      COLORREF src = source ? sourcePixels[at] : 0;
      COLORREF result = (rop >> 16 & 0xFF) == 0xCC ? src : ApplyRop3(rop, pattern, src, dest->surface->GetPixel(px, py));
      dest->surface->SetPixel(px, py, result);
    }
  });
  return TRUE;
}

}  // namespace

namespace twl::gdi {

bool CopyRows32(const DeviceContext& dest, const RECT& target, POINT destCorner, int width, int height,
                const PixelRows32& from, POINT sourceOrigin, int sw, int sh, uint32_t colourBits) {
  if (target.left >= target.right || target.top >= target.bottom) return true;
  Bitmap& to = *dest.surface;
  if (sw == width && sh == height && width > 0 && height > 0) {
    // Unscaled: each row is one run of the source (a video frame a paint).
    const int dx = sourceOrigin.x - destCorner.x;
    const int dy = sourceOrigin.y - destCorner.y;
    if (target.left + dx < 0 || target.right + dx > from.width || target.top + dy < 0 ||
        target.bottom + dy > from.height)
      return false;
    PixelAccess writing(dest, target);
    dest.ForEachSpan(target, [&](int py, int left, int right) {
      auto* out = reinterpret_cast<uint32_t*>(to.Row(py));
      CopyRowMasked(out + left, from.Row(py + dy) + dx + left, right - left, colourBits);
    });
    return true;
  }
  const int columns = target.right - target.left;
  const int rows = target.bottom - target.top;
  std::vector<int> sourceX(static_cast<size_t>(columns));
  std::vector<int> sourceY(static_cast<size_t>(rows));
  for (int column = 0; column < columns; ++column) {
    sourceX[column] = SourceCoordinate(sourceOrigin.x, sw, target.left + column - destCorner.x, width);
    if (sourceX[column] < 0 || sourceX[column] >= from.width) return false;
  }
  for (int row = 0; row < rows; ++row) {
    sourceY[row] = SourceCoordinate(sourceOrigin.y, sh, target.top + row - destCorner.y, height);
    if (sourceY[row] < 0 || sourceY[row] >= from.height) return false;
  }
  PixelAccess writing(dest, target);
  dest.ForEachSpan(target, [&](int py, int left, int right) {
    const uint32_t* in = from.Row(sourceY[py - target.top]);
    auto* out = reinterpret_cast<uint32_t*>(to.Row(py));
    for (int px = left; px < right; ++px) out[px] = in[sourceX[px - target.left]] & colourBits;
  });
  return true;
}

}  // namespace twl::gdi

TWLAPI BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  if (width < 0 || height < 0) return TRUE;
  return Blit(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

TWLAPI BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, DWORD rop) {
  return Blit(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop);
}
