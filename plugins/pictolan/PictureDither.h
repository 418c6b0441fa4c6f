// Error-diffusion dithering (Floyd-Steinberg, serpentine) of 32-bit pixels
// into the indices of a palettized display: each pixel takes the index the
// colour table gives for its colour plus the error carried to it, and the
// difference to that palette entry is spread to the neighbours not yet
// done (7/16 ahead, 3/16 behind below, 5/16 below, 1/16 ahead below).
// Plain memory; any thread.
#pragma once

#include <windows.h>

#include <array>

class CColorTable;

namespace pictolan {

struct DitherSource {
  const BYTE* rows = nullptr;  // 32-bit pixels
  INT pitch = 0;               // bytes from a row to the next; may be negative
  std::array<DWORD, 3> masks{};  // red, green, blue
};

struct DitherTarget {
  BYTE* rows = nullptr;  // 8-bit indices
  INT pitch = 0;
};

// `palette`: 0x00BBGGRR entries; an index the table gives beyond
// `paletteCount` is taken as black for the error.
void DitherToPalette(const DitherTarget& target, const DitherSource& source, DWORD width, DWORD height,
                     const DWORD* palette, DWORD paletteCount, const CColorTable& table);

}  // namespace pictolan
