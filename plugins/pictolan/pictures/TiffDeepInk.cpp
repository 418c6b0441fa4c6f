#include "plugins/pictolan/pictures/TiffDeepInk.h"

#include <cstdint>
#include <memory>
#include <new>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "plugins/pictolan/pictures/TiffLibrary.h"

namespace pictolan {
namespace {

constexpr uint16_t kInks = 4;

// What 16-bit cyan (or magenta, yellow) and black leave of white, as an
// 8-bit colour.
BYTE Left(uint32_t ink, uint32_t black) {
  const uint64_t white = uint64_t{65535 - ink} * (65535 - black);
  constexpr uint64_t kScale = uint64_t{65535} * 257;
  return static_cast<BYTE>((white + kScale / 2) / kScale);
}

void ConvertLine(const uint16_t* samples, uint16_t perPixel, uint32_t width, BYTE* rgba) {
  for (uint32_t x = 0; x < width; ++x, samples += perPixel, rgba += 4) {
    for (int channel = 0; channel < 3; ++channel) rgba[channel] = Left(samples[channel], samples[3]);
    rgba[3] = 255;
  }
}

}  // namespace

bool IsDeepInkPicture(const TiffLibrary& lib, TIFF* tiff) {
  uint16_t photometric = 0, bits = 0, perPixel = 0, planar = PLANARCONFIG_CONTIG, inkSet = INKSET_CMYK;
  if (!lib.getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_SEPARATED) return false;
  lib.getFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  lib.getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &perPixel);
  lib.getFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  lib.getFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
  return bits == 16 && perPixel >= kInks && planar == PLANARCONFIG_CONTIG && inkSet == INKSET_CMYK &&
         !lib.isTiled(tiff);
}

bool ReadDeepInkPicture(const TiffLibrary& lib, TIFF* tiff, CDIBitmap& bitmap) {
  uint16_t perPixel = 0;
  lib.getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &perPixel);
  const uint32_t width = bitmap.GetWidth();
  const uint32_t height = bitmap.GetHeight();
  // The line as libtiff gives it must hold every sample of the width.
  const tmsize_t lineSize = lib.scanlineSize(tiff);
  if (lineSize < static_cast<tmsize_t>(uint64_t{width} * perPixel * 2)) return false;
  std::unique_ptr<uint16_t[]> line(new (std::nothrow) uint16_t[static_cast<size_t>(lineSize + 1) / 2]);
  if (!line) ThrowMemoryError();
  for (uint32_t row = 0; row < height; ++row) {
    // A line libtiff cannot read keeps the decoder's black, as the RGBA
    // reader keeps a strip it cannot read.
    if (lib.readScanline(tiff, line.get(), row, 0) < 0) continue;
    // Rows come top first; the bitmap keeps the bottom row first.
    ConvertLine(line.get(), perPixel, width, bitmap.GetPixels() + size_t{height - 1 - row} * width * 4);
  }
  return true;
}

}  // namespace pictolan
