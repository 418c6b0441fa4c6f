// Rows of 32-bit pixels wherever they are stored (a bitmap, a picture in a
// caller's memory), top row first, and their unscaled copy onto a DC.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DeviceContext.h"

namespace twl::gdi {

struct PixelRows32 {
  const uint8_t* top = nullptr;  // the top row
  ptrdiff_t step = 0;            // bytes from a row to the one below (negative bottom-up)
  int width = 0;
  int height = 0;

  const uint32_t* Row(int y) const { return reinterpret_cast<const uint32_t*>(top + step * y); }
};

// Copies the rows' area (sourceOrigin, sw x sh; negative extents mirror)
// onto the destination's area (destCorner, width x height), scaled by
// nearest pixels when the sizes differ, each pixel & `colourBits`, within
// `target` (device coordinates of `dest`, clipped). False, copying nothing,
// when `target` needs pixels outside the rows. The caller holds the
// source's pixels still.
bool CopyRows32(const DeviceContext& dest, const RECT& target, POINT destCorner, int width, int height,
                const PixelRows32& from, POINT sourceOrigin, int sw, int sh, uint32_t colourBits);

}  // namespace twl::gdi
