#include "PngLibrary.h"

#include <dlfcn.h>

#include "platform/modules/LibraryFunctions.h"

namespace twl::gdi {
namespace {

const PngLibrary* LoadPng() {
  void* library = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static PngLibrary calls;
  PngLibrary& c = calls;
  if (BindFunction(library, "png_create_write_struct", c.createWriteStruct) &&
      BindFunction(library, "png_create_info_struct", c.createInfoStruct) &&
      BindFunction(library, "png_destroy_write_struct", c.destroyWriteStruct) &&
      BindFunction(library, "png_set_longjmp_fn", c.setLongjmpFn) && BindFunction(library, "png_init_io", c.initIo) &&
      BindFunction(library, "png_set_IHDR", c.setIhdr) && BindFunction(library, "png_set_filter", c.setFilter) &&
      BindFunction(library, "png_set_compression_level", c.setCompressionLevel) &&
      BindFunction(library, "png_write_info", c.writeInfo) && BindFunction(library, "png_write_row", c.writeRow) &&
      BindFunction(library, "png_write_end", c.writeEnd))
    return &calls;
  return nullptr;
}

}  // namespace

const PngLibrary* PngLibrary::Get() {
  static const PngLibrary* const loaded = LoadPng();
  return loaded;
}

}  // namespace twl::gdi
