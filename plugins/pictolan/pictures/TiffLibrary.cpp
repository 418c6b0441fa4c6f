/*
 * Binds the libtiff functions the decoders use to a table of typed pointers at run time, so that a
 * missing library becomes a null result from Get.
 */
#include "plugins/pictolan/pictures/TiffLibrary.h"

#include "platform/modules/LibraryFunctions.h"

// The functions below are those of libtiff 4.5, the first release under
// this library name.
#if !defined(TIFFLIB_MAJOR_VERSION)
#error "libtiff 4.5 or later expected"
#endif

namespace pictolan {
namespace {

constexpr const char* kTiffLibraryName = "libtiff.so.6";

const TiffLibrary* LoadTiff() {
  static TiffLibrary tiff;
  // Each exported name is paired with the member declared from the same function. A member added
  // to TiffLibrary needs a row here, or it stays null.
  const twl::LibraryFunction functions[] = {
      {"TIFFOpenOptionsAlloc", tiff.openOptionsAlloc},
      {"TIFFOpenOptionsFree", tiff.openOptionsFree},
      {"TIFFOpenOptionsSetErrorHandlerExtR", tiff.openOptionsSetErrorHandlerExtR},
      {"TIFFOpenOptionsSetWarningHandlerExtR", tiff.openOptionsSetWarningHandlerExtR},
      {"TIFFOpenOptionsSetMaxSingleMemAlloc", tiff.openOptionsSetMaxSingleMemAlloc},
      {"TIFFClientOpenExt", tiff.clientOpenExt},
      {"TIFFClose", tiff.close},
      {"TIFFGetField", tiff.getField},
      {"TIFFGetFieldDefaulted", tiff.getFieldDefaulted},
      {"TIFFIsTiled", tiff.isTiled},
      {"TIFFReadRGBAImage", tiff.readRGBAImage},
      {"TIFFScanlineSize", tiff.scanlineSize},
      {"TIFFReadScanline", tiff.readScanline},
  };
  return twl::BindLibrary(kTiffLibraryName, functions) ? &tiff : nullptr;
}

}  // namespace

const TiffLibrary* TiffLibrary::Get() {
  // The static's initializer runs once even when several threads arrive together. A failed load is
  // remembered too: later calls return null without another try.
  static const TiffLibrary* const loaded = LoadTiff();
  return loaded;
}

}  // namespace pictolan
