/*
 * Checks CPixelConverter on pairs of pixel formats, and FindNearestColor on small palettes. Each
 * ConversionCase gives source values and the values expected back; Convert packs them into rows,
 * prepares a converter with or without a colour key, runs it and unpacks the result. A converter
 * has to be prepared before ConvertRows does anything, and it may be prepared again for another
 * pair. Further tests cover the value that keeps opaque pixels off the key, rows written in
 * reverse, refused formats and empty input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BitmapTestSupport.h"
#include "foundation/bitmaps/PixelConverter.h"
#include "foundation/runtime/Error.h"

using namespace bitmaptest;

namespace {

// Palette entries are 0x00BBGGRR.
const std::vector<DWORD> kConverterColors = {0x000000, 0xFFFFFF, 0x0000FF /* red */, 0x00FF00 /* green */,
                                    0xFF0000 /* blue */, 0xFF00FF /* magenta */};

struct ConversionCase {
  const char* name;
  CPixelFormat source;
  CPixelFormat destination;
  // Pixels per row. The number of rows follows from the length of in, so six values at width 3
  // make two rows; that is how the odd widths test where a row starts.
  DWORD width;
  std::vector<DWORD> in;  // width x rows source values, rows in memory order
  std::vector<DWORD> out;
  bool keyed = false;
  // In the source's own values: for a palettized source this is an index, so 5 means entry 5 and
  // not a colour.
  DWORD sourceKey = 0;
  // Written for each pixel equal to sourceKey. Another pixel whose result equals it is moved to a
  // neighbouring value, or to 255 between 8-bit indices; from RGB to indices it is left as looked
  // up.
  DWORD destinationKey = 0;
};

// 32 bits: 5-6-5 colour (red lowest) under a 16-bit alpha channel, the
// format pictures of fewer than 8 bits are turned into for display.
CPixelFormat Alpha16Rgb565() { return Rgb(32, 0x001F, 0x07E0, 0xF800, 0xFFFF0000); }

