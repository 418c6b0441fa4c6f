// The BMP reader: Windows bitmap files with the 40-byte information header
// or a longer one (read as far as the 40 bytes' fields and the masks that
// follow them; a palette starts after the whole header), 1, 2, 4, 8 and 24
// bits uncompressed, 16 and 32 bits with bit fields, RLE8 and RLE4; and
// files with the old 12-byte core header, 1, 2, 4, 8 and 24 bits
// uncompressed, whose palette of RGB triples fills the room before the
// pixels (at most 2^bits entries).
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "foundation/bitmapfiles/BitmapFileErrors.h"
#include "foundation/bitmapfiles/RLEData.h"
#include "foundation/bitmapfiles/StreamReading.h"
#include "foundation/bitmaps/BitmapInfo.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/LittleEndian.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/Stream.h"

namespace {

// The file header and the information header's size field.
constexpr DWORD kHeadStart = kBitmapFileHeaderSize + 4;
constexpr DWORD kHeadersSize = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
constexpr DWORD kCoreHeadersSize = kBitmapFileHeaderSize + kBitmapCoreHeaderSize;
constexpr DWORD kMasksSize = 12;

// What the headers say about the pixels, whichever header the file has.
struct PixelLayout {
  DWORD width = 0;
  DWORD height = 0;
  bool topDown = false;
  DWORD compression = BI_RGB;
  DWORD sizeImage = 0;  // the RLE data's size
  CPixelFormat format;
  uint64_t consumed = 0;  // bytes read from the file's start
};

// Bit fields are the only compression of 16 and 32 bits; RLE8 goes with 8
// bits and RLE4 with 4 bits only.
bool IsAcceptedCompression(DWORD bits, DWORD compression) {
  if (bits == 16 || bits == 32) return compression == BI_BITFIELDS;
  return compression == BI_RGB || (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
}

// The palette of a 1-, 2-, 4- or 8-bit file: `used` entries of
// `entrySize` bytes (blue, green, red, and a reserved byte in quads).
// Pixel values beyond them are not looked up here; the conversions show
// them black.
void ReadPalette(CStream& stream, DWORD bits, DWORD used, DWORD entrySize, CPixelFormat& format) {
  BYTE entries[256 * kRGBQuadSize];
  ReadExactly(stream, entries, used * entrySize);
  CColorPalette* palette = new (std::nothrow) CColorPalette;
  if (!palette) ThrowMemoryError();
  try {
    palette->SetEntries(used, nullptr);
    for (DWORD i = 0; i < used; ++i) palette->GetEntries()[i] = ReadRGBQuadAsEntry(entries + i * entrySize);
    format.SetIndexed(bits, palette);
  } catch (...) {
    palette->Release();
    throw;
  }
  palette->Release();
}

// The 40-byte header or a longer one, the first `kHeadStart` bytes of the
// file already in `headers`.
PixelLayout ReadInfoHeader(CStream& stream, BYTE (&headers)[kHeadersSize], const BITMAPFILEHEADER& file) {
  ReadExactly(stream, headers + kHeadStart, kHeadersSize - kHeadStart);
  const BITMAPINFOHEADER info = ReadBitmapInfoHeader(headers + kBitmapFileHeaderSize);
  const DWORD bits = info.biBitCount;
  PixelLayout layout;
  layout.compression = info.biCompression;
  layout.sizeImage = info.biSizeImage;
  if (!IsAcceptedCompression(bits, layout.compression) || info.biPlanes != 1) ThrowUnsupportedBitmapFormat(stream);

  // A bitmap has at least one column and one row; the sizes themselves
  // are checked, in 64 bits, when the pixel block is made.
  if (info.biWidth <= 0 || info.biHeight == 0) ThrowCorruptedFile(stream);
  layout.width = static_cast<DWORD>(info.biWidth);
  layout.topDown = info.biHeight < 0;
  const int64_t signedHeight = info.biHeight;
  layout.height = static_cast<DWORD>(layout.topDown ? -signedHeight : signedHeight);

  layout.consumed = kHeadersSize;
  switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8: {
      // More colours than the depth can index would be read for nothing
      // (a count of 0xFFFFFFFF would read the whole file as palette).
      const DWORD capacity = 1u << bits;
      const DWORD used = info.biClrUsed ? info.biClrUsed : capacity;
      if (used > capacity) ThrowUnsupportedBitmapFormat(stream);
      // The palette follows the whole information header, however long.
      if (info.biSize > kBitmapInfoHeaderSize) {
        const DWORD rest = info.biSize - static_cast<DWORD>(kBitmapInfoHeaderSize);
        if (layout.consumed + rest > file.bfOffBits) ThrowUnsupportedBitmapFormat(stream);
        SkipExactly(stream, rest);
        layout.consumed += rest;
      }
      ReadPalette(stream, bits, used, kRGBQuadSize, layout.format);
      layout.consumed += used * kRGBQuadSize;
      break;
    }
    case 16:
    case 32: {
      BYTE masks[kMasksSize];
      ReadExactly(stream, masks, kMasksSize);
      layout.consumed += kMasksSize;
      layout.format.SetMasks(bits, ReadLE32(masks), ReadLE32(masks + 4), ReadLE32(masks + 8));
      break;
    }
    case 24: layout.format.SetMasks(24, 0xFF0000, 0xFF00, 0xFF); break;
    default: ThrowUnsupportedBitmapBitCount(stream);
  }
  return layout;
}

// The 12-byte core header, the first `kHeadStart` bytes of the file
// already in `headers`: unsigned 16-bit sizes, rows always bottom-up, no
// compression.
PixelLayout ReadCoreHeader(CStream& stream, BYTE (&headers)[kHeadersSize], const BITMAPFILEHEADER& file) {
  ReadExactly(stream, headers + kHeadStart, kCoreHeadersSize - kHeadStart);
  const BYTE* core = headers + kBitmapFileHeaderSize;
  const DWORD bits = ReadLE16(core + 10);
  if (ReadLE16(core + 8) != 1) ThrowUnsupportedBitmapFormat(stream);
  PixelLayout layout;
  layout.width = ReadLE16(core + 4);
  layout.height = ReadLE16(core + 6);
  if (layout.width == 0 || layout.height == 0) ThrowCorruptedFile(stream);
  layout.consumed = kCoreHeadersSize;
  switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8: {
      // No count is stored: the triples fill the room before the pixels.
      const uint64_t room = file.bfOffBits > layout.consumed ? file.bfOffBits - layout.consumed : 0;
      const DWORD used = static_cast<DWORD>(std::min<uint64_t>(room / kRGBTripleSize, 1u << bits));
      if (used == 0) ThrowUnsupportedBitmapFormat(stream);
      ReadPalette(stream, bits, used, kRGBTripleSize, layout.format);
      layout.consumed += used * kRGBTripleSize;
      break;
    }
    case 24: layout.format.SetMasks(24, 0xFF0000, 0xFF00, 0xFF); break;
    default: ThrowUnsupportedBitmapBitCount(stream);
  }
  return layout;
}

}  // namespace

