#include "Blitter.h"

#include <cstring>
#include <vector>

namespace twl::ddraw {
namespace {

// Pixels are read and written through memcpy: the compiler turns it into
// one load or store, and the byte buffers stay free of aliasing questions.
template <int Bytes>
uint32_t Load(const uint8_t* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, Bytes);  // little-endian: the low bytes
  return value;
}

template <int Bytes>
void Store(uint8_t* at, uint32_t value) {
  std::memcpy(at, &value, Bytes);
}

// One unsigned comparison: below low wraps round above the span.
bool Keyed(uint32_t value, const ColourKey& key) { return value - key.low <= key.high - key.low; }

template <int Bytes>
void CopyKeyedRows(const PixelView& target, int x, int y, const PixelView& source, const RECT& rect,
                   const ColourKey& key) {
  const int width = rect.right - rect.left;
  // The rows step by the pitches, and source and target never overlap
  // (Blitter.h): a glyph's few pixels a row cost no checks of either.
  const uint8_t* fromRow = source.At(rect.left, rect.top);
  uint8_t* toRow = target.At(x, y);
  const ColourKey span = key;
  for (int rows = rect.bottom - rect.top; rows > 0; --rows, fromRow += source.pitch, toRow += target.pitch) {
    const uint8_t* __restrict from = fromRow;
    uint8_t* __restrict to = toRow;
    // A keyed pixel writes back what the target holds: without a branch
    // the compiler copies several pixels at a time.
    for (int i = 0; i < width; ++i) {
      const uint32_t value = Load<Bytes>(from + i * Bytes);
      Store<Bytes>(to + i * Bytes, Keyed(value, span) ? Load<Bytes>(to + i * Bytes) : value);
    }
  }
}

template <int Bytes>
void StretchRows(const PixelView& target, const RECT& whole, const RECT& clip, const PixelView& source,
                 const RECT& sourceRect, const ColourKey* key) {
  const int64_t wholeWidth = static_cast<int64_t>(whole.right) - whole.left;
  const int64_t wholeHeight = static_cast<int64_t>(whole.bottom) - whole.top;
  const int64_t sourceWidth = sourceRect.right - sourceRect.left;
  const int64_t sourceHeight = sourceRect.bottom - sourceRect.top;
  std::vector<ptrdiff_t> columnOffset(static_cast<size_t>(clip.right - clip.left));
  for (int x = clip.left; x < clip.right; ++x) {
    int64_t column = sourceRect.left + (x - static_cast<int64_t>(whole.left)) * sourceWidth / wholeWidth;
    columnOffset[x - clip.left] = static_cast<ptrdiff_t>(column - sourceRect.left) * Bytes;
  }
  for (int y = clip.top; y < clip.bottom; ++y) {
    int64_t row = sourceRect.top + (y - static_cast<int64_t>(whole.top)) * sourceHeight / wholeHeight;
    const uint8_t* from = source.At(sourceRect.left, static_cast<int>(row));
    uint8_t* to = target.At(clip.left, y);
    for (ptrdiff_t offset : columnOffset) {
      uint32_t value = Load<Bytes>(from + offset);
      if (!key || !Keyed(value, *key)) Store<Bytes>(to, value);
      to += Bytes;
    }
  }
}

// Rows of `Half` to 2 x `Half` bytes: each row is two copies of `Half`
// bytes, one from its start and one ending at its end, which may overlap.
template <size_t Half>
void CopyShortRows(uint8_t* toRow, const uint8_t* fromRow, size_t rowBytes, int rows, ptrdiff_t toPitch,
                   ptrdiff_t fromPitch) {
  const size_t tail = rowBytes - Half;
  for (; rows > 0; --rows, toRow += toPitch, fromRow += fromPitch) {
    uint8_t* __restrict to = toRow;
    const uint8_t* __restrict from = fromRow;
    std::memcpy(to, from, Half);
    std::memcpy(to + tail, from + tail, Half);
  }
}

// A multiple of 2, 3 and 4 bytes.
constexpr size_t kFillBlockBytes = 192;

template <int Bytes>
void FillRow(uint8_t* row, int width, uint32_t pixel) {
  for (int i = 0; i < width; ++i) Store<Bytes>(row + static_cast<ptrdiff_t>(i) * Bytes, pixel);
}

// Writes whole rows from the block. Inlined into one function for each
// store width: with no reads, filling runs at the speed of the widest store
// the processor has, as memset does.
[[gnu::always_inline]] inline void FillRowsFromBlock(const PixelView& target, const RECT& rect, size_t rowBytes,
                                                     const uint8_t* block) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = target.At(rect.left, y);
    size_t done = 0;
    for (; done + kFillBlockBytes <= rowBytes; done += kFillBlockBytes) std::memcpy(row + done, block, kFillBlockBytes);
    std::memcpy(row + done, block, rowBytes - done);
  }
}

void FillRowsNarrow(const PixelView& target, const RECT& rect, size_t rowBytes, const uint8_t* block) {
  FillRowsFromBlock(target, rect, rowBytes, block);
}

