#include "plugins/pictolan/pictures/PictureSizeLimit.h"

#include "foundation/bitmaps/BitmapError.h"
#include "foundation/runtime/Localizer.h"

namespace pictolan {

CPictureTooLargeError::CPictureTooLargeError()
    : CError(CStr(GetLocalizer().GetString("CDIBitmap.ErrorCaption", "Bitmap error")),
             CStr(GetLocalizer().GetString(kTooLargeKey, kTooLargeText))) {}

void RefuseTooManyPixels(uint64_t width, uint64_t height, uint64_t maxPixels) {
  // Each side fits 32 bits wherever it comes from, so the product cannot
  // overflow; a side beyond that is too large by itself.
  if (width > UINT32_MAX || height > UINT32_MAX || width * height > maxPixels) ThrowError<CPictureTooLargeError>();
}

}  // namespace pictolan
