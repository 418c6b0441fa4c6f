// libpng's writer, loaded where the first picture is written (snapshots)
// rather than with the platform library: most runs write none, and the
// library's symbols stay out of the scope that every other symbol lookup
// of the process walks first.
#pragma once

#include <png.h>

namespace twl::gdi {

struct PngLibrary {
  decltype(&png_create_write_struct) createWriteStruct = nullptr;
  decltype(&png_create_info_struct) createInfoStruct = nullptr;
  decltype(&png_destroy_write_struct) destroyWriteStruct = nullptr;
  decltype(&png_set_longjmp_fn) setLongjmpFn = nullptr;
  decltype(&png_init_io) initIo = nullptr;
  decltype(&png_set_IHDR) setIhdr = nullptr;
  decltype(&png_set_filter) setFilter = nullptr;
  decltype(&png_set_compression_level) setCompressionLevel = nullptr;
  decltype(&png_write_info) writeInfo = nullptr;
  decltype(&png_write_row) writeRow = nullptr;
  decltype(&png_write_end) writeEnd = nullptr;

  // Loads the library on the first call; null when it or one of its
  // functions is missing. Kept loaded for the program's life.
  static const PngLibrary* Get();
};

}  // namespace twl::gdi
