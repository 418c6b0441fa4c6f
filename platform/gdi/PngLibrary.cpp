/*
 * Binds libpng's writing functions by name into one table shared by the whole process. The outcome
 * of the first request is kept, so a failed load stays null and is not tried again.
 */
#include "PngLibrary.h"

#include "platform/modules/LibraryFunctions.h"

namespace twl::gdi {
namespace {

const PngLibrary* LoadPng() {
  // Static because callers keep using the returned pointer after this function ends.
  static PngLibrary calls;
  const LibraryFunction functions[] = {
      {"png_create_write_struct", calls.createWriteStruct},
      {"png_create_info_struct", calls.createInfoStruct},
      {"png_destroy_write_struct", calls.destroyWriteStruct},
      {"png_set_longjmp_fn", calls.setLongjmpFn},
      {"png_init_io", calls.initIo},
      {"png_set_IHDR", calls.setIhdr},
      {"png_set_filter", calls.setFilter},
      {"png_set_compression_level", calls.setCompressionLevel},
      {"png_write_info", calls.writeInfo},
      {"png_write_row", calls.writeRow},
      {"png_write_end", calls.writeEnd},
  };
  return BindLibrary("libpng16.so.16", functions) ? &calls : nullptr;
}

}  // namespace

const PngLibrary* PngLibrary::Get() {
  static const PngLibrary* const loaded = LoadPng();
  return loaded;
}

}  // namespace twl::gdi
