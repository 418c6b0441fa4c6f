/*
 * Takes a decoder from a header's claimed size to an empty bitmap, checking for no pixels and then
 * for too many before creating anything.
 */
#include "plugins/pictolan/pictures/DecodeOptions.h"

#include "foundation/bitmaps/DIBitmap.h"

namespace pictolan {

bool CreatePictureBitmap(CDIBitmap& bitmap, DWORD width, DWORD height, const CPixelFormat& format, bool topDown,
                         const DecodeOptions& options) {
  if (width == 0 || height == 0) return false;
  RefuseTooManyPixels(width, height, options.maxPixels);
  bitmap.Create(width, height, 0, format, topDown);
  return true;
}

}  // namespace pictolan
