/*
 * Turns a pair of pixel formats into one row routine plus the data that routine needs, then runs
 * it over blocks of rows. Preparation validates the formats, fills the shifts, the lookup or the
 * colour table fields according to which sides are palettized, and stores the routine last.
 * ConvertRows hands the converter itself to that routine, which reads a pixel, checks the key,
 * transforms the value and writes it. The routines are instances of one template, held in tables
 * whose order the entry arithmetic must match. A separate search finds the palette entry nearest
 * to a colour.
 */
#include "foundation/bitmaps/PixelConverter.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "foundation/bitmaps/BitmapError.h"

// ---------------------------------------------------------------------------
// Channel shifts

ChannelShifts ChannelShifts::Compute(const ChannelMasks& source, const ChannelMasks& destination) {
  ChannelShifts shifts;
  for (size_t i = 0; i < 4; ++i) {
    // A zero source mask makes Apply yield 0 for the channel, so its shifts may stay 0.
    const DWORD s = source[i];
    const DWORD d = destination[i];
    shifts.sourceMasks[i] = s;
    if (s == 0) continue;  // the channel contributes nothing
    // With bit 0 in the mask the channel sits at the bottom, and a right shift by 31 empties it.
    // Otherwise bit 0 is clear, and a left shift by 31 pushes all the other bits out.
    if (d == 0) {
      // Dropped: shift the channel out of the 32-bit value.
      if (s & 1)
        shifts.right[i] = 31;
      else
        shifts.left[i] = 31;
      continue;
    }
    const int sourceLow = std::countr_zero(s);
    // One past the top bit of the lowest run of ones. Only that run counts, so a mask with gaps is
    // treated as if it ended at the first gap.
    const int sourceTop = sourceLow + std::countr_one(s >> sourceLow);
    const int destinationLow = std::countr_zero(d);
    const int destinationRun = std::countr_one(d >> destinationLow);
    // Brings the channel's top bits down to a value as wide as the destination run, which the left
    // shift then puts in place. RGB565 red 0xF800 into 0xFF0000: the top is 16 and the run 8, so
    // right is 8 and left 16, and 0xF800 becomes 0xF80000.
    int right = sourceTop - destinationRun;
    int left = destinationLow;
    // The destination run reaches higher than the source channel does, so the missing distance
    // moves to the left shift, as a negative shift count is undefined. Blue 0x1F into 0xFF: right
    // is 5 - 8 = -3, which becomes right 0 and left 3, and 0x1F gives 0xF8.
    if (right < 0) {
      left -= right;
      right = 0;
    }
    shifts.right[i] = static_cast<DWORD>(right);
    shifts.left[i] = static_cast<DWORD>(left);
  }
  return shifts;
}

// ---------------------------------------------------------------------------
// Row routines: a reader of source pixels, a transform into destination
// values and a writer, put together once per kind and pixel size.

