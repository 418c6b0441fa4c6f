// A PNG file's pixels read in the test's own process, for tests that
// compare a program's snapshot with what a desktop or a decoder shows
// without a picture tool's start per look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twltest {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row; empty when unread
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The file's image, its colours as stored (any alpha dropped); empty when
// it is no PNG or larger than 64 megapixels.
PngPixels ReadPng(const std::string& path);

}  // namespace twltest
