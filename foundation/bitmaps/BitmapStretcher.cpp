#include "foundation/bitmaps/BitmapStretcher.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/bitmaps/BlendRows.h"
#include "foundation/bitmaps/LittleEndian.h"
#include "foundation/bitmaps/PixelFormat.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CBitmapStretcher, CTypedObject)

namespace {

constexpr DWORD kHalf = 0x8000;
constexpr DWORD kFractionMask = 0xFFFF;
// A fraction's weight in 1/32: its top five bits.
constexpr int kWeightShift = 11;

template <int N>
DWORD ReadPixel(const BYTE* p) {
  if constexpr (N == 1) return p[0];
  if constexpr (N == 2) return ReadLE16(p);
  if constexpr (N == 3) return ReadLE16(p) | static_cast<DWORD>(p[2]) << 16;
  if constexpr (N == 4) return ReadLE32(p);
}

template <int N>
void WritePixel(BYTE* p, DWORD value) {
  if constexpr (N == 1) p[0] = static_cast<BYTE>(value);
  if constexpr (N == 2) WriteLE16(p, static_cast<WORD>(value));
  if constexpr (N == 3) {
    WriteLE16(p, static_cast<WORD>(value));
    p[2] = static_cast<BYTE>(value >> 16);
  }
  if constexpr (N == 4) WriteLE32(p, value);
}

bool IsWholeByte(DWORD mask) { return mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000 || mask == 0xFF000000; }

INT LowestBit(DWORD mask) {
  if (mask == 0) return 0;
  INT shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  return shift;
}

// A channel value blended with another by weight/32, rounded as the
// blending copies round.
BYTE BlendValues(DWORD a, DWORD b, DWORD weight) {
  if (weight > 16) return BlendValues(b, a, 33 - weight);
  return static_cast<BYTE>(a - (a * weight >> 5) + (b * weight >> 5));
}

}  // namespace

CBitmapStretcher::CBitmapStretcher() noexcept = default;

BYTE CBitmapStretcher::Blend(DWORD a, DWORD b, DWORD weight) { return BlendValues(a, b, weight); }

void CBitmapStretcher::SetFormat(const CPixelFormat& format) {
  m_ColorChannelsValid = false;
  m_ChannelsAreBytes = false;
  if (!format.IsPalettized()) {
    m_RedMask = format.redMask;
    m_GreenMask = format.greenMask;
    m_BlueMask = format.blueMask;
    m_RedShift = LowestBit(m_RedMask);
    m_GreenShift = LowestBit(m_GreenMask);
    m_BlueShift = LowestBit(m_BlueMask);
    // Blended channel values must stay below 256.
    m_ColorChannelsValid = (m_RedMask >> m_RedShift) <= 0xFF && (m_GreenMask >> m_GreenShift) <= 0xFF &&
                           (m_BlueMask >> m_BlueShift) <= 0xFF;
    m_ChannelsAreBytes = IsWholeByte(m_RedMask) && IsWholeByte(m_GreenMask) && IsWholeByte(m_BlueMask) &&
                         m_RedShift != m_GreenShift && m_GreenShift != m_BlueShift && m_RedShift != m_BlueShift;
  }
  m_BytesPerPixel = static_cast<INT>((format.bitsPerPixel + 7) / 8);
  m_FormatSet = true;
}

template <int N>
void CBitmapStretcher::NearestRows(BYTE* destination, INT destinationPitch, INT width, INT height,
                                   const BYTE* source, INT sourcePitch, DWORD xStep, DWORD yStep, DWORD xStart,
                                   DWORD yStart) const {
  // Every row takes its pixels from the same columns of its source row.
  std::vector<ptrdiff_t> columns(static_cast<size_t>(width));
  DWORD x = xStart + kHalf;  // half a pixel ahead, so that positions round to the nearest pixel
  ptrdiff_t offset = 0;
  for (ptrdiff_t& column : columns) {
    offset += static_cast<ptrdiff_t>(x >> 16) * N;
    column = offset;
    x = (x & kFractionMask) + xStep;
  }
  const size_t rowBytes = static_cast<size_t>(width) * N;
  DWORD y = yStart + kHalf;
  const BYTE* sourceRow = source;
  for (INT i = 0; i < height; ++i, destination += destinationPitch) {
    const DWORD rowsOn = y >> 16;
    sourceRow += static_cast<ptrdiff_t>(rowsOn) * sourcePitch;
    y = (y & kFractionMask) + yStep;
    // Enlarged pictures take one source row for several in a row.
    if (i > 0 && rowsOn == 0) {
      std::memcpy(destination, destination - destinationPitch, rowBytes);
      continue;
    }
    BYTE* to = destination;
    for (const ptrdiff_t column : columns) {
      std::memcpy(to, sourceRow + column, N);
      to += N;
    }
  }
}