// How a value widens depends on where it comes from. A palette entry has 8 bits a channel, so red
// reaches 24 bits as 0xFF0000, while RGB565 red has only 5 bits and gives 0xF80000. Narrowing can
// also create black: 0x070307 loses all its bits in RGB565, and with a black key it is moved to
// 0x0800 like true black. Blue has no match in the four-colour palette and goes to black, one
// channel away, not to white or red, two channels away.
std::vector<ConversionCase> Cases() {
  return {
      {"4-bit indices to 5-6-5 under a 16-bit alpha: colours fill their channels", Indexed(4, kConverterColors),
       Alpha16Rgb565(), 3, {1, 2, 4}, {0xFFFF, 0x001F, 0xF800}},
      {"keyed 8-bit indices to 5-6-5 under a 16-bit alpha: a colour on the key moves off it", Indexed(8, kConverterColors),
       Alpha16Rgb565(), 3, {0, 2, 1}, {0x001F, 0x001E, 0xFFFF}, true, 0, 0x001F},
      {"an 8-bit alpha fills the top of a 16-bit one", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), Alpha16Rgb565(), 2,
       {0xFF0000FF, 0x80FF0000}, {0xFF00F800, 0x8000001F}},
      {"a 16-bit alpha gives its top 8 bits to an 8-bit one", Alpha16Rgb565(),
       Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 1, {0x1234FFFF}, {0x12F8FCF8}},
      {"a 16-bit alpha is dropped for 24 bits", Alpha16Rgb565(), Rgb24(), 2, {0xFFFF001F, 0x0000F800},
       {0xF80000, 0x0000F8}},
      {"RGB565 to 24 bits: top bits only, no replication", Rgb565(), Rgb24(), 5,
       {0xFFFF, 0xF800, 0x07E0, 0x001F, 0}, {0xF8FCF8, 0xF80000, 0x00FC00, 0x0000F8, 0}},
      {"24 bits to RGB555 keeps each channel's top 5 bits", Rgb24(), Rgb555(), 4,
       {0xFFFFFF, 0x123456, 0x808080, 0x070707}, {0x7FFF, 0x08CA, 0x4210, 0}},
      {"RGB565 to RGB555 drops green's lowest bit", Rgb565(), Rgb555(), 2, {0xFFFF, 0x07E0}, {0x7FFF, 0x03E0}},
      {"an alpha channel the destination lacks contributes nothing", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
       Rgb24(), 2, {0xFF123456, 0x00123456}, {0x123456, 0x123456}},
      {"24 bits to the palette-entry layout swaps red and blue",
       Rgb24(), [] { CPixelFormat f; f.SetChannelBits(8, 8, 8, 0, 32); return f; }(), 1, {0x123456}, {0x563412}},
      {"keyed to RGB565: the key stays, an opaque 0xF81F becomes 0xF01F", Rgb24(), Rgb565(), 4,
       {0xFF00FF, 0xF800F8, 0x000000, 0xFFFFFF}, {0xF81F, 0xF01F, 0x0000, 0xFFFF}, true, 0xFF00FF, 0xF81F},
      {"keyed with a black key: opaque black gets the lowest red bit", Rgb24(), Rgb565(), 4,
       {0xFF00FF, 0x000000, 0x070307, 0xFFFFFF}, {0x0000, 0x0800, 0x0800, 0xFFFF}, true, 0xFF00FF, 0},
      {"keyed: only the exact source key is transparent", Rgb565(), Rgb24(), 3, {0xF81F, 0xF01F, 0xF81E},
       {0xFF00FF, 0xF000F8, 0xF800F0}, true, 0xF81F, 0xFF00FF},
      {"8-bit indices to RGB565; an index past the palette is black", Indexed(8, kConverterColors), Rgb565(), 6,
       {0, 1, 2, 3, 4, 200}, {0, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0}},
      {"keyed 8-bit indices with a black key: an index past the palette is black, moved off the key",
       Indexed(8, kConverterColors), Rgb565(), 4, {200, 0, 1, 255}, {0x0800, 0x0800, 0xFFFF, 0x0800}, true, 5, 0},
      {"keyed 8-bit indices to 24 bits: a colour equal to the key moves off it", Indexed(8, kConverterColors), Rgb24(), 3,
       {0, 5, 1}, {0xFF00FF, 0xFE00FF, 0xFFFFFF}, true, 0, 0xFF00FF},
      {"4-bit indices of odd width: each row starts at a new byte", Indexed(4, kConverterColors), Rgb24(), 3,
       {1, 2, 3, 4, 5, 0}, {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0}},
      {"2-bit indices of odd width to RGB565", Indexed(2, kConverterColors), Rgb565(), 5,
       {0, 1, 2, 3, 1, 3, 2, 1, 0, 0}, {0, 0xFFFF, 0xF800, 0x07E0, 0xFFFF, 0x07E0, 0xF800, 0xFFFF, 0, 0}},
      {"1-bit indices, width 9, to 8-bit indices", Indexed(1, {0x000000, 0xFFFFFF}), Indexed(8, kConverterColors), 9,
       {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0}, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0}},
      {"8-bit indices to 2-bit indices by nearest colour", Indexed(8, kConverterColors),
       Indexed(2, {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00}), 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 0}},
      {"4-bit to 4-bit indices of odd width", Indexed(4, kConverterColors),
       Indexed(4, {0xFF00FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000}), 3, {0, 1, 2, 3, 4, 5},
       {5, 4, 3, 2, 1, 0}},
      {"24 bits to 8-bit indices through the colour table", Rgb24(), Indexed(8, kConverterColors), 6,
       {0x000000, 0xFFFFFF, 0xFF0000, 0xF00808, 0x0000FF, 0x00FF00}, {0, 1, 2, 2, 4, 3}},
      {"RGB565 to 4-bit indices of odd width", Rgb565(), Indexed(4, kConverterColors), 3,
       {0xFFFF, 0xF800, 0x001F, 0x07E0, 0, 0xF81F}, {1, 2, 4, 3, 0, 5}},
      {"24 bits to 1-bit indices, width 9", Rgb24(), Indexed(1, {0x000000, 0xFFFFFF}), 9,
       {0xFFFFFF, 0, 0, 0xFFFFFF, 0xF0F0F0, 0x101010, 0, 0xFFFFFF, 0xFFFFFF}, {1, 0, 0, 1, 1, 0, 0, 1, 1}},
      {"keyed 8-bit to 8-bit indices: a colour landing on the key index becomes 255", Indexed(8, kConverterColors),
       Indexed(8, kConverterColors), 3, {5, 1, 2}, {1, 0xFF, 2}, true, 5, 1},
      {"keyed RGB to indices writes the looked-up index as it comes", Rgb24(), Indexed(8, kConverterColors), 3,
       {0xFF00FF, 0xFFFFFF, 0xFE00FE}, {5, 1, 5}, true, 0xFF00FF, 5},
      // Formats whose channels have the same masks: every channel's bits
      // stay where they are.
      {"32 bits to the same 32 bits keeps every channel, alpha too", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
       Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 3, {0x80123456, 0xFF000000, 0x00FFFFFF},
       {0x80123456, 0xFF000000, 0x00FFFFFF}},
      {"24 bits to 32 bits of the same masks leaves the top byte 0", Rgb24(), Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0), 2,
       {0x123456, 0xFFFFFF}, {0x00123456, 0x00FFFFFF}},
      {"32 bits to 24 bits of the same masks drops the unused byte", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0), Rgb24(), 2,
       {0xAB123456, 0x00ABCDEF}, {0x123456, 0xABCDEF}},
      {"keyed 24 to 32 bits of the same masks: a colour landing on the key moves off it", Rgb24(),
       Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0), 3, {0xFF00FF, 0x00FF00, 0x123456}, {0x0000FF00, 0x0000FE00, 0x00123456},
       true, 0xFF00FF, 0x0000FF00},
  };
}

