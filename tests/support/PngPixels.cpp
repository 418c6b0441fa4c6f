/*
 * Decodes a PNG file through libpng into packed 0xRRGGBB values, and turns those into raw bytes or
 * a text for one pixel. ReadPngPixels checks the size from the header before it allocates rows,
 * then has AskForRgb8 set the conversions and reads the whole image. Failures come back as text in
 * the problem member, which PixelText passes on as its answer.
 */
#include "PngPixels.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace twltest {
namespace {

// Bounded so that a damaged or hostile header cannot ask for much memory.
constexpr png_uint_32 kMaxSide = 16384;
// 67,108,864 pixels: 16384 x 4096 just fits, while 16384 x 16384 passes the side limit and is
// refused here.
constexpr uint64_t kMaxPixels = uint64_t{64} << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// 8-bit RGB whatever the file holds.
void AskForRgb8(png_structp png, png_infop info) {
  const png_byte colorType = png_get_color_type(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // Samples of 1, 2 or 4 bits are widened to 8 first, then the grey value is repeated for red,
  // green and blue.
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
  }
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (colorType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  // Comes after all the requests, so that png_get_rowbytes reports the converted row length and
  // not the file's.
  png_read_update_info(png, info);
}

}  // namespace

PngPixels ReadPngPixels(const std::string& path) {
  PngPixels picture;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    picture.problem = "cannot open '" + path + "'";
    return picture;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    picture.problem = "libpng has no room";
    return picture;
  }
  std::vector<png_byte> rows;
  // No error handler was given, so libpng reports an error in any later call by jumping back here;
  // whatever was filled in by then is discarded.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    picture = PngPixels();
    picture.problem = "libpng refused '" + path + "'";
    return picture;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // The product is taken in 64 bits so that it cannot wrap before the comparison.
  if (width > kMaxSide || height > kMaxSide || uint64_t{width} * height > kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    picture.problem = "'" + path + "' is too large";
    return picture;
  }
  AskForRgb8(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  // All rows are held at once because an interlaced picture is filled in over several passes.
  rows.resize(stride * height);
  std::vector<png_bytep> starts(height);
  for (png_uint_32 y = 0; y < height; ++y) starts[y] = rows.data() + y * stride;
  png_read_image(png, starts.data());
  png_destroy_read_struct(&png, &info, nullptr);

  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y)
    for (png_uint_32 x = 0; x < width; ++x) {
      const png_byte* rgb = starts[y] + 3 * x;
      // Bytes 12, 34, 56 (hex) become 0x123456.
      picture.pixels.push_back(uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]);
    }
  return picture;
}

std::string RgbBytes(const PngPixels& picture) {
  std::string bytes;
  bytes.reserve(picture.pixels.size() * 3);
  for (const uint32_t pixel : picture.pixels) {
    // Each cast keeps the low byte: 0x123456 shifted by 8 is 0x1234, which stores 0x34.
    bytes.push_back(static_cast<char>(pixel >> 16));
    bytes.push_back(static_cast<char>(pixel >> 8));
    bytes.push_back(static_cast<char>(pixel));
  }
  return bytes;
}

std::string PixelText(const std::string& path, int x, int y) {
  const PngPixels read = ReadPngPixels(path);
  if (!read.problem.empty()) return read.problem;
  // At does not check its arguments, so the range is tested first.
  if (x < 0 || y < 0 || x >= read.width || y >= read.height) return "outside the picture";
  // Room for "#", six digits and the ending zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(read.At(x, y)));
  return text;
}

}  // namespace twltest
