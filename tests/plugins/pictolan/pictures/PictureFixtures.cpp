/*
 * Builds the inputs of the picture tests and runs the programs that judge the results. Files come
 * either from shell commands working on one shared source picture or from libpng and libjpeg,
 * called directly where a test needs exact samples, palettes or markers. Both library writers
 * collect the encoded file in memory and return it as a string, which a test can save to disk or
 * wrap in a stream. The tool and compare run through the shell with single-quoted paths, so a path
 * must not contain a single quote.
 */
#include "PictureFixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "support/MadeFiles.h"
#include "support/TestPaths.h"
#include "foundation/streams/StreamFlags.h"

namespace picturetest {
namespace {

// libpng calls this for each piece of output. The io pointer is the string that MakePng
// registered, so that string has to outlive the writing.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Given no flush function, libpng uses its own, which treats the io pointer as a FILE; here it
// points to a string.
void FlushNothing(png_structp) {}

// Packs one row of samples at the recipe's depth, most significant first.
std::vector<uint8_t> PackRow(const PngRecipe& recipe, int row) {
  // Palette and grey pictures both fall through to one sample a pixel.
  const int channels = recipe.colorType == PNG_COLOR_TYPE_RGB         ? 3
                       : recipe.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : recipe.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
  const size_t perRow = static_cast<size_t>(recipe.width) * channels;
  // Rounds up to whole bytes, as each PNG row starts on a byte: 5 samples of 4 bits are 20 bits
  // and take 3 bytes. The zero fill matters, because the low depths are merged in with OR.
  std::vector<uint8_t> bytes((perRow * recipe.depth + 7) / 8);
  for (size_t i = 0; i < perRow; ++i) {
    const uint16_t value = recipe.samples[row * perRow + i];
    if (recipe.depth == 16) {
      // PNG stores 16-bit samples with the high byte first.
      bytes[2 * i] = static_cast<uint8_t>(value >> 8);
      bytes[2 * i + 1] = static_cast<uint8_t>(value);
    } else if (recipe.depth == 8) {
      bytes[i] = static_cast<uint8_t>(value);
    } else {
      // At depth 4, sample 0 is shifted by 4 and sample 1 by 0, so 5 and 7 become 0x57. A value
      // wider than the depth would spill into the sample before it.
      const size_t bit = i * recipe.depth;
      bytes[bit / 8] |= static_cast<uint8_t>(value << (8 - recipe.depth - bit % 8));
    }
  }
  return bytes;
}

}  // namespace

void Shell(const std::string& command) {
  std::string output;
  // A fatal assertion returns only from this function. The calling test is marked as failed but
  // carries on with its next line.
  ASSERT_EQ(twltest::RunCommand(command, &output), 0) << command << "\n" << output;
}

std::string PicturePath(const std::string& name) { return twltest::SandboxDir() + "/" + name; }

const std::string& SourcePicture() {
  // The picture is made on the first call and its path kept for the rest of the process. The fixed
  // seed gives the same plasma each time it is made.
  static const std::string path = [] {
    std::string output;
    const std::string made = twltest::MadeFile(
        "convert -size 64x48 -seed 7 plasma:fractal -depth 8 -type TrueColor PNG24:%O", "source.png", &output);
    EXPECT_FALSE(made.empty()) << output;
    return made;
  }();
  return path;
}

std::string MakePng(const PngRecipe& recipe) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a failure by jumping back to this point. The test then fails and the caller
  // gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng refused the fixture";
    return {};
  }
  png_set_write_fn(png, &bytes, &AppendBytes, &FlushNothing);
  png_set_IHDR(png, info, recipe.width, recipe.height, recipe.depth, recipe.colorType,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette(recipe.palette.size() / 3);
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {recipe.palette[3 * i], recipe.palette[3 * i + 1], recipe.palette[3 * i + 2]};
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 key{0, recipe.keyRed, recipe.keyGreen, recipe.keyBlue, recipe.keyGrey};
  // Palette pictures pass a list of alphas, which may be shorter than the palette since entries
  // past its end are opaque. Grey and truecolour pictures pass the single key colour instead.
  if (!recipe.transparency.empty() || recipe.keyColor) {
    png_set_tRNS(png, info, recipe.transparency.empty() ? nullptr : recipe.transparency.data(),
                 static_cast<int>(recipe.transparency.size()), recipe.keyColor ? &key : nullptr);
  }
  png_write_info(png, info);
  // All rows are packed before writing starts, because an interlaced picture is written in several
  // passes over the same rows.
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < recipe.height; ++y) rows.push_back(PackRow(recipe, y));
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string MakeCmykJpeg(int width, int height, const std::string& samples, bool adobeMarker) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before the compressor is created. libjpeg's standard one
  // ends the process on a fatal error, so there is no failure path below.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as it grows; the pointer and size are final
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_CMYK);
  jpeg_set_quality(&info, 95, TRUE);
  // Has to follow jpeg_set_colorspace, which turns the Adobe marker on for CMYK and would undo the
  // choice.
  info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::string row;
  for (int y = 0; y < height; ++y) {
    // Copies one row of width x 4 bytes, as libjpeg takes a pointer to non-const samples. At width
    // 64, row 2 starts at byte 512.
    row = samples.substr(static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(memory), size);
  // Destroying the compressor does not release the output buffer, so it is freed here once its
  // bytes are copied.
  std::free(memory);
  return bytes;
}

BytesStream::BytesStream(const std::string& bytes) {
  OpenCopy(bytes.data(), static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek);
}

ToolRun RunPictureTool(const std::string& file, const std::string& png) {
  ToolRun run;
  // Each run overwrites this one file, so it is read back before the function returns.
  const std::string errors = PicturePath("tool-stderr.txt");
  run.status = twltest::RunCommand("TWL_HEADLESS=1 '" + twltest::ProgramPath("twltool") + "' picture '" + file + "' '" +
                                       png + "' 2>'" + errors + "'",
                                   &run.out);
  run.err = twltest::ReadFile(errors);
  return run;
}

std::string CompareMetric(const std::string& metric, const std::string& a, const std::string& b) {
  std::string figure;
  // compare writes its figure to stderr and exits with 1 when the
  // pictures differ at all.
  twltest::RunCommand("compare -metric " + metric + " '" + a + "' '" + b + "' null: 2>&1", &figure);
  return figure;
}

}  // namespace picturetest
