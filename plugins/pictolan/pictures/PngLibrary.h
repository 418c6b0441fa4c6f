// libpng's reader, loaded the first time a PNG picture is read.
#pragma once

#include <png.h>

namespace pictolan {

struct PngLibrary {
  decltype(&png_sig_cmp) sigCmp = nullptr;
  decltype(&png_create_read_struct) createReadStruct = nullptr;
  decltype(&png_create_info_struct) createInfoStruct = nullptr;
  decltype(&png_destroy_read_struct) destroyReadStruct = nullptr;
  decltype(&png_set_longjmp_fn) setLongjmpFn = nullptr;
  decltype(&png_longjmp) longJump = nullptr;
  decltype(&png_error) error = nullptr;
  decltype(&png_get_error_ptr) getErrorPtr = nullptr;
  decltype(&png_get_io_ptr) getIoPtr = nullptr;
  decltype(&png_set_read_fn) setReadFn = nullptr;
  decltype(&png_set_sig_bytes) setSigBytes = nullptr;
  decltype(&png_set_keep_unknown_chunks) setKeepUnknownChunks = nullptr;
  decltype(&png_set_chunk_malloc_max) setChunkMallocMax = nullptr;
  decltype(&png_read_info) readInfo = nullptr;
  decltype(&png_get_IHDR) getIhdr = nullptr;
  decltype(&png_get_PLTE) getPlte = nullptr;
  decltype(&png_get_valid) getValid = nullptr;
  decltype(&png_get_tRNS) getTrns = nullptr;
  decltype(&png_get_sRGB) getSrgb = nullptr;
  decltype(&png_set_sRGB) setSrgb = nullptr;
  decltype(&png_set_strip_16) setStrip16 = nullptr;
  decltype(&png_set_strip_alpha) setStripAlpha = nullptr;
  decltype(&png_set_swap) setSwap = nullptr;
  decltype(&png_set_interlace_handling) setInterlaceHandling = nullptr;
  decltype(&png_read_update_info) readUpdateInfo = nullptr;
  decltype(&png_get_rowbytes) getRowbytes = nullptr;
  decltype(&png_read_image) readImage = nullptr;
  decltype(&png_read_end) readEnd = nullptr;

  // The library, loaded on the first call; null when it or one of these
  // functions is missing. Kept loaded for the process's life. Any thread.
  static const PngLibrary* Get();
};

}  // namespace pictolan
