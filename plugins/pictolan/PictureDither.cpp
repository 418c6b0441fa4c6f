/*
 * Walks the picture row by row, turning each 32-bit pixel into a palette index and passing on the
 * colour error through two buffers, one for the row in hand and one for the row below. The buffers
 * are swapped after each row, so the working memory depends on the width alone. Channels are
 * shifted down but not scaled, so each source mask is expected to cover eight bits.
 */
#include "plugins/pictolan/PictureDither.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "foundation/bitmaps/ColorTable.h"

namespace pictolan {
namespace {

int ShiftOf(DWORD mask) { return mask ? std::countr_zero(mask) : 0; }

// One row of errors with a pixel of margin at each end, three channels.
class ErrorRow {
 public:
  // The margins let the edge pixels spread errors to x - 1 and x + 1 without a test.
  explicit ErrorRow(DWORD width) : m_Values((size_t{width} + 2) * 3, 0) {}
  void Clear() { std::fill(m_Values.begin(), m_Values.end(), 0); }
  // x from -1 to width.
  int* At(LONG x) { return &m_Values[static_cast<size_t>(x + 1) * 3]; }

 private:
  std::vector<int> m_Values;
};

}  // namespace

void DitherToPalette(const DitherTarget& target, const DitherSource& source, DWORD width, DWORD height,
                     const DWORD* palette, DWORD paletteCount, const CColorTable& table) {
  if (width == 0 || height == 0) return;
  const int shifts[3] = {ShiftOf(source.masks[0]), ShiftOf(source.masks[1]), ShiftOf(source.masks[2])};
  const DWORD valueMask = table.GetValueMask();
  ErrorRow current(width);
  ErrorRow next(width);
  for (DWORD row = 0; row < height; ++row) {
    next.Clear();
    const bool leftToRight = (row & 1) == 0;
    const LONG step = leftToRight ? 1 : -1;
    const auto* pixels = reinterpret_cast<const DWORD*>(source.rows + static_cast<ptrdiff_t>(row) * source.pitch);
    BYTE* indices = target.rows + static_cast<ptrdiff_t>(row) * target.pitch;
    for (DWORD i = 0; i < width; ++i) {
      const LONG x = leftToRight ? static_cast<LONG>(i) : static_cast<LONG>(width - 1 - i);
      const DWORD pixel = pixels[x];
      const int* carried = current.At(x);
      int channel[3];
      DWORD color = 0;
      for (int k = 0; k < 3; ++k) {
        channel[k] = static_cast<int>((pixel & source.masks[k]) >> shifts[k]) + carried[k];
        color |= static_cast<DWORD>(std::clamp(channel[k], 0, 255)) << (8 * k);
      }
      const DWORD index = table.GetCell(table.GetCellOffset(color)) & valueMask;
      indices[x] = static_cast<BYTE>(index);
      const DWORD entry = index < paletteCount ? palette[index] : 0;
      for (int k = 0; k < 3; ++k) {
        // Taken from the unclamped sum, so error beyond 0 to 255 is carried on and not lost. An
        // error of 16 spreads as 7, 3, 5 and 1.
        const int error = channel[k] - static_cast<int>((entry >> (8 * k)) & 0xFF);
        current.At(x + step)[k] += (error * 7) >> 4;
        next.At(x - step)[k] += (error * 3) >> 4;
        next.At(x)[k] += (error * 5) >> 4;
        next.At(x + step)[k] += error >> 4;
      }
    }
    // The errors gathered for the row below become current; the used buffer is cleared at the
    // start of the next pass.
    std::swap(current, next);
  }
}

}  // namespace pictolan