std::vector<DWORD> Convert(const ConversionCase& c) {
  // The two skips differ, so mixing them up would shift the second row in the cases that have more
  // than one.
  constexpr INT kSourceSkip = 1;
  constexpr INT kDestinationSkip = 3;
  constexpr BYTE kUntouched = 0xEE;
  // The length of in must be a multiple of the width; a remainder would be dropped by the division
  // without notice.
  const DWORD rows = static_cast<DWORD>(c.in.size() / c.width);
  std::vector<BYTE> source;
  for (DWORD row = 0; row < rows; ++row) {
    const std::vector<DWORD> values(c.in.begin() + row * c.width, c.in.begin() + (row + 1) * c.width);
    const std::vector<BYTE> packed = PackRow(c.source.bitsPerPixel, values);
    source.insert(source.end(), packed.begin(), packed.end());
    // Filler behind each source row: a converter that failed to step over it would read 0xEE as
    // the next row's first pixels.
    source.insert(source.end(), kSourceSkip, kUntouched);
  }
  // Rounds up to whole bytes, as each row starts on one: nine 1-bit pixels are (9 + 7) / 8 = 2
  // bytes.
  const size_t destinationRow = (static_cast<size_t>(c.width) * c.destination.bitsPerPixel + 7) / 8;
  std::vector<BYTE> destination((destinationRow + kDestinationSkip) * rows, kUntouched);

  CColorTable table;
  if (c.destination.IsPalettized()) {
    const CColorPalette* palette = c.destination.GetPalette();
    // The table turns colours into indices of the destination's own palette, so it has to be
    // filled from exactly those entries. For an RGB destination it is passed on without being
    // filled.
    FillInverseTable(table, std::vector<DWORD>(palette->GetEntries(), palette->GetEntries() + palette->GetCount()));
  }
  CPixelConverter converter;
  // Two ways to prepare: only the keyed one takes keys, so a case without a key leaves every value
  // as converted, even one equal to 0.
  if (c.keyed)
    converter.PrepareColorKeyed(c.destination, c.destinationKey, c.source, c.sourceKey, &table);
  else
    converter.Prepare(c.destination, c.source, &table);
  converter.ConvertRows(destination.data(), kDestinationSkip, source.data(), kSourceSkip, c.width, rows);

  std::vector<DWORD> out;
  for (DWORD row = 0; row < rows; ++row) {
    const BYTE* start = destination.data() + row * (destinationRow + kDestinationSkip);
    const std::vector<DWORD> values = UnpackRow(c.destination.bitsPerPixel, start, c.width);
    out.insert(out.end(), values.begin(), values.end());
    // The bytes between rows belong to the caller: the converter steps over them without writing,
    // so all three must still hold the filler.
    for (INT i = 0; i < kDestinationSkip; ++i)
      EXPECT_EQ(start[destinationRow + i], kUntouched) << c.name << ": the skip bytes of row " << row;
  }
  return out;
}

