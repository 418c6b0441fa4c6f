#include "foundation/bitmapfiles/GIFIndexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/bitmapfiles/BitmapFileErrors.h"
#include "foundation/bitmapfiles/LZWDecoder.h"
#include "foundation/bitmapfiles/LZWError.h"
#include "foundation/bitmapfiles/StreamReading.h"
#include "foundation/bitmaps/BitmapError.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/MemoryError.h"

namespace {

constexpr DWORD kMaxMinimumCodeSize = 8;
// As for bitmaps: no block of 2 GiB or more.
constexpr uint64_t kMaxBufferSize = 0x7FFFFFFF;

// One row of indices into a bitmap row of the given depth, whose pixels
// run from the most significant bits down.
void UnpackRow(CBitFieldCursor indices, DWORD width, DWORD depth, BYTE* row) {
  if (indices.width == 8) {
    const BYTE* bytes = indices.buffer + indices.byteOffset;
    if (depth == 8) {
      std::memcpy(row, bytes, width);
      return;
    }
    const DWORD perByte = 8 / depth;
    DWORD x = 0;
    for (; x + perByte <= width; x += perByte) {
      DWORD packed = 0;
      for (DWORD i = 0; i < perByte; ++i) packed = packed << depth | bytes[x + i];
      *row++ = static_cast<BYTE>(packed);
    }
    if (x < width) {
      DWORD packed = 0;
      for (DWORD i = 0; i < perByte; ++i) packed = packed << depth | (x + i < width ? bytes[x + i] : 0);
      *row = static_cast<BYTE>(packed);
    }
    return;
  }
  DWORD pending = 0;
  DWORD filled = 0;
  for (DWORD x = 0; x < width; ++x) {
    pending = pending << depth | indices.Read();
    filled += depth;
    if (filled == 8) {
      *row++ = static_cast<BYTE>(pending);
      pending = filled = 0;
    }
  }
  if (filled) *row = static_cast<BYTE>(pending << (8 - filled));
}

// The most symbols `bytes` of codes of at least `codeWidth` bits can give.
// After a clear code the i-th code's string is at most i symbols long (each
// new entry is the previous string plus one symbol), and no string is
// longer than the table has entries.
uint64_t MostSymbols(size_t bytes, DWORD codeWidth) {
  constexpr uint64_t kLongest = uint64_t{1} << CLZWDecoder::kGIFMaxCodeWidth;
  const uint64_t codes = uint64_t{bytes} * 8 / codeWidth;
  if (codes <= kLongest) return codes * (codes + 1) / 2;
  return kLongest * (kLongest + 1) / 2 + (codes - kLongest) * kLongest;
}

// Rows of `width` bytes, one after the other in stream order from the
// start of the bitmap's pixels, moved in place to their image rows. An
// interlaced image's rows are first put in image order, each cycle of the
// permutation through one spare row; then, from the last row up, each row
// goes to its padded place, which never lies below where it is.
void PlaceStreamRows(CDIBitmap& bitmap, DWORD width, DWORD height, bool interlaced) {
  BYTE* const pixels = bitmap.GetPixels();
  if (interlaced) {
    std::vector<DWORD> imageRow;  // of each stream row
    imageRow.reserve(height);
    static constexpr DWORD kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : kPasses)
      for (DWORD row = pass[0]; row < height; row += pass[1]) imageRow.push_back(row);
    std::vector<bool> placed(height);
    std::vector<BYTE> spare(width);
    for (DWORD first = 0; first < height; ++first) {
      if (placed[first] || imageRow[first] == first) continue;
      // Each row of the cycle goes where it belongs, pushing out the one
      // there, until the cycle comes back to its first row.
      std::memcpy(spare.data(), pixels + size_t{first} * width, width);
      DWORD from = first;
      do {
        const DWORD to = imageRow[from];
        std::swap_ranges(spare.begin(), spare.end(), pixels + size_t{to} * width);
        placed[from] = true;
        from = to;
      } while (from != first);
    }
  }
  const DWORD stride = bitmap.GetBytesPerRow() + bitmap.GetRowPadding();
  for (DWORD row = height; row-- > 0;) {
    BYTE* out = pixels + size_t{row} * stride;
    if (stride != width) std::memmove(out, pixels + size_t{row} * width, width);
    std::memset(out + width, 0, stride - width);
  }
}

}  // namespace

