#include "plugins/pictolan/pictures/TiffLibrary.h"

#include <dlfcn.h>

// The functions below are those of libtiff 4.5, the first release under
// this library name.
#if !defined(TIFFLIB_MAJOR_VERSION)
#error "libtiff 4.5 or later expected"
#endif

namespace pictolan {
namespace {

constexpr const char* kLibraryName = "libtiff.so.6";

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const TiffLibrary* Load() {
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TiffLibrary tiff;
  if (Bind(library, "TIFFOpenOptionsAlloc", tiff.openOptionsAlloc) &&
      Bind(library, "TIFFOpenOptionsFree", tiff.openOptionsFree) &&
      Bind(library, "TIFFOpenOptionsSetErrorHandlerExtR", tiff.openOptionsSetErrorHandlerExtR) &&
      Bind(library, "TIFFOpenOptionsSetWarningHandlerExtR", tiff.openOptionsSetWarningHandlerExtR) &&
      Bind(library, "TIFFOpenOptionsSetMaxSingleMemAlloc", tiff.openOptionsSetMaxSingleMemAlloc) &&
      Bind(library, "TIFFClientOpenExt", tiff.clientOpenExt) && Bind(library, "TIFFClose", tiff.close) &&
      Bind(library, "TIFFGetField", tiff.getField) && Bind(library, "TIFFGetFieldDefaulted", tiff.getFieldDefaulted) &&
      Bind(library, "TIFFIsTiled", tiff.isTiled) && Bind(library, "TIFFReadRGBAImage", tiff.readRGBAImage) &&
      Bind(library, "TIFFScanlineSize", tiff.scanlineSize) && Bind(library, "TIFFReadScanline", tiff.readScanline))
    return &tiff;
  return nullptr;
}

}  // namespace

const TiffLibrary* TiffLibrary::Get() {
  static const TiffLibrary* const loaded = Load();
  return loaded;
}

}  // namespace pictolan
