#include "plugins/pictolan/pictures/PngLibrary.h"

#include "plugins/pictolan/pictures/LibraryBinding.h"

namespace pictolan {
namespace {

// The library of the interface the header describes (libpng 1.6).
#if PNG_LIBPNG_VER_SONUM != 16
#error "the libpng 1.6 interface expected"
#endif
constexpr const char* kPngLibraryName = "libpng16.so.16";

const PngLibrary* LoadPng() {
  void* library = dlopen(kPngLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static PngLibrary png;
  if (BindFunction(library, "png_sig_cmp", png.sigCmp) &&
      BindFunction(library, "png_create_read_struct", png.createReadStruct) &&
      BindFunction(library, "png_create_info_struct", png.createInfoStruct) &&
      BindFunction(library, "png_destroy_read_struct", png.destroyReadStruct) &&
      BindFunction(library, "png_set_longjmp_fn", png.setLongjmpFn) &&
      BindFunction(library, "png_longjmp", png.longJump) && BindFunction(library, "png_error", png.error) &&
      BindFunction(library, "png_get_error_ptr", png.getErrorPtr) &&
      BindFunction(library, "png_get_io_ptr", png.getIoPtr) &&
      BindFunction(library, "png_set_read_fn", png.setReadFn) &&
      BindFunction(library, "png_set_sig_bytes", png.setSigBytes) &&
      BindFunction(library, "png_set_keep_unknown_chunks", png.setKeepUnknownChunks) &&
      BindFunction(library, "png_set_chunk_malloc_max", png.setChunkMallocMax) &&
      BindFunction(library, "png_read_info", png.readInfo) && BindFunction(library, "png_get_IHDR", png.getIhdr) &&
      BindFunction(library, "png_get_PLTE", png.getPlte) && BindFunction(library, "png_get_valid", png.getValid) &&
      BindFunction(library, "png_get_tRNS", png.getTrns) && BindFunction(library, "png_get_sRGB", png.getSrgb) &&
      BindFunction(library, "png_set_sRGB", png.setSrgb) &&
      BindFunction(library, "png_set_strip_16", png.setStrip16) &&
      BindFunction(library, "png_set_strip_alpha", png.setStripAlpha) &&
      BindFunction(library, "png_set_swap", png.setSwap) &&
      BindFunction(library, "png_set_interlace_handling", png.setInterlaceHandling) &&
      BindFunction(library, "png_read_update_info", png.readUpdateInfo) &&
      BindFunction(library, "png_get_rowbytes", png.getRowbytes) &&
      BindFunction(library, "png_read_image", png.readImage) && BindFunction(library, "png_read_end", png.readEnd))
    return &png;
  return nullptr;
}

}  // namespace

const PngLibrary* PngLibrary::Get() {
  static const PngLibrary* const loaded = LoadPng();
  return loaded;
}

}  // namespace pictolan