namespace {

// Assembles little-endian pixels byte by byte, so rows need no alignment and a 3-byte pixel never
// touches the byte after it. The converter parameter is unused; it gives the constructor the same
// form as that of BitsReader, so that Convert can build either.
template <DWORD kBytes>
struct BytesReader {
  const BYTE* p;
  BytesReader(const CPixelConverter&, const BYTE* row) : p(row) {}
  // Signed, because Convert adds a skip that may be negative.
  static ptrdiff_t RowBytes(DWORD bits, DWORD width) { return static_cast<ptrdiff_t>(width) * kBytes; }
  DWORD Next() {
    DWORD value = p[0];
    if constexpr (kBytes > 1) value |= static_cast<DWORD>(p[1]) << 8;
    if constexpr (kBytes > 2) value |= static_cast<DWORD>(p[2]) << 16;
    if constexpr (kBytes > 3) value |= static_cast<DWORD>(p[3]) << 24;
    p += kBytes;
    return value;
  }
};

template <DWORD kBytes>
struct BytesWriter {
  BYTE* p;
  BytesWriter(const CPixelConverter&, BYTE* row) : p(row) {}
  static ptrdiff_t RowBytes(DWORD bits, DWORD width) { return static_cast<ptrdiff_t>(width) * kBytes; }
  void Put(DWORD value) {
    p[0] = static_cast<BYTE>(value);
    if constexpr (kBytes > 1) p[1] = static_cast<BYTE>(value >> 8);
    if constexpr (kBytes > 2) p[2] = static_cast<BYTE>(value >> 16);
    if constexpr (kBytes > 3) p[3] = static_cast<BYTE>(value >> 24);
    p += kBytes;
  }
};

// Rounds up to whole bytes: 5 pixels of 4 bits are 20 bits, and (20 + 7) / 8 gives 3 bytes. The
// product is taken in 64 bits because width times bits can exceed 32.
ptrdiff_t PackedRowBytes(DWORD bits, DWORD width) {
  return static_cast<ptrdiff_t>((static_cast<uint64_t>(width) * bits + 7) / 8);
}

// Indices of 1, 2 or 4 bits, the first pixel in the most significant bits.
struct BitsReader {
  const BYTE* p;
  DWORD bits;
  DWORD mask;
  int shift;
  BitsReader(const CPixelConverter& converter, const BYTE* row);
  static ptrdiff_t RowBytes(DWORD bits, DWORD width) { return PackedRowBytes(bits, width); }
  // For 4-bit indices the shift goes 4, 0, then -4, which resets it to 4 and moves to the next
  // byte. The pointer may end one past the row, but nothing is read there until another call.
  DWORD Next() {
    const DWORD value = (*p >> shift) & mask;
    shift -= static_cast<int>(bits);
    if (shift < 0) {
      shift = 8 - static_cast<int>(bits);
      ++p;
    }
    return value;
  }
};

struct BitsWriter {
  BYTE* p;
  DWORD bits;
  DWORD mask;
  int shift;
  BitsWriter(const CPixelConverter& converter, BYTE* row);
  static ptrdiff_t RowBytes(DWORD bits, DWORD width) { return PackedRowBytes(bits, width); }
  // Replaces only the bits of this pixel and keeps the rest of the byte. When a row ends inside a
  // byte, the bits after the last pixel therefore keep what the destination held before.
  void Put(DWORD value) {
    *p = static_cast<BYTE>((*p & ~(mask << shift)) | ((value & mask) << shift));
    shift -= static_cast<int>(bits);
    if (shift < 0) {
      shift = 8 - static_cast<int>(bits);
      ++p;
    }
  }
};

}  // namespace

// A friend of CPixelConverter: the transforms, and the bit reader and writer through the two
// accessors, reach its private fields here. Each transform copies what it needs once per call, and
// its kReplacesKey tells Convert whether to test every converted pixel against the destination
// key.
struct PixelRoutines {
  static DWORD SourceBits(const CPixelConverter& c) { return c.m_SourceBits; }
  static DWORD DestinationBits(const CPixelConverter& c) { return c.m_DestinationBits; }

  // RGB to RGB: the channel formula over all four channels.
  struct Channels {
    static constexpr bool kReplacesKey = true;
    ChannelShifts shifts;
    explicit Channels(const CPixelConverter& c) : shifts(c.m_Shifts) {}
    DWORD operator()(DWORD pixel) const { return shifts.Apply(pixel); }
  };

  // RGB to RGB where every channel has the same mask in both formats: the
  // channel formula keeps the channels' bits where they are.
  struct ChannelsInPlace {
    static constexpr bool kReplacesKey = true;
    DWORD mask;
    explicit ChannelsInPlace(const CPixelConverter& c)
        : mask(c.m_Shifts.sourceMasks[0] | c.m_Shifts.sourceMasks[1] | c.m_Shifts.sourceMasks[2] |
               c.m_Shifts.sourceMasks[3]) {}
    // Equal to shifting down and back up by the same amount, for masks without gaps. Bits outside
    // the channels are cleared: 0xFF123456 with 24-bit RGB masks gives 0x123456. The pixel sizes
    // may still differ, as from 32 to 24 bits.
    DWORD operator()(DWORD pixel) const { return pixel & mask; }
  };

