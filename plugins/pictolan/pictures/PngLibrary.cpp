/*
 * Binds libpng's read functions by name at run time into one static table, which the PNG decoder
 * calls through instead of linking to the library. Get runs LoadPng once and hands out its result
 * from then on.
 */
#include "plugins/pictolan/pictures/PngLibrary.h"

#include "platform/modules/LibraryFunctions.h"

namespace pictolan {
namespace {

// The library of the interface the header describes (libpng 1.6).
#if PNG_LIBPNG_VER_SONUM != 16
#error "the libpng 1.6 interface expected"
#endif
// The 16 in the name must agree with the check above, because the pointer types come from the
// compiled header.
constexpr const char* kPngLibraryName = "libpng16.so.16";

const PngLibrary* LoadPng() {
  // Static, since the returned pointer outlives this call.
  static PngLibrary png;
  // A member added to PngLibrary needs a row here, or it stays null although loading succeeds.
  const twl::LibraryFunction functions[] = {
      {"png_sig_cmp", png.sigCmp},
      {"png_create_read_struct", png.createReadStruct},
      {"png_create_info_struct", png.createInfoStruct},
      {"png_destroy_read_struct", png.destroyReadStruct},
      {"png_set_longjmp_fn", png.setLongjmpFn},
      {"png_longjmp", png.longJump},
      {"png_error", png.error},
      {"png_get_error_ptr", png.getErrorPtr},
      {"png_get_io_ptr", png.getIoPtr},
      {"png_set_read_fn", png.setReadFn},
      {"png_set_sig_bytes", png.setSigBytes},
      {"png_set_keep_unknown_chunks", png.setKeepUnknownChunks},
      {"png_set_chunk_malloc_max", png.setChunkMallocMax},
      {"png_read_info", png.readInfo},
      {"png_get_IHDR", png.getIhdr},
      {"png_get_PLTE", png.getPlte},
      {"png_get_valid", png.getValid},
      {"png_get_tRNS", png.getTrns},
      {"png_get_sRGB", png.getSrgb},
      {"png_set_sRGB", png.setSrgb},
      {"png_set_strip_16", png.setStrip16},
      {"png_set_strip_alpha", png.setStripAlpha},
      {"png_set_swap", png.setSwap},
      {"png_set_interlace_handling", png.setInterlaceHandling},
      {"png_read_update_info", png.readUpdateInfo},
      {"png_get_rowbytes", png.getRowbytes},
      {"png_read_image", png.readImage},
      {"png_read_end", png.readEnd},
  };
  return twl::BindLibrary(kPngLibraryName, functions) ? &png : nullptr;
}

}  // namespace

const PngLibrary* PngLibrary::Get() {
  // Concurrent first calls wait for one load; a null result is kept too, so a failed load is not
  // retried.
  static const PngLibrary* const loaded = LoadPng();
  return loaded;
}

}  // namespace pictolan