namespace {

// Where each destination column of a smoothed row takes its two source
// pixels and by which weight; see BlendRows.h.
struct SmoothColumns {
  std::vector<ptrdiff_t> first;    // byte offset in the source row
  std::vector<ptrdiff_t> second;   // the same as first where nothing blends
  std::vector<uint8_t> weights;    // four equal bytes a column, 0 to 16
  std::vector<INT> unblended;      // columns that take their pixel as it is

  SmoothColumns(INT width, int bytesPerPixel, DWORD xStep, DWORD xStart)
      : first(static_cast<size_t>(width)), second(static_cast<size_t>(width)), weights(static_cast<size_t>(width) * 4) {
    // A whole part in the start is taken as a move of the source, so that
    // a weight never leaves 0 to 31.
    ptrdiff_t offset = static_cast<ptrdiff_t>(xStart >> 16) * bytesPerPixel;
    DWORD fraction = xStart & kFractionMask;
    for (INT j = 0; j < width; ++j) {
      const DWORD weight = fraction >> kWeightShift;
      uint8_t byWeight = 0;
      first[j] = offset;
      second[j] = offset;
      if (weight == 0) {
        unblended.push_back(j);
      } else if (weight <= 16) {
        second[j] = offset + bytesPerPixel;
        byWeight = static_cast<uint8_t>(weight);
      } else {  // the right pixel blended with the left one by 33 - weight
        first[j] = offset + bytesPerPixel;
        byWeight = static_cast<uint8_t>(33 - weight);
      }
      std::memset(&weights[static_cast<size_t>(j) * 4], byWeight, 4);
      const uint64_t x = static_cast<uint64_t>(xStep) + fraction;
      offset += static_cast<ptrdiff_t>(x >> 16) * bytesPerPixel;
      fraction = static_cast<DWORD>(x & kFractionMask);
    }
  }
};

}  // namespace

