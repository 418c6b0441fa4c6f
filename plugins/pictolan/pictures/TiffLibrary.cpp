#include "plugins/pictolan/pictures/TiffLibrary.h"

#include "plugins/pictolan/pictures/LibraryBinding.h"

// The functions below are those of libtiff 4.5, the first release under
// this library name.
#if !defined(TIFFLIB_MAJOR_VERSION)
#error "libtiff 4.5 or later expected"
#endif

namespace pictolan {
namespace {

constexpr const char* kTiffLibraryName = "libtiff.so.6";

const TiffLibrary* LoadTiff() {
  void* library = dlopen(kTiffLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TiffLibrary tiff;
  if (BindFunction(library, "TIFFOpenOptionsAlloc", tiff.openOptionsAlloc) &&
      BindFunction(library, "TIFFOpenOptionsFree", tiff.openOptionsFree) &&
      BindFunction(library, "TIFFOpenOptionsSetErrorHandlerExtR", tiff.openOptionsSetErrorHandlerExtR) &&
      BindFunction(library, "TIFFOpenOptionsSetWarningHandlerExtR", tiff.openOptionsSetWarningHandlerExtR) &&
      BindFunction(library, "TIFFOpenOptionsSetMaxSingleMemAlloc", tiff.openOptionsSetMaxSingleMemAlloc) &&
      BindFunction(library, "TIFFClientOpenExt", tiff.clientOpenExt) && BindFunction(library, "TIFFClose", tiff.close) &&
      BindFunction(library, "TIFFGetField", tiff.getField) && BindFunction(library, "TIFFGetFieldDefaulted", tiff.getFieldDefaulted) &&
      BindFunction(library, "TIFFIsTiled", tiff.isTiled) && BindFunction(library, "TIFFReadRGBAImage", tiff.readRGBAImage) &&
      BindFunction(library, "TIFFScanlineSize", tiff.scanlineSize) && BindFunction(library, "TIFFReadScanline", tiff.readScanline))
    return &tiff;
  return nullptr;
}

}  // namespace

const TiffLibrary* TiffLibrary::Get() {
  static const TiffLibrary* const loaded = LoadTiff();
  return loaded;
}

}  // namespace pictolan