  // RGB to index: the channels form a cell index of the colour table, whose
  // cell's first byte holds the palette index.
  struct TableCells {
    static constexpr bool kReplacesKey = false;
    ChannelShifts shifts;
    const BYTE* cells;
    DWORD indexMask;  // keeps stray bits of irregular masks inside the table
    DWORD cellShift;
    DWORD valueMask;
    explicit TableCells(const CPixelConverter& c)
        : shifts(c.m_Shifts),
          cells(c.m_TableCells),
          indexMask(c.m_TableIndexMask),
          cellShift(c.m_TableShift),
          valueMask(c.m_TableValueMask) {}
    // The shifted channels give a cell number, and cellShift scales it to a byte offset, since
    // cells points to bytes.
    DWORD operator()(DWORD pixel) const { return cells[(shifts.Apply(pixel) & indexMask) << cellShift] & valueMask; }
  };

  // Index sources: the value prepared for every index (key replacement
  // included where it applies).
  struct Lookup {
    static constexpr bool kReplacesKey = false;
    const DWORD* values;
    explicit Lookup(const CPixelConverter& c) : values(c.m_Lookup.data()) {}
    // Readers of index sources deliver at most 8 bits; the mask bounds the access to the 256
    // prepared values in any case.
    DWORD operator()(DWORD index) const { return values[index & 0xFF]; }
  };

  template <class Reader, class Writer, class Transform, bool kKeyed>
  static void Convert(const CPixelConverter& c, BYTE* destination, INT destinationSkip, const BYTE* source,
                      INT sourceSkip, DWORD width, DWORD rows) {
    const Transform transform(c);
    const DWORD sourceKey = c.m_SourceKey;
    const DWORD destinationKey = c.m_DestinationKey;
    const DWORD replacement = c.m_Replacement;
    // A skip counts from the end of one row's pixels to the start of the next row. To write 10
    // pixels of 24 bits upwards in rows of 32 bytes, the destination skip is -62: 30 - 62 steps
    // back 32 bytes.
    const ptrdiff_t sourceStep = Reader::RowBytes(c.m_SourceBits, width) + sourceSkip;
    const ptrdiff_t destinationStep = Writer::RowBytes(c.m_DestinationBits, width) + destinationSkip;
    for (DWORD row = 0;;) {
      // Built anew for each row, so sub-byte pixels start again at the top bits of the row's first
      // byte.
      Reader reader(c, source);
      Writer writer(c, destination);
      for (DWORD x = 0; x < width; ++x) {
        const DWORD value = reader.Next();
        if constexpr (kKeyed) {
          // Compares the whole raw pixel, including bits outside the channel masks. A match writes
          // the destination key directly and skips the replacement below, which would otherwise
          // turn the key into another value.
          if (value == sourceKey) {
            writer.Put(destinationKey);
            continue;
          }
        }
        DWORD converted = transform(value);
        if constexpr (kKeyed && Transform::kReplacesKey) {
          if (converted == destinationKey) converted = replacement;
        }
        writer.Put(converted);
      }
      // Leaves before stepping, so the pointers are not moved beyond the last row. The test comes
      // after the first row is done, which means rows must be at least 1; ConvertRows sees to
      // that.
      if (++row == rows) break;
      source += sourceStep;
      destination += destinationStep;
    }
  }

  // K selects the keyed variant, S and D are the bytes per pixel of source and destination.
  template <bool K, DWORD S, DWORD D>
  static constexpr CPixelConverter::RowRoutine kRGBToRGB = &Convert<BytesReader<S>, BytesWriter<D>, Channels, K>;
  template <bool K, DWORD S>
  static constexpr CPixelConverter::RowRoutine kRGBToIndex8 = &Convert<BytesReader<S>, BytesWriter<1>, TableCells, K>;
  template <bool K, DWORD D>
  static constexpr CPixelConverter::RowRoutine kIndex8ToRGB = &Convert<BytesReader<1>, BytesWriter<D>, Lookup, K>;
  template <bool K, DWORD S>
  static constexpr CPixelConverter::RowRoutine kRGBToBits = &Convert<BytesReader<S>, BitsWriter, TableCells, K>;
  template <bool K, DWORD D>
  static constexpr CPixelConverter::RowRoutine kBitsToRGB = &Convert<BitsReader, BytesWriter<D>, Lookup, K>;

