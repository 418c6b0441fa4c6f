// The icon and cursor reader on arbitrary bytes, as LoadIcon and LoadCursor
// meet the resources of a module (a plug-in's among them) or a file: a
// file read whole is an image per directory entry, each with as many
// colours and mask bytes as pixels, and the choice of an image for a size
// is one of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/resources/IconFormat.h"

using namespace twl::resources;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IconFile file;
  std::string error;
  if (!ReadIconFile(data, size, file, error)) return 0;
  if (file.images.empty()) __builtin_trap();
  for (const IconFileImage& image : file.images) {
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.width <= 0 || image.height <= 0 || image.colour.size() != pixels || image.mask.size() != pixels)
      __builtin_trap();
    if (image.hotspotX < 0 || image.hotspotX >= image.width || image.hotspotY < 0 || image.hotspotY >= image.height)
      __builtin_trap();
  }
  for (const int side : {0, 16, 32, 48}) {
    const IconFileImage& best = BestImage(file, side, side);
    if (&best < file.images.data() || &best >= file.images.data() + file.images.size()) __builtin_trap();
  }
  return 0;
}
