// StretchDIBits: a picture in the caller's memory put onto a DC as a DIB
// section of it would be by StretchBlt.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "PixelRows.h"
#include "twlwin/errors.h"
#include "twlwin/gdi.h"

using namespace twl::gdi;

namespace {

// The caller's 32-bit rows put onto a 32-bit surface of the same layout,
// scaled or not, straight from its memory (a video frame each paint);
// false for everything else and for a source area reaching outside the
// picture.
bool CopyStraight(HDC dc, int x, int y, int width, int height, int sourceX, int sourceTop, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFOHEADER& header, DWORD rop) {
  if (rop != SRCCOPY || header.biBitCount != 32 || header.biCompression != BI_RGB) return false;
  auto dest = FindDc(dc);
  if (!dest || !dest->surface) return false;
  const PixelFormat format;  // BI_RGB's 32-bit layout
  const PixelFormat& to = dest->surface->Format();
  if (to.bitsPerPixel != 32 || to.redMask != format.redMask || to.greenMask != format.greenMask ||
      to.blueMask != format.blueMask)
    return false;
  const int imageHeight = std::abs(header.biHeight);
  const ptrdiff_t stride = static_cast<ptrdiff_t>(header.biWidth) * 4;
  const auto* first = static_cast<const uint8_t*>(bits);
  const PixelRows32 rows = header.biHeight < 0
                               ? PixelRows32{first, stride, static_cast<int>(header.biWidth), imageHeight}
                               : PixelRows32{first + stride * (imageHeight - 1), -stride,
                                             static_cast<int>(header.biWidth), imageHeight};
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return true;
  const RECT logical{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  const RECT target = dest->ToDeviceClipped(logical);
  const POINT destCorner = dest->ToDevice(logical.left, logical.top);
  return CopyRows32(*dest, target, destCorner, width, height, rows, POINT{sourceX, sourceTop}, sourceWidth,
                    sourceHeight, format.redMask | format.greenMask | format.blueMask);
}

}  // namespace

TWLAPI int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                         int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!bits || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biWidth <= 0 ||
      info->bmiHeader.biHeight == 0 || info->bmiHeader.biHeight == INT32_MIN || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  constexpr int kLimit = 1 << 27;  // as far as device coordinates go
  for (int v : {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, static_cast<int>(info->bmiHeader.biWidth),
                static_cast<int>(info->bmiHeader.biHeight)}) {
    if (v <= -kLimit || v >= kLimit) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const int imageHeight = std::abs(header.biHeight);
  const int lines = std::abs(sourceHeight);
  // A bottom-up picture counts the source rectangle from its bottom row.
  const int sourceTop = header.biHeight < 0 ? sourceY : imageHeight - sourceY - sourceHeight;
  if (CopyStraight(dc, x, y, width, height, sourceX, sourceTop, sourceWidth, sourceHeight, bits, header, rop))
    return lines;
  // Any other picture or copy: through a DIB section holding the picture.
  void* sectionBits = nullptr;
  HBITMAP section = CreateDIBSection(dc, info, usage, &sectionBits, nullptr, 0);
  if (!section) return 0;
  const size_t stride = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  std::memcpy(sectionBits, bits, stride * static_cast<size_t>(imageHeight));
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = memory ? SelectObject(memory, section) : nullptr;
  const BOOL drawn = old && StretchBlt(dc, x, y, width, height, memory, sourceX, sourceTop, sourceWidth, sourceHeight, rop);
  if (old) SelectObject(memory, old);
  if (memory) DeleteDC(memory);
  DeleteObject(section);
  return drawn ? lines : 0;
}
