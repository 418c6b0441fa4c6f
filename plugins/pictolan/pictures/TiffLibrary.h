// libtiff, loaded the first time a TIFF picture is read, with the
// compression libraries it brings (WebP, Zstandard, LERC, JBIG, libdeflate).
#pragma once

#include <tiffio.h>

namespace pictolan {

struct TiffLibrary {
  decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc = nullptr;
  decltype(&TIFFOpenOptionsFree) openOptionsFree = nullptr;
  decltype(&TIFFOpenOptionsSetErrorHandlerExtR) openOptionsSetErrorHandlerExtR = nullptr;
  decltype(&TIFFOpenOptionsSetWarningHandlerExtR) openOptionsSetWarningHandlerExtR = nullptr;
  decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc = nullptr;
  decltype(&TIFFClientOpenExt) clientOpenExt = nullptr;
  decltype(&TIFFClose) close = nullptr;
  decltype(&TIFFGetField) getField = nullptr;
  decltype(&TIFFGetFieldDefaulted) getFieldDefaulted = nullptr;
  decltype(&TIFFIsTiled) isTiled = nullptr;
  decltype(&TIFFReadRGBAImage) readRGBAImage = nullptr;
  decltype(&TIFFScanlineSize) scanlineSize = nullptr;
  decltype(&TIFFReadScanline) readScanline = nullptr;

  // The library, loaded on the first call; null when it or one of these
  // functions is missing. Kept loaded for the process's life. Any thread.
  static const TiffLibrary* Get();
};

}  // namespace pictolan
