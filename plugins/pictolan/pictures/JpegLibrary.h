// libjpeg, loaded the first time a JPEG picture is read.
#pragma once

#include <cstdio>  // jpeglib.h uses FILE and size_t without including them

#include <jpeglib.h>

namespace pictolan {

struct JpegLibrary {
  decltype(&jpeg_std_error) stdError = nullptr;
  decltype(&jpeg_CreateDecompress) createDecompress = nullptr;
  decltype(&jpeg_read_header) readHeader = nullptr;
  decltype(&jpeg_start_decompress) startDecompress = nullptr;
  decltype(&jpeg_read_scanlines) readScanlines = nullptr;
  decltype(&jpeg_finish_decompress) finishDecompress = nullptr;
  decltype(&jpeg_destroy_decompress) destroyDecompress = nullptr;
  decltype(&jpeg_resync_to_restart) resyncToRestart = nullptr;

  // The library, loaded on the first call; null when it or one of these
  // functions is missing. Kept loaded for the process's life. Any thread.
  static const JpegLibrary* Get();
};

}  // namespace pictolan
