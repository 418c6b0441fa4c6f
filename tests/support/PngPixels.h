// The pixels of a PNG file read in the test process through libpng, for
// tests that look at pictures the programs write (screen dumps): what
// ImageMagick's "-depth 8 rgb:" would give, without a process a look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twltest {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top first; empty when unread
  std::string problem;           // why it could not be read
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// Any PNG as 8-bit RGB: palettes and grey expanded, 16-bit samples
// scaled, alpha dropped (not blended).
PngPixels ReadPngPixels(const std::string& path);

// The pixels as 3 bytes each, R, G, B, rows top first: what ImageMagick's
// "-depth 8 rgb:" writes.
std::string RgbBytes(const PngPixels& picture);

// One pixel of a PNG file as "#RRGGBB", or why it could not be read.
std::string PixelText(const std::string& path, int x, int y);

}  // namespace twltest