  // One group per keying, in the order of the kinds: RGB to RGB by source
  // and destination size, RGB to 8-bit index, 8-bit index to RGB, 8 to 8,
  // RGB to sub-byte index, sub-byte index to RGB, sub-byte to sub-byte,
  // sub-byte to 8, 8 to sub-byte.
  template <bool K>
  static constexpr std::array<CPixelConverter::RowRoutine, 36> kGroup = {
      kRGBToRGB<K, 1, 1>, kRGBToRGB<K, 1, 2>, kRGBToRGB<K, 1, 3>, kRGBToRGB<K, 1, 4>,
      kRGBToRGB<K, 2, 1>, kRGBToRGB<K, 2, 2>, kRGBToRGB<K, 2, 3>, kRGBToRGB<K, 2, 4>,
      kRGBToRGB<K, 3, 1>, kRGBToRGB<K, 3, 2>, kRGBToRGB<K, 3, 3>, kRGBToRGB<K, 3, 4>,
      kRGBToRGB<K, 4, 1>, kRGBToRGB<K, 4, 2>, kRGBToRGB<K, 4, 3>, kRGBToRGB<K, 4, 4>,
      kRGBToIndex8<K, 1>, kRGBToIndex8<K, 2>, kRGBToIndex8<K, 3>, kRGBToIndex8<K, 4>,
      kIndex8ToRGB<K, 1>, kIndex8ToRGB<K, 2>, kIndex8ToRGB<K, 3>, kIndex8ToRGB<K, 4>,
      &Convert<BytesReader<1>, BytesWriter<1>, Lookup, K>,
      kRGBToBits<K, 1>, kRGBToBits<K, 2>, kRGBToBits<K, 3>, kRGBToBits<K, 4>,
      kBitsToRGB<K, 1>, kBitsToRGB<K, 2>, kBitsToRGB<K, 3>, kBitsToRGB<K, 4>,
      &Convert<BitsReader, BitsWriter, Lookup, K>,
      &Convert<BitsReader, BytesWriter<1>, Lookup, K>,
      &Convert<BytesReader<1>, BitsWriter, Lookup, K>,
  };

  // Turns the run-time keyed flag into the template argument, so the unkeyed loops carry no key
  // test at all.
  static CPixelConverter::RowRoutine Pick(bool keyed, size_t entry) {
    return keyed ? kGroup<true>[entry] : kGroup<false>[entry];
  }

  // A transform's RGB to RGB routines by source and destination size, as
  // the RGB to RGB kind orders them.
  template <bool K, class Transform, size_t... kEntries>
  static constexpr std::array<CPixelConverter::RowRoutine, 16> BySize(std::index_sequence<kEntries...>) {
    // Inverts the entry formula of PrepareRGB: entry 6 gives a source of 6 / 4 + 1 = 2 bytes and a
    // destination of 6 % 4 + 1 = 3 bytes.
    return {&Convert<BytesReader<kEntries / 4 + 1>, BytesWriter<kEntries % 4 + 1>, Transform, K>...};
  }
  template <bool K>
  static constexpr std::array<CPixelConverter::RowRoutine, 16> kInPlaceGroup =
      BySize<K, ChannelsInPlace>(std::make_index_sequence<16>());

  static CPixelConverter::RowRoutine PickInPlace(bool keyed, size_t entry) {
    return keyed ? kInPlaceGroup<true>[entry] : kInPlaceGroup<false>[entry];
  }
};

