/*
 * Fetches the fixed caption and the caller's text through the localizer, each with its English
 * default, and throws both as a CError.
 */
#include "foundation/bitmaps/BitmapError.h"

#include "foundation/runtime/Localizer.h"

void ThrowBitmapError(const char* textKey, const char* textDefault) {
  CStringLocalizer& localizer = GetLocalizer();
  ThrowError<CError>(CStr(localizer.GetString("CDIBitmap.ErrorCaption", "Bitmap error")),
                     CStr(localizer.GetString(textKey, textDefault)));
}
