#include "plugins/pictolan/pictures/JpegLibrary.h"

#include "plugins/pictolan/pictures/LibraryBinding.h"

// The records the decoder hands the library are laid out as this header
// says: the library loaded must be the one of the same interface.
#if JPEG_LIB_VERSION != 62
#error "the libjpeg 6.2 interface expected"
#endif

namespace pictolan {
namespace {

constexpr const char* kJpegLibraryName = "libjpeg.so.62";

const JpegLibrary* LoadJpeg() {
  void* library = dlopen(kJpegLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static JpegLibrary jpeg;
  if (BindFunction(library, "jpeg_std_error", jpeg.stdError) &&
      BindFunction(library, "jpeg_CreateDecompress", jpeg.createDecompress) &&
      BindFunction(library, "jpeg_read_header", jpeg.readHeader) &&
      BindFunction(library, "jpeg_start_decompress", jpeg.startDecompress) &&
      BindFunction(library, "jpeg_read_scanlines", jpeg.readScanlines) &&
      BindFunction(library, "jpeg_finish_decompress", jpeg.finishDecompress) &&
      BindFunction(library, "jpeg_destroy_decompress", jpeg.destroyDecompress) &&
      BindFunction(library, "jpeg_resync_to_restart", jpeg.resyncToRestart))
    return &jpeg;
  return nullptr;
}

}  // namespace

const JpegLibrary* JpegLibrary::Get() {
  static const JpegLibrary* const loaded = LoadJpeg();
  return loaded;
}

}  // namespace pictolan