// The image data, sub-block by sub-block, with a decoder set up for it.
// The data is read ahead, joined, only until it could reach every pixel
// (a few kilobytes for most images) or ends; the output is then made as
// large as that allows, and the rest of the data goes through the decoder
// as it is read, without a copy of it all. The minimum code size is
// checked before anything is read, and data without any sub-block is
// refused before anything is allocated.
struct GIFIndexBuffer::ImageData {
  CStream& stream;
  std::vector<BYTE> ahead;  // the sub-blocks read ahead, joined
  CLZWDecoder decoder;
  BYTE nextSize = 0;  // of the next sub-block; 0 once the empty one is read

  ImageData(CStream& imageStream, DWORD minimumCodeSize) : stream(imageStream) {
    // Larger sizes would overrun the decoder's table and shifts.
    if (minimumCodeSize < 1 || minimumCodeSize > kMaxMinimumCodeSize) ThrowCorruptedFile(stream);
    nextSize = ReadByteExactly(stream);
    if (nextSize == 0) ThrowCorruptedFile(stream);
    decoder.Init(CLZWDecoder::kGIFMaxCodeWidth, (1u << minimumCodeSize) - 1, 0);
  }

  // Reads ahead; returns the whole rows of the image that the data can
  // reach, in pixels: a few bytes claiming a huge image cost no more than
  // what they can decode to.
  uint64_t ReadAhead(DWORD width, DWORD height) {
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const DWORD codeWidth = decoder.GetCodeWidth();
    BYTE block[255];
    while (nextSize != 0 && MostSymbols(ahead.size(), codeWidth) < pixels) {
      ReadExactly(stream, block, nextSize);
      ahead.insert(ahead.end(), block, block + nextSize);
      nextSize = ReadByteExactly(stream);
    }
    const uint64_t reachableRows =
        width ? (std::min(MostSymbols(ahead.size(), codeWidth), pixels) + width - 1) / width : 0;
    return std::min(pixels, reachableRows * width);
  }

  // Decodes the data read ahead and then the rest into the output set up
  // on the decoder, reading every sub-block up to the empty one (so that a
  // short stream fails as such also after undecodable data); returns the
  // symbols the data gave.
  uint64_t Decode() {
    bool undecodable = false;
    size_t left = Feed(ahead.data(), ahead.size(), undecodable);
    // Each sub-block follows the bytes of an unfinished code, fewer than
    // a code's 3 at most.
    BYTE buffer[4 + 255];
    if (left) std::memcpy(buffer, ahead.data() + ahead.size() - left, left);
    for (; nextSize != 0; nextSize = ReadByteExactly(stream)) {
      ReadExactly(stream, buffer + left, nextSize);
      if (undecodable || decoder.HasEnded()) continue;
      const size_t size = left + nextSize;
      left = Feed(buffer, size, undecodable);
      std::memmove(buffer, buffer + size - left, left);
    }
    if (undecodable) ThrowCorruptedFile(stream);
    return decoder.GetSymbolCount();
  }

  // Decodes whole codes from the bytes; returns how many are left over at
  // the end (less than a code), or sets `undecodable`.
  size_t Feed(BYTE* bytes, size_t size, bool& undecodable) {
    // In pieces the decoder counts in 32 bits; each piece starts where the
    // previous one's last whole code ended.
    constexpr size_t kPiece = size_t{1} << 24;
    size_t offset = 0;
    while (offset < size && !decoder.HasEnded()) {
      const DWORD piece = static_cast<DWORD>(std::min(size - offset, kPiece));
      decoder.SetInput(bytes + offset);
      try {
        decoder.Decode(piece);
      } catch (CLZWError* error) {
        DisposeError(error);
        undecodable = true;
        return 0;
      }
      const DWORD used = decoder.GetInputOffset();
      if (used == 0) break;  // what is left is less than a code
      offset += used;
    }
    return size - offset;
  }
};