namespace {

// The mask and the shift are computed from the member bits, so bits must stay declared before them
// in the struct.
BitsReader::BitsReader(const CPixelConverter& converter, const BYTE* row)
    : p(row), bits(PixelRoutines::SourceBits(converter)), mask((1u << bits) - 1), shift(8 - static_cast<int>(bits)) {}

BitsWriter::BitsWriter(const CPixelConverter& converter, BYTE* row)
    : p(row),
      bits(PixelRoutines::DestinationBits(converter)),
      mask((1u << bits) - 1),
      shift(8 - static_cast<int>(bits)) {}

// Group entries of the kinds.
constexpr size_t kRGBToIndex8Entry = 16;
// These constants repeat the layout of kGroup by hand; inserting or moving a routine there shifts
// every later entry and must be matched here.
constexpr size_t kIndex8ToRGBEntry = 20;
constexpr size_t kIndex8ToIndex8Entry = 24;
constexpr size_t kRGBToBitsEntry = 25;
constexpr size_t kBitsToRGBEntry = 29;
constexpr size_t kBitsToBitsEntry = 33;
constexpr size_t kBitsToIndex8Entry = 34;
constexpr size_t kIndex8ToBitsEntry = 35;

// Bytes per pixel of an RGB format, 0 when there is no routine for it.
DWORD RGBPixelBytes(const CPixelFormat& format) {
  const DWORD bits = format.bitsPerPixel;
  return (bits == 8 || bits == 16 || bits == 24 || bits == 32) ? bits / 8 : 0;
}

// Stops a size of 0 before the callers subtract 1 from it, which would wrap around and index far
// outside the routine tables.
DWORD RequireRGBPixelBytes(const CPixelFormat& format) {
  const DWORD bytes = RGBPixelBytes(format);
  if (!bytes) ThrowBitmapError(kUnsupportedFormatKey, kUnsupportedFormatText);
  return bytes;
}

DWORD RequireIndexBits(const CPixelFormat& format) {
  if (!CPixelFormat::IndexedFlagForDepth(format.bitsPerPixel))
    ThrowBitmapError(kUnsupportedFormatKey, kUnsupportedFormatText);
  return format.bitsPerPixel;
}

const CColorTable& RequireTable(const CColorTable* table) {
  if (!table || !table->IsSetUp())
    ThrowBitmapError("CPixelConverter.noColorTable", "A colour table is needed for a palettized format.");
  return *table;
}

// The value written instead of a converted pixel equal to the key K: the
// first channel that K touches loses its lowest bit; when K touches no
// channel, the first channel that K does not fill gains its lowest bit.
DWORD ReplacementForKey(DWORD key, const ChannelMasks& masks) {
  // mask & (~mask + 1) isolates the mask's lowest bit, one step of the channel. The key has a
  // value of at least 1 in this channel, so the subtraction borrows only inside it. In RGB565 the
  // key 0xF81F gives 0xF01F, and 0x8000 gives 0x7800.
  for (DWORD mask : masks)
    if (mask & key) return key - (mask & (~mask + 1));
  // Reached only when the key touches no channel, so the first channel present goes up one step:
  // key 0 in 24-bit RGB gives 0x010000.
  for (DWORD mask : masks)
    if (mask && (mask & key) != mask) return key + (mask & (~mask + 1));
  // Only a format whose masks are all zero gets here.
  return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Preparation

void CPixelConverter::Prepare(const CPixelFormat& destination, const CPixelFormat& source, const CColorTable* table) {
  PrepareKind(destination, source, table, false);
}

void CPixelConverter::PrepareColorKeyed(const CPixelFormat& destination, DWORD destinationKey,
                                        const CPixelFormat& source, DWORD sourceKey, const CColorTable* table) {
  // The keys must be stored before PrepareKind runs, because the replacement value and the lookup
  // entries are computed from them.
  m_SourceKey = sourceKey;
  m_DestinationKey = destinationKey;
  PrepareKind(destination, source, table, true);
}

void CPixelConverter::PrepareKind(const CPixelFormat& destination, const CPixelFormat& source,
                                  const CColorTable* table, bool keyed) {
  // Cleared first and set again only as the last step of each preparation, so when a format or
  // table check throws, the converter is not ready and ConvertRows does nothing.
  m_Routine = nullptr;
  // Drops the keys that an earlier keyed preparation may have left.
  if (!keyed) m_SourceKey = m_DestinationKey = 0;
  if (!source.IsPalettized() && !destination.IsPalettized())
    PrepareRGB(destination, source, keyed);
  else if (!source.IsPalettized())
    PrepareRGBToIndex(destination, source, RequireTable(table), keyed);
  else if (!destination.IsPalettized())
    PrepareIndexToRGB(destination, source, keyed);
  else
    PrepareIndexToIndex(destination, source, RequireTable(table), keyed);
}

void CPixelConverter::PrepareRGB(const CPixelFormat& destination, const CPixelFormat& source, bool keyed) {
  const DWORD sourceBytes = RequireRGBPixelBytes(source);
  const DWORD destinationBytes = RequireRGBPixelBytes(destination);
  m_SourceBits = source.bitsPerPixel;
  m_DestinationBits = destination.bitsPerPixel;
  m_Shifts = ChannelShifts::Compute(source.GetMasks(), destination.GetMasks());
  m_Replacement = keyed ? ReplacementForKey(m_DestinationKey, destination.GetMasks()) : 0;
  // The row is the source size and the column the destination size: 16 to 24 bits is (2 - 1) * 4 +
  // (3 - 1) = 6.
  const size_t entry = (sourceBytes - 1) * 4 + (destinationBytes - 1);
  m_Routine = source.GetMasks() == destination.GetMasks() ? PixelRoutines::PickInPlace(keyed, entry)
                                                          : PixelRoutines::Pick(keyed, entry);
}

void CPixelConverter::PrepareRGBToIndex(const CPixelFormat& destination, const CPixelFormat& source,
                                        const CColorTable& table, bool keyed) {
  const DWORD sourceBytes = RequireRGBPixelBytes(source);
  const DWORD indexBits = RequireIndexBits(destination);
  m_SourceBits = source.bitsPerPixel;
  m_DestinationBits = indexBits;
  ChannelMasks masks = source.GetMasks();
  masks[3] = 0;  // only red, green and blue choose the cell
  m_Shifts = ChannelShifts::Compute(masks, table.GetIndexMasks());
  m_TableCells = table.GetCells();
  // Works as a mask that reaches every cell only when the cell count is a power of two.
  m_TableIndexMask = table.GetCellCount() - 1;
  m_TableShift = table.GetCellShift();
  m_TableValueMask = table.GetValueMask();
  // The routines of this kind do not apply a replacement, as TableCells has kReplacesKey false;
  // the value is only what GetReplacementValue returns.
  m_Replacement = 0xFFFFFFFF;
  const size_t group = indexBits == 8 ? kRGBToIndex8Entry : kRGBToBitsEntry;
  // For example 24-bit RGB to 8-bit indices is 16 + 3 - 1 = 18.
  m_Routine = PixelRoutines::Pick(keyed, group + sourceBytes - 1);
}

// Palette entries beyond the palette's count (or all of them, without a
// palette) are black, so an index above the count never reads outside it.
void CPixelConverter::FillLookupFromPalette(const CPixelFormat& source) {
  const CColorPalette* palette = source.GetPalette();
  const DWORD count = palette ? palette->GetCount() : 0;
  for (DWORD i = 0; i < m_Lookup.size(); ++i) m_Lookup[i] = i < count ? palette->GetEntries()[i] : 0;
}

void CPixelConverter::PrepareIndexToRGB(const CPixelFormat& destination, const CPixelFormat& source, bool keyed) {
  const DWORD indexBits = RequireIndexBits(source);
  const DWORD destinationBytes = RequireRGBPixelBytes(destination);
  m_SourceBits = indexBits;
  m_DestinationBits = destination.bitsPerPixel;
  // Palette entries are converted like RGB pixels of layout 0x00BBGGRR: entry 0x0000FF, red,
  // becomes 0xF800 in RGB565.
  m_Shifts = ChannelShifts::Compute(kPaletteEntryMasks, destination.GetMasks());
  m_Replacement = keyed ? ReplacementForKey(m_DestinationKey, destination.GetMasks()) : 0;
  // Applies the replacement while the lookup is built, so the row loop needs no test after the
  // conversion. With key 0 in 24-bit RGB, a black entry is stored as 0x010000, while the source
  // key index still yields 0 because Convert matches it before the lookup.
  const auto convert = [&](DWORD entry) {
    const DWORD value = m_Shifts.Apply(entry);
    return keyed && value == m_DestinationKey ? m_Replacement : value;
  };
  // A skin converts each picture apart, most of a few colours: the entries
  // beyond the palette, black, take one converted value instead of one
  // conversion each.
  const CColorPalette* palette = source.GetPalette();
  // Limited to the 256 lookup values, so a larger palette cannot write past them.
  const DWORD count = std::min<DWORD>(palette ? palette->GetCount() : 0, static_cast<DWORD>(m_Lookup.size()));
  for (DWORD i = 0; i < count; ++i) m_Lookup[i] = convert(palette->GetEntries()[i]);
  std::fill(m_Lookup.begin() + count, m_Lookup.end(), convert(0));
  const size_t group = indexBits == 8 ? kIndex8ToRGBEntry : kBitsToRGBEntry;
  m_Routine = PixelRoutines::Pick(keyed, group + destinationBytes - 1);
}

void CPixelConverter::PrepareIndexToIndex(const CPixelFormat& destination, const CPixelFormat& source,
                                          const CColorTable& table, bool keyed) {
  const DWORD sourceBits = RequireIndexBits(source);
  const DWORD destinationBits = RequireIndexBits(destination);
  m_SourceBits = sourceBits;
  m_DestinationBits = destinationBits;
  m_Replacement = 0xFFFFFFFF;
  // Leaves colours in m_Lookup for the moment; the loop below replaces each by the index the table
  // gives for it. The colours must be there before that loop runs.
  FillLookupFromPalette(source);
  // Only the 8-bit to 8-bit keyed conversion keeps opaque pixels off the key.
  const bool replaces = keyed && sourceBits == 8 && destinationBits == 8;
  for (DWORD& value : m_Lookup) {
    value = table.GetCell(table.GetCellOffset(value));
    // The one-byte writer stores only the low byte of the replacement, 255.
    if (replaces && value == m_DestinationKey) value = m_Replacement;
  }
  size_t entry = kBitsToBitsEntry;
  if (sourceBits == 8 && destinationBits == 8)
    entry = kIndex8ToIndex8Entry;
  else if (sourceBits == 8)
    entry = kIndex8ToBitsEntry;
  else if (destinationBits == 8)
    entry = kBitsToIndex8Entry;
  m_Routine = PixelRoutines::Pick(keyed, entry);
}

void CPixelConverter::ConvertRows(void* destination, INT destinationSkip, const void* source, INT sourceSkip,
                                  DWORD width, DWORD rows) const {
  // Besides the documented no-op, this guard protects the row loop, which handles its first row
  // before it looks at the row count. The sizes of the two buffers are not checked; the caller
  // must supply enough for the rows and skips.
  if (!m_Routine || width == 0 || rows == 0) return;
  m_Routine(*this, static_cast<BYTE*>(destination), destinationSkip, static_cast<const BYTE*>(source), sourceSkip,
            width, rows);
}

// ---------------------------------------------------------------------------
// Nearest colour

namespace {

constexpr std::array<DWORD, 511> MakeSquares() {
  std::array<DWORD, 511> squares{};
  // Differences of two 8-bit channels run from -255 to 255, which makes 511 entries; adding 255
  // maps them to 0 to 510.
  for (int d = -255; d <= 255; ++d) squares[static_cast<size_t>(d + 255)] = static_cast<DWORD>(d * d);
  return squares;
}

// Entry d + 255 holds d squared.
constexpr std::array<DWORD, 511> kSquares = MakeSquares();

DWORD SquaredDifference(DWORD a, DWORD b, int shift) {
  // Both channels are converted to int before subtracting, so that a smaller first value gives a
  // negative difference instead of wrapping.
  const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
  return kSquares[static_cast<size_t>(d + 255)];
}

}  // namespace

// Channels are weighed equally and the top byte does not enter the distance. For colour 0x80,
// black is 128 squared = 16384 away and 0xFF is 127 squared = 16129 away, so 0xFF wins. The
// largest possible sum, 195075, fits easily.
INT FindNearestColor(const DWORD* entries, INT count, DWORD color) {
  INT best = -1;
  DWORD bestDistance = 0;
  for (INT i = 0; i < count; ++i) {
    const DWORD entry = entries[i];
    if (entry == 0xFFFFFFFF) continue;
    const DWORD distance = SquaredDifference(entry, color, 0) + SquaredDifference(entry, color, 8) +
                           SquaredDifference(entry, color, 16);
    // No later entry can be nearer than an exact match, and returning at once also keeps the
    // earliest one.
    if (distance == 0) return i;
    // best < 0 admits the first candidate, as bestDistance holds no real distance yet; the strict
    // comparison then leaves ties with the earlier entry.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}