__attribute__((target("avx2"))) void FillRowsAvx2(const PixelView& target, const RECT& rect, size_t rowBytes,
                                                  const uint8_t* block) {
  FillRowsFromBlock(target, rect, rowBytes, block);
}

__attribute__((target("avx512f"))) void FillRowsAvx512(const PixelView& target, const RECT& rect, size_t rowBytes,
                                                      const uint8_t* block) {
  FillRowsFromBlock(target, rect, rowBytes, block);
}

using FillRows = void (*)(const PixelView&, const RECT&, size_t, const uint8_t*);

FillRows WidestFillRows() {
  if (__builtin_cpu_supports("avx512f")) return &FillRowsAvx512;
  if (__builtin_cpu_supports("avx2")) return &FillRowsAvx2;
  return &FillRowsNarrow;
}

}  // namespace

void Fill(const PixelView& target, const RECT& rect, uint32_t pixel) {
  const int width = rect.right - rect.left;
  if (width <= 0 || rect.bottom <= rect.top) return;
  const size_t rowBytes = static_cast<size_t>(width) * target.bytesPerPixel;
  if (target.bytesPerPixel == 1) {
    for (int y = rect.top; y < rect.bottom; ++y) std::memset(target.At(rect.left, y), static_cast<int>(pixel & 0xFF), rowBytes);
    return;
  }
  // Rows are written from a small block of pixels that stays in the cache,
  // so filling costs writes only, as memset does. The block holds whole
  // pixels of 2, 3 or 4 bytes.
  alignas(16) uint8_t block[kFillBlockBytes];
  switch (target.bytesPerPixel) {
    case 2: FillRow<2>(block, kFillBlockBytes / 2, pixel); break;
    case 3: FillRow<3>(block, kFillBlockBytes / 3, pixel); break;
    default: FillRow<4>(block, kFillBlockBytes / 4, pixel); break;
  }
  static const FillRows fillRows = WidestFillRows();
  fillRows(target, rect, rowBytes, block);
}

void Copy(const PixelView& target, int x, int y, const PixelView& source, const RECT& sourceRect,
          const ColourKey* key) {
  if (sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top) return;
  if (key) {
    switch (source.bytesPerPixel) {
      case 1: CopyKeyedRows<1>(target, x, y, source, sourceRect, *key); return;
      case 2: CopyKeyedRows<2>(target, x, y, source, sourceRect, *key); return;
      case 3: CopyKeyedRows<3>(target, x, y, source, sourceRect, *key); return;
      default: CopyKeyedRows<4>(target, x, y, source, sourceRect, *key); return;
    }
  }
  const size_t rowBytes = static_cast<size_t>(sourceRect.right - sourceRect.left) * source.bytesPerPixel;
  // Whole rows of two surfaces of one width lie in one block each: one
  // copy moves them all, without a call a row.
  if (source.pitch == target.pitch && static_cast<size_t>(source.pitch) == rowBytes) {
    std::memcpy(target.At(x, y), source.At(sourceRect.left, sourceRect.top),
                rowBytes * static_cast<size_t>(sourceRect.bottom - sourceRect.top));
    return;
  }
  // The rows' addresses step by the pitches: the views are read once, not
  // again after each copy (which might have written them, for all the
  // compiler knows).
  uint8_t* to = target.At(x, y);
  const uint8_t* from = source.At(sourceRect.left, sourceRect.top);
  const ptrdiff_t toPitch = target.pitch, fromPitch = source.pitch;
  const int rows = sourceRect.bottom - sourceRect.top;
  if (rowBytes >= 128) {
    for (int left = rows; left > 0; --left, to += toPitch, from += fromPitch) std::memcpy(to, from, rowBytes);
  } else if (rowBytes >= 64) {
    CopyShortRows<64>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else if (rowBytes >= 32) {
    CopyShortRows<32>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else if (rowBytes >= 16) {
    CopyShortRows<16>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else if (rowBytes >= 8) {
    CopyShortRows<8>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else if (rowBytes >= 4) {
    CopyShortRows<4>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else if (rowBytes >= 2) {
    CopyShortRows<2>(to, from, rowBytes, rows, toPitch, fromPitch);
  } else {
    CopyShortRows<1>(to, from, rowBytes, rows, toPitch, fromPitch);
  }
}

void Stretch(const PixelView& target, const RECT& whole, const RECT& clip, const PixelView& source,
             const RECT& sourceRect, const ColourKey* key) {
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  switch (source.bytesPerPixel) {
    case 1: StretchRows<1>(target, whole, clip, source, sourceRect, key); return;
    case 2: StretchRows<2>(target, whole, clip, source, sourceRect, key); return;
    case 3: StretchRows<3>(target, whole, clip, source, sourceRect, key); return;
    default: StretchRows<4>(target, whole, clip, source, sourceRect, key); return;
  }
}

}  // namespace twl::ddraw