template <int N>
void CBitmapStretcher::SmoothRows(BYTE* destination, INT destinationPitch, INT width, INT height,
                                  const BYTE* source, INT sourcePitch, DWORD xStep, DWORD yStep, DWORD xStart,
                                  DWORD yStart) const {
  // Blending is separable: each source row is blended across once into
  // channel bytes (four a pixel), and each destination row blends two of
  // those rows down. An enlarged picture uses each source row for many
  // destination rows, so the two last rows blended across are kept.
  const SmoothColumns columns(width, N, xStep, xStart);
  const size_t pixels = static_cast<size_t>(width);
  // Four-byte pixels whose channels are whole bytes are their own channel
  // bytes; other formats are taken apart into red, green, blue and 0.
  const bool ownChannels = N == 4 && m_ChannelsAreBytes;
  uint8_t keep[4] = {0xFF, 0xFF, 0xFF, 0};
  if (ownChannels) WriteLE32(keep, m_RedMask | m_GreenMask | m_BlueMask);
  const DWORD redMask = m_RedMask, greenMask = m_GreenMask, blueMask = m_BlueMask;
  const INT redShift = m_RedShift, greenShift = m_GreenShift, blueShift = m_BlueShift;

  std::vector<uint8_t> seconds(pixels * 4), across[2] = {std::vector<uint8_t>(pixels * 4), std::vector<uint8_t>(pixels * 4)};
  std::vector<uint8_t> down(ownChannels ? 0 : pixels * 4);
  ptrdiff_t acrossRow[2] = {-1, -1};  // the source row each holds
  auto channels = [&](const BYTE* from, uint8_t* to) {
    if (ownChannels) {
      std::memcpy(to, from, 4);
      return;
    }
    const DWORD pixel = ReadPixel<N>(from);
    to[0] = static_cast<uint8_t>((pixel & redMask) >> redShift);
    to[1] = static_cast<uint8_t>((pixel & greenMask) >> greenShift);
    to[2] = static_cast<uint8_t>((pixel & blueMask) >> blueShift);
    to[3] = 0;
  };
  // The source row `row` (counted from the first one used) blended across,
  // computed unless one of the two kept holds it; `other` stays kept.
  auto blendedAcross = [&](ptrdiff_t row, ptrdiff_t other) -> const uint8_t* {
    for (int slot = 0; slot < 2; ++slot)
      if (acrossRow[slot] == row) return across[slot].data();
    const int slot = acrossRow[0] == other ? 1 : 0;
    const BYTE* sourceRow = source + (static_cast<ptrdiff_t>(yStart >> 16) + row) * sourcePitch;
    uint8_t* firsts = across[slot].data();
    for (size_t j = 0; j < pixels; ++j) {
      channels(sourceRow + columns.first[j], firsts + 4 * j);
      channels(sourceRow + columns.second[j], seconds.data() + 4 * j);
    }
    BlendPixelsByWeights(firsts, firsts, seconds.data(), columns.weights.data(), keep, pixels);
    acrossRow[slot] = row;
    return firsts;
  };
  auto compose = [&](const uint8_t* from, BYTE* to) {
    for (size_t j = 0; j < pixels; ++j, from += 4, to += N)
      WritePixel<N>(to, static_cast<DWORD>(from[0]) << redShift | static_cast<DWORD>(from[1]) << greenShift |
                            static_cast<DWORD>(from[2]) << blueShift);
  };

  ptrdiff_t row = 0;
  DWORD yFraction = yStart & kFractionMask;
  ptrdiff_t previousRow = -1;
  DWORD previousWeight = 0;
  ptrdiff_t comparedRow = -1;  // the upper row of the last two rows compared
  bool rowsEqual = false;
  for (INT i = 0; i < height; ++i, destination += destinationPitch) {
    const DWORD weight = yFraction >> kWeightShift;
    if (row == previousRow && weight == previousWeight) {
      std::memcpy(destination, destination - destinationPitch, pixels * N);
    } else if (weight == 0) {
      const uint8_t* blended = blendedAcross(row, -1);
      if (ownChannels)
        std::memcpy(destination, blended, pixels * 4);
      else
        compose(blended, destination);
      // A pixel blended neither way keeps all its bits.
      const BYTE* sourceRow = source + (static_cast<ptrdiff_t>(yStart >> 16) + row) * sourcePitch;
      for (const INT j : columns.unblended)
        std::memcpy(destination + static_cast<ptrdiff_t>(j) * N, sourceRow + columns.first[j], N);
    } else {
      const uint8_t* upper = blendedAcross(row, row + 1);
      const uint8_t* lower = blendedAcross(row + 1, row);
      // A row blended with an equal one stays as it is: the flat areas of
      // a picture are copied.
      if (row != comparedRow) {
        comparedRow = row;
        rowsEqual = std::memcmp(upper, lower, pixels * 4) == 0;
      }
      if (rowsEqual) {
        if (ownChannels)
          std::memcpy(destination, upper, pixels * 4);
        else
          compose(upper, destination);
      } else {
        const bool lowerFirst = weight > 16;  // the lower row blended with the upper one by 33 - weight
        uint8_t* out = ownChannels ? destination : down.data();
        BlendRowsByWeight(out, lowerFirst ? lower : upper, lowerFirst ? upper : lower,
                          lowerFirst ? 33 - weight : weight, pixels);
        if (!ownChannels) compose(out, destination);
      }
    }
    previousRow = row;
    previousWeight = weight;
    const uint64_t y = static_cast<uint64_t>(yStep) + yFraction;
    row += static_cast<ptrdiff_t>(y >> 16);
    yFraction = static_cast<DWORD>(y & kFractionMask);
  }
}

void CBitmapStretcher::StretchNearest(void* destination, INT destinationPitch, INT width, INT height,
                                      const void* source, INT sourcePitch, DWORD xStep, DWORD yStep, DWORD xStart,
                                      DWORD yStart) const {
  if (!m_FormatSet || width <= 0 || height <= 0) return;
  BYTE* to = static_cast<BYTE*>(destination);
  const BYTE* from = static_cast<const BYTE*>(source);
  switch (m_BytesPerPixel) {
    case 1:
      return NearestRows<1>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 2:
      return NearestRows<2>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 3:
      return NearestRows<3>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 4:
      return NearestRows<4>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    default:
      return;
  }
}

void CBitmapStretcher::StretchSmooth(void* destination, INT destinationPitch, INT width, INT height,
                                     const void* source, INT sourcePitch, DWORD xStep, DWORD yStep, DWORD xStart,
                                     DWORD yStart) const {
  if (!m_FormatSet || width <= 0 || height <= 0) return;
  if (!m_ColorChannelsValid)
    return StretchNearest(destination, destinationPitch, width, height, source, sourcePitch, xStep, yStep, xStart,
                          yStart);
  BYTE* to = static_cast<BYTE*>(destination);
  const BYTE* from = static_cast<const BYTE*>(source);
  switch (m_BytesPerPixel) {
    case 1:
      return SmoothRows<1>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 2:
      return SmoothRows<2>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 3:
      return SmoothRows<3>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    case 4:
      return SmoothRows<4>(to, destinationPitch, width, height, from, sourcePitch, xStep, yStep, xStart, yStart);
    default:
      return;
  }
}
