/*
 * Decodes uncompressed Windows bitmaps into a Dib and answers pixels from it. ReadPackedDib walks
 * header, masks, colour table and rows in stored order and copies the rows top row first;
 * ReadBmpFile checks the file header and passes it the rest. Pixel and Row then read those rows
 * using the masks or colours the reader filled in. A failed read answers false with a reason in
 * `error`, and may leave the Dib partly changed.
 */
#include "DibFormat.h"

#include <algorithm>
#include <bit>

#include "LittleEndian.h"

namespace twl::resources {
namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

bool RejectBitmap(std::string& error, const char* reason) {
  error = reason;
  return false;
}

// The value of a masked field scaled to 0..255. Called for every pixel of
// every icon a start loads: an 8-bit field, the usual one, is its own
// value, and the field's place is found without a loop.
uint32_t Channel(uint32_t value, uint32_t mask) {
  // An empty mask has no lowest bit: countr_zero would give 32, which is no valid shift, and the
  // division below would be by zero.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t field = (value & mask) >> shift;
  const uint32_t maximum = mask >> shift;
  if (maximum == 0xFF) return field;
  // Adding half the maximum rounds to the nearest value: 16 in a 5-bit field gives (4080 + 15) /
  // 31 = 132.
  return (field * 255 + maximum / 2) / maximum;
}

bool ValidBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

// Answers 0xRRGGBB, with the stored top byte kept for 32-bit pixels. `y` counts from the top in
// either kind of bitmap, as the reader has already put the rows in order. Neither coordinate is
// checked, so both must lie inside the image.
uint32_t Dib::Pixel(int32_t x, int32_t y) const {
  const uint8_t* row = bits.data() + static_cast<size_t>(y) * stride;
  switch (bitCount) {
    // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 5.
    case 1: return colors.at((row[x / 8] >> (7 - x % 8)) & 1);
    // The even pixel is in the high half of the byte, the odd one in the low half.
    case 4: return colors.at((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return colors.at(row[x]);
    // The bytes are stored blue, green, red.
    case 24: return static_cast<uint32_t>(row[3 * x]) | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
    case 16: {
      uint32_t value = ReadU16(row + 2 * x);
      return Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 | Channel(value, masks[2]);
    }
    default: {
      uint32_t value = ReadU32(row + 4 * x);
      return (value & 0xFF000000u) | Channel(value, masks[0]) << 16 | Channel(value, masks[1]) << 8 |
             Channel(value, masks[2]);
    }
  }
}

// Gives the same values as Pixel for a whole row, but picks the format once instead of per pixel.
// `out` needs room for `width` entries.
void Dib::Row(int32_t y, uint32_t* out) const {
  const uint8_t* row = bits.data() + static_cast<size_t>(y) * stride;
  switch (bitCount) {
    case 1:
      for (int32_t x = 0; x < width; ++x) out[x] = colors.at((row[x / 8] >> (7 - x % 8)) & 1);
      return;
    case 4:
      for (int32_t x = 0; x < width; ++x) out[x] = colors.at((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
      return;
    case 8:
      for (int32_t x = 0; x < width; ++x) out[x] = colors.at(row[x]);
      return;
    case 24:
      for (int32_t x = 0; x < width; ++x)
        out[x] = static_cast<uint32_t>(row[3 * x]) | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
      return;
    case 32:
      // The usual masks leave each pixel as it is stored.
      if (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) {
        for (int32_t x = 0; x < width; ++x) out[x] = ReadU32(row + 4 * x);
        return;
      }
      break;
    default:
      break;
  }
  // Left for here are 16-bit rows and 32-bit rows with unusual masks.
  for (int32_t x = 0; x < width; ++x) out[x] = Pixel(x, y);
}

bool ReadPackedDib(const uint8_t* data, size_t size, bool iconImage, Dib& dib, size_t& end, std::string& error) {
  if (size < 4) return RejectBitmap(error, "no bitmap header");
  uint32_t headerSize = ReadU32(data);
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
    return RejectBitmap(error, "unknown bitmap header size");
  }
  // The smallest accepted header has 40 bytes, so the fixed fields read below lie inside the data.
  if (size < headerSize) return RejectBitmap(error, "bitmap header cut short");
  auto width = static_cast<int32_t>(ReadU32(data + 4));
  auto height = static_cast<int32_t>(ReadU32(data + 8));
  uint16_t planes = ReadU16(data + 12);
  uint16_t bitCount = ReadU16(data + 14);
  uint32_t compression = ReadU32(data + 16);
  uint32_t colorsUsed = ReadU32(data + 32);

  if (planes != 1) return RejectBitmap(error, "bitmap planes is not 1");
  if (!ValidBitCount(bitCount)) return RejectBitmap(error, "unsupported bits per pixel");
  // This value has no positive counterpart in 32 bits, so it must be refused before the negation.
  if (height == INT32_MIN) return RejectBitmap(error, "bitmap height out of range");
  bool topDown = height < 0;
  int32_t rows = topDown ? -height : height;
  if (iconImage) {
    // An icon's height counts its colour rows and its mask rows together: a 32 by 32 icon states
    // 64. Only the colour rows are read here.
    if (topDown || rows % 2 != 0) return RejectBitmap(error, "icon image height is not twice the icon's");
    rows /= 2;
  }
  if (width <= 0 || rows <= 0 || width > kMaxDibSide || rows > kMaxDibSide) {
    return RejectBitmap(error, "bitmap size out of range");
  }

  size_t at = headerSize;
  dib.masks[0] = dib.masks[1] = dib.masks[2] = 0;
  if (compression == kBitFields) {
    if (bitCount != 16 && bitCount != 32) return RejectBitmap(error, "bit fields need 16 or 32 bits per pixel");
    // Longer headers hold the masks at offset 40 themselves; after a 40-byte header they follow as
    // 12 extra bytes, which move the colour table back.
    const uint8_t* maskAt = data + 40;
    if (headerSize == 40) {
      if (size - at < 12) return RejectBitmap(error, "bit field masks cut short");
      maskAt = data + at;
      at += 12;
    }
    for (int i = 0; i < 3; ++i) dib.masks[i] = ReadU32(maskAt + 4 * i);
    if (!dib.masks[0] || !dib.masks[1] || !dib.masks[2]) return RejectBitmap(error, "empty bit field mask");
  } else if (compression == kRgb) {
    if (bitCount == 16) {
      // Five bits per colour, the top bit unused.
      dib.masks[0] = 0x7C00;
      dib.masks[1] = 0x03E0;
      dib.masks[2] = 0x001F;
    } else if (bitCount == 32) {
      dib.masks[0] = 0xFF0000;
      dib.masks[1] = 0x00FF00;
      dib.masks[2] = 0x0000FF;
    }
  } else {
    return RejectBitmap(error, "compressed bitmaps are not supported");
  }

  size_t paletteSize = 0;
  if (bitCount <= 8) {
    size_t most = size_t{1} << bitCount;
    // A count of zero means a full table, 16 colours for 4 bits.
    paletteSize = colorsUsed ? colorsUsed : most;
    if (paletteSize > most) return RejectBitmap(error, "more colours than the bits can index");
  } else if (colorsUsed > 256) {
    return RejectBitmap(error, "colour table too long");
  } else {
    paletteSize = colorsUsed;  // a hint for palette devices; skipped
  }
  // Dividing the bytes left, rather than multiplying the count, keeps the comparison from
  // overflowing.
  if ((size - at) / 4 < paletteSize) return RejectBitmap(error, "colour table cut short");
  dib.colors.clear();
  if (bitCount <= 8) {
    // With the table at full size, every index a pixel can hold is valid for Pixel and Row.
    dib.colors.resize(size_t{1} << bitCount, 0);  // indices past the table read as black
    for (size_t i = 0; i < paletteSize; ++i) dib.colors[i] = ReadU32(data + at + 4 * i) & 0xFFFFFF;
  }
  at += paletteSize * 4;

  // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 *
  // 4 gives 16 bytes.
  uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  uint64_t pixelBytes = stride * static_cast<uint64_t>(rows);
  // Checked before the resize, so a header that claims a large image cannot allocate more than the
  // input holds.
  if (size - at < pixelBytes) return RejectBitmap(error, "bitmap rows cut short");
  dib.width = width;
  dib.height = rows;
  dib.topDown = topDown;
  dib.bitCount = bitCount;
  dib.stride = static_cast<uint32_t>(stride);
  dib.bits.resize(static_cast<size_t>(pixelBytes));
  for (int32_t row = 0; row < rows; ++row) {
    // Bottom-up bitmaps store the last row first: of 3 rows, the top one is stored as row 2.
    int32_t stored = topDown ? row : rows - 1 - row;
    const uint8_t* source = data + at + static_cast<size_t>(stored) * stride;
    std::copy(source, source + stride, dib.bits.begin() + static_cast<ptrdiff_t>(row * stride));
  }
  // For an icon image, the mask rows begin here.
  end = at + static_cast<size_t>(pixelBytes);
  return true;
}

bool ReadBmpFile(const uint8_t* data, size_t size, Dib& dib, size_t& dibOffset, std::string& error) {
  constexpr size_t kFileHeader = 14;
  if (size < kFileHeader || data[0] != 'B' || data[1] != 'M') return RejectBitmap(error, "not a BMP file");
  uint32_t pixelsAt = ReadU32(data + 10);
  if (pixelsAt > size) return RejectBitmap(error, "BMP pixel offset past the end");
  size_t end = 0;
  if (!ReadPackedDib(data + kFileHeader, size - kFileHeader, false, dib, end, error)) return false;
  // Writers may leave a gap before the rows; a packed DIB has none, so the
  // rows must follow the colour table directly.
  size_t rowsAt = kFileHeader + end - dib.bits.size();
  // An offset of zero is accepted as not stated.
  if (pixelsAt != 0 && pixelsAt != rowsAt) return RejectBitmap(error, "BMP rows not right after the colour table");
  dibOffset = kFileHeader;
  return true;
}

}  // namespace twl::resources