void GIFIndexBuffer::DecodeIntoBitmap(CStream& stream, DWORD minimumCodeSize, DWORD width, DWORD height,
                                      DWORD colorBits, bool interlaced, const CPixelFormat& format,
                                      CDIBitmap& bitmap) {
  ImageData data(stream, minimumCodeSize);
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  const uint64_t reachable = data.ReadAhead(width, height);
  if (format.bitsPerPixel != 8 || pixels > kMaxBufferSize || reachable < pixels) {
    GIFIndexBuffer indices;
    indices.Decode(data, reachable, width, height, format.bitsPerPixel, colorBits);
    bitmap.Create(width, height, CDIBitmap::kPadToFourBytes, format, true);
    indices.Unpack(bitmap, interlaced);
    return;
  }
  // A byte a pixel and data that can reach every row: the pixels are
  // decoded straight into the bitmap, and their rows put in place after.
  bitmap.Create(width, height, CDIBitmap::kPadToFourBytes, format, true);
  data.decoder.SetOutput(bitmap.GetPixels(), pixels, 8, (1u << colorBits) - 1);
  const uint64_t decoded = std::min(data.Decode(), pixels);
  std::memset(bitmap.GetPixels() + decoded, 0, pixels - decoded);
  PlaceStreamRows(bitmap, width, height, interlaced);
}

void GIFIndexBuffer::Decode(CStream& stream, DWORD minimumCodeSize, DWORD width, DWORD height, DWORD depth,
                            DWORD colorBits) {
  ImageData data(stream, minimumCodeSize);
  Decode(data, data.ReadAhead(width, height), width, height, depth, colorBits);
}

void GIFIndexBuffer::Decode(ImageData& data, uint64_t capacity, DWORD width, DWORD height, DWORD depth,
                            DWORD colorBits) {
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  const DWORD fieldWidth = pixels <= kMaxBufferSize ? 8 : depth;
  const uint64_t size = (capacity * fieldWidth + 7) / 8;
  if (size > kMaxBufferSize) ThrowBitmapError(kTooLargeKey, kTooLargeText);
  m_Indices.reset(static_cast<BYTE*>(std::calloc(size ? size : 1, 1)));
  if (!m_Indices) ThrowMemoryError();
  if (capacity < pixels) {
    m_ZeroRow.reset(static_cast<BYTE*>(std::calloc((uint64_t{width} * fieldWidth + 7) / 8, 1)));
    if (!m_ZeroRow) ThrowMemoryError();
  }
  m_Width = width;
  m_Height = height;
  m_Depth = depth;
  m_FieldWidth = fieldWidth;
  m_Capacity = capacity;

  data.decoder.SetOutput(m_Indices.get(), capacity, fieldWidth, (1u << colorBits) - 1);
  m_Decoded = std::min(data.Decode(), capacity);
}

void GIFIndexBuffer::Unpack(CDIBitmap& bitmap, bool interlaced) const {
  BYTE* pixels = bitmap.GetPixels();
  const size_t stride = static_cast<size_t>(bitmap.GetBytesPerRow()) + bitmap.GetRowPadding();
  uint64_t rowStart = 0;
  ForEachRow(interlaced, [&](DWORD row, const CBitFieldCursor& cursor) {
    BYTE* out = pixels + stride * row;
    // Rows the data never reached (a short or hostile file) are all 0.
    if (rowStart < m_Decoded) {
      UnpackRow(cursor, m_Width, m_Depth, out);
      std::memset(out + bitmap.GetBytesPerRow(), 0, bitmap.GetRowPadding());
    } else {
      std::memset(out, 0, stride);
    }
    rowStart += m_Width;
  });
}