TEST(PixelConverter, ConvertsEachKindOfFormatPair) {
  for (const ConversionCase& c : Cases()) EXPECT_EQ(Hex(Convert(c)), Hex(c.out)) << c.name;
}

TEST(PixelConverter, KeyedReplacementValueFollowsTheFirstChannelTheKeyTouches) {
  struct {
    CPixelFormat destination;
    DWORD key;
    // What an opaque pixel becomes when its colour would equal the key. Channels are tried in the
    // order red, green, blue, alpha, and the first that is not 0 goes down by one: in 0xF81F red
    // drops from 0x1F to 0x1E, which gives 0xF01F. For black there is nothing to lower, so red
    // goes up by one.
    DWORD replacement;
  } cases[] = {
      {Rgb565(), 0xF81F, 0xF01F},
      {Rgb565(), 0x0000, 0x0800},    // black: the first channel gains its lowest bit
      {Rgb565(), 0x001F, 0x001E},    // only blue touched
      {Rgb24(), 0xFF00FF, 0xFE00FF},
      {Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 0xFF000000, 0xFE000000},  // the alpha channel counts too
  };
  for (const auto& c : cases) {
    CPixelConverter converter;
    // No rows are converted: the replacement is already settled by the preparation and depends on
    // the destination format and its key. No colour table is needed, since these destinations are
    // all RGB.
    converter.PrepareColorKeyed(c.destination, c.key, Rgb24(), 0xFF00FF, nullptr);
    EXPECT_EQ(converter.GetReplacementValue(), c.replacement) << std::hex << c.key;
  }
}

// One converter serves picture after picture: an index the new palette
// lacks is black, whatever the last palette held there.
TEST(PixelConverter, PreparedAgainForASmallerPaletteKeepsNothingOfTheLarger) {
  CPixelConverter converter;
  // Indices 2 and 5 exist only in the first, larger palette, so they would show red and magenta if
  // its entries were still in place.
  const std::vector<BYTE> source = {0, 1, 2, 5};
  std::vector<BYTE> destination(4 * 3);
  converter.Prepare(Rgb24(), Indexed(8, kConverterColors), nullptr);
  // Prepared a second time with no conversion or reset in between, which must be enough to replace
  // the whole lookup.
  converter.Prepare(Rgb24(), Indexed(8, {0x0000FF, 0x00FF00}), nullptr);
  converter.ConvertRows(destination.data(), 0, source.data(), 0, 4, 1);
  EXPECT_EQ(Hex(UnpackRow(24, destination.data(), 4)), Hex({0xFF0000, 0x00FF00, 0, 0}));
}

TEST(PixelConverter, NegativeDestinationSkipWritesRowsInReverseOrder) {
  const std::vector<BYTE> source = {1, 0, 2, 0, 3, 0};  // three rows of one RGB565 pixel
  std::vector<BYTE> destination(6 * 4, 0xEE);           // 4-byte rows: 2 bytes of pixel, 2 of padding
  CPixelConverter converter;
  converter.Prepare(Rgb565(), Rgb565(), nullptr);
  // The skip is added after a row's 2 pixel bytes have been written. Starting at offset 8, the
  // position is then 10, and -6 takes it to 4, the row before; the next step leads to 0. The first
  // source row thus ends up last in memory.
  converter.ConvertRows(destination.data() + 2 * 4, -(2 + 2 * 2), source.data(), 0, 1, 3);
  EXPECT_EQ(destination[0], 3);
  EXPECT_EQ(destination[4], 2);
  EXPECT_EQ(destination[8], 1);
  // The 2 padding bytes of each row are jumped over in this direction too.
  EXPECT_EQ(destination[2], 0xEE);
}