void CDIBitmap::LoadBMP(CStream& stream) {
  Free();
  try {
    BYTE headers[kHeadersSize];
    ReadExactly(stream, headers, kHeadStart);
    const BITMAPFILEHEADER file = ReadBitmapFileHeader(headers);
    const PixelLayout layout = ReadLE32(headers + kBitmapFileHeaderSize) == kBitmapCoreHeaderSize
                                   ? ReadCoreHeader(stream, headers, file)
                                   : ReadInfoHeader(stream, headers, file);

    if (layout.consumed > file.bfOffBits) ThrowUnsupportedBitmapFormat(stream);
    SkipExactly(stream, static_cast<DWORD>(file.bfOffBits - layout.consumed));

    if (layout.compression == BI_RLE8 || layout.compression == BI_RLE4) {
      if (layout.sizeImage == 0) ThrowUnsupportedBitmapFormat(stream);
      // Read and checked before the pixel block is made: a file too short
      // for its RLE data, or whose data is malformed, fails before a large
      // block is allocated and zeroed.
      const std::vector<BYTE> data = ReadBlockExactly(stream, layout.sizeImage);
      if (!IsDecodableRLE(data.data(), layout.sizeImage, layout.compression, layout.width, layout.height))
        ThrowCorruptedFile(stream);
      Create(layout.width, layout.height, kPadToFourBytes, layout.format, layout.topDown);
      if (!DecodeRLE(data.data(), layout.sizeImage, layout.compression)) ThrowCorruptedFile(stream);
      return;
    }
    Create(layout.width, layout.height, kPadToFourBytes, layout.format, layout.topDown);
    ReadExactly(stream, m_Pixels, m_DataSize);
  } catch (...) {
    Free();
    throw;
  }
}
