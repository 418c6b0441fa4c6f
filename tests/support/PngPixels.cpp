#include "support/PngPixels.h"

#include <png.h>

namespace twltest {

PngPixels ReadPng(const std::string& path) {
  PngPixels read;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return read;
  constexpr uint64_t kMostPixels = 64ull << 20;
  if (image.width == 0 || image.height == 0 || uint64_t{image.width} * image.height > kMostPixels) {
    png_image_free(&image);
    return read;
  }
  // The colours as stored, any alpha dropped, as a picture tool's raw RGB
  // output gives them.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return read;
  read.width = static_cast<int>(image.width);
  read.height = static_cast<int>(image.height);
  read.pixels.resize(rgba.size() / 4);
  for (size_t i = 0; i < read.pixels.size(); ++i)
    read.pixels[i] = uint32_t{rgba[i * 4]} << 16 | uint32_t{rgba[i * 4 + 1]} << 8 | rgba[i * 4 + 2];
  return read;
}

}  // namespace twltest