TEST(PixelConverter, RefusesFormatsWithoutARoutine) {
  struct {
    const char* name;
    CPixelFormat destination;
    CPixelFormat source;
  } cases[] = {
      {"12-bit RGB", Rgb24(), Rgb(12, 0xF00, 0xF0, 0xF)},
      {"palettized destination without a colour table", Indexed(8, kConverterColors), Rgb24()},
      {"3-bit indices", Rgb24(), [] {
         // Starts from a valid palettized format so that the palette is present and the bit count
         // is the only thing wrong.
         CPixelFormat f = Indexed(8, kConverterColors);
         f.bitsPerPixel = 3;
         return f;
       }()},
  };
  for (const auto& c : cases) {
    CPixelConverter converter;
    try {
      converter.Prepare(c.destination, c.source, nullptr);
      // Reached only when Prepare did not throw; without it such a case would pass the caption
      // check unseen.
      ADD_FAILURE() << c.name << ": prepared";
    } catch (CError* error) {
      EXPECT_STREQ(error->GetCaption(), "Bitmap error") << c.name;
      DisposeError(error);
    }
    // After a refusal the converter counts as unprepared.
    EXPECT_FALSE(converter.IsReady()) << c.name;
  }
}

TEST(PixelConverter, UnpreparedOrEmptyConversionWritesNothing) {
  BYTE destination[4] = {7, 7, 7, 7};
  const BYTE source[4] = {1, 2, 3, 4};
  CPixelConverter converter;
  // Before any preparation there is no conversion to run, so the call must return without touching
  // the buffer.
  converter.ConvertRows(destination, 0, source, 0, 1, 1);
  converter.Prepare(Rgb32(), Rgb32(), nullptr);
  // Now the converter is ready, and the two empty shapes are tried in turn: a width of 0 here,
  // then 0 rows.
  converter.ConvertRows(destination, 0, source, 0, 0, 1);
  converter.ConvertRows(destination, 0, source, 0, 1, 0);
  // The source starts with 1, so a single copied pixel would have replaced the 7.
  EXPECT_EQ(destination[0], 7);
}

TEST(FindNearestColor, PicksTheClosestEntryAndKeepsTheFirstOfEqualOnes) {
  // Arranged for the cases below: an entry to be passed over comes first, the same red stands
  // twice, and the last two lie equally far from 0x000040.
  const std::vector<DWORD> entries = {0xFFFFFFFF, 0x101010, 0x0000FF, 0x0000FF, 0x000000, 0x000020, 0x000060};
  struct {
    const char* name;
    // Only this many entries are searched, so a count of 1 leaves just the 0xFFFFFFFF entry, and 0
    // or less leaves none.
    INT count;
    DWORD color;
    // -1 means that no entry qualified. For 0x0A0A0A the squared distance to 0x101010 is 3 x 36 =
    // 108 and to black 3 x 100 = 300, so entry 1 wins. 0x000040 is 32 away from both 0x000020 and
    // 0x000060, and the earlier one, entry 5, is kept.
    INT index;
  } cases[] = {
      {"an exact match returns at once, before a later exact one", 5, 0x0000FF, 2},
      {"nearest by squared distance", 5, 0x0A0A0A, 1},
      {"ties keep the earlier entry", 7, 0x000040, 5},
      {"0xFFFFFFFF entries are passed over", 1, 0xFFFFFF, -1},
      {"count 0", 0, 0, -1},
      {"negative count", -3, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindNearestColor(entries.data(), c.count, c.color), c.index) << c.name;
}

}  // namespace
