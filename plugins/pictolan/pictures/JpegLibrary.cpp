#include "plugins/pictolan/pictures/JpegLibrary.h"

#include "platform/modules/LibraryFunctions.h"

// The records the decoder hands the library are laid out as this header
// says: the library loaded must be the one of the same interface.
#if JPEG_LIB_VERSION != 62
#error "the libjpeg 6.2 interface expected"
#endif

namespace pictolan {
namespace {

constexpr const char* kJpegLibraryName = "libjpeg.so.62";

const JpegLibrary* LoadJpeg() {
  static JpegLibrary jpeg;
  const twl::LibraryFunction functions[] = {
      {"jpeg_std_error", jpeg.stdError},
      {"jpeg_CreateDecompress", jpeg.createDecompress},
      {"jpeg_read_header", jpeg.readHeader},
      {"jpeg_start_decompress", jpeg.startDecompress},
      {"jpeg_read_scanlines", jpeg.readScanlines},
      {"jpeg_finish_decompress", jpeg.finishDecompress},
      {"jpeg_destroy_decompress", jpeg.destroyDecompress},
      {"jpeg_resync_to_restart", jpeg.resyncToRestart},
  };
  return twl::BindLibrary(kJpegLibraryName, functions) ? &jpeg : nullptr;
}

}  // namespace

const JpegLibrary* JpegLibrary::Get() {
  static const JpegLibrary* const loaded = LoadJpeg();
  return loaded;
}

}  // namespace pictolan
