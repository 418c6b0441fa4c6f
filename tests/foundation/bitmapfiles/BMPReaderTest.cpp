// The BMP reader: which files it takes, the formats it gives, and how it
// fails on files it does not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "foundation/bitmaps/DIBitmap.h"

using namespace readertest;

namespace {

// Palette values carry red in the lowest byte, so these are blue and green.
const std::vector<DWORD> kTwoColors = {0x00FF0000, 0x0000FF00};

// A bitmap of `bits` per pixel, 3 x 2, with a table fitting the depth and
// zero pixels.
BMPLayout Layout(WORD bits, DWORD compression) {
  BMPLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.bits = bits;
  layout.compression = compression;
  // The table is full for the depth, 2 entries for 1 bit and 256 for 8, so a test that wants a
  // short or oversized palette changes colorsUsed or the table afterwards.
  if (bits <= 8) layout.table = Quads(std::vector<DWORD>(size_t{1} << bits, 0x00102030));
  // These depths have no palette; three channel masks take its place right after the header, 5-6-5
  // for 16 bits and 8-8-8 for 32.
  if (bits == 16 || bits == 32) {
    Put32(layout.table, bits == 16 ? 0xF800 : 0xFF0000);
    Put32(layout.table, bits == 16 ? 0x7E0 : 0xFF00);
    Put32(layout.table, bits == 16 ? 0x1F : 0xFF);
  }
  if (compression == 1 || compression == 2) {
    // The length is given because the data starts with zero bytes, at which a plain literal would
    // end. The pair 0 0 ends a line and 0 1 ends the bitmap.
    layout.pixels = std::string("\0\0\0\0\0\1", 6);  // two empty lines, end
    // Run-length data has no size that follows from width and height, so the header must state it;
    // a stated size of 0 is refused, as the bad-file cases show.
    layout.sizeImage = 6;
  } else {
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, 12 bytes; 3 pixels of 1 bit still take 4 bytes.
    const DWORD stride = ((3 * bits + 31) / 32) * 4;
    layout.pixels.assign(2 * stride, '\0');
  }
  return layout;
}

// Refusals over the format give a CError with code 0 and this text, which names the stream the
// bytes were read from. Bad sizes and broken data give a CStreamError instead.
const char* const kUnsupported = "Unsupported file format: 'memfile://'";

// A file the reader refuses: the error it gives (its text when one is
// given), and an empty bitmap.
void ExpectRefused(const std::string& file, const char* fault, const char* errorClass, DWORD code, const char* text) {
  CDIBitmap bitmap;
  // Naming the reader skips the detection by first bytes, so the errors compared here are the BMP
  // reader's own.
  const Outcome outcome = LoadBytes(file, bitmap, Reader::kBMP);
  EXPECT_EQ(outcome.errorClass, errorClass) << fault << ": " << Describe(outcome);
  EXPECT_EQ(outcome.code, code) << fault;
  if (text) {
    EXPECT_EQ(outcome.text, text) << fault;
  }
  EXPECT_FALSE(bitmap.HasPixels()) << fault;
}

TEST(BMPReader, BitCountsGoWithTheirCompressionsOnly) {
  // Compression 0 goes with 1, 2, 4, 8 and 24 bits, 1 with 8 bits, 2 with 4 bits, and 3 with 16
  // and 32 bits. Plain 16-bit and 32-bit files are refused although Layout gives them masks.
  struct {
    WORD bits;
    DWORD compression;
    bool loads;
  } cases[] = {
      {1, 0, true},   {2, 0, true},   {4, 0, true},   {8, 0, true},   {24, 0, true},  {16, 3, true},
      {32, 3, true},  {8, 1, true},   {4, 2, true},   {16, 0, false}, {32, 0, false}, {24, 3, false},
      {8, 3, false},  {8, 2, false},  {4, 1, false},  {24, 1, false}, {1, 1, false},  {8, 4, false},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(MakeBMP(Layout(c.bits, c.compression)), bitmap, Reader::kBMP);
    const std::string name = std::to_string(c.bits) + " bits, compression " + std::to_string(c.compression);
    EXPECT_EQ(outcome.loaded, c.loads) << name << ": " << Describe(outcome);
    if (c.loads) {
      EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, c.bits) << name;
      EXPECT_EQ(bitmap.GetWidth(), 3u) << name;
      EXPECT_EQ(bitmap.GetHeight(), 2u) << name;
    } else {
      EXPECT_EQ(outcome.text, kUnsupported) << name;
      EXPECT_FALSE(bitmap.HasPixels()) << name;
    }
  }
}

TEST(BMPReader, UnknownBitCountsAndPlanesOtherThanOneAreUnsupported) {
  struct {
    const char* name;
    BMPLayout layout;
    const char* caption;
  } cases[] = {
      {"3 bits", Layout(8, 0), "Bitmap error"},
      {"2 planes", Layout(8, 0), "Bitmap error"},
  };
  // The header field is changed after Layout has built a sound 8-bit file, so the wrong count is
  // the one fault the reader can find.
  cases[0].layout.bits = 3;
  cases[1].layout.planes = 2;
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(MakeBMP(c.layout), bitmap, Reader::kBMP);
    EXPECT_EQ(outcome.errorClass, "CError") << c.name;
    EXPECT_EQ(outcome.caption, c.caption) << c.name;
    EXPECT_EQ(outcome.text, kUnsupported) << c.name;
  }
}

TEST(BMPReader, FormatsFollowTheBitCount) {
  struct {
    WORD bits;
    DWORD flags;
    DWORD red, green, blue;
  } cases[] = {
      {1, 0x840, 0, 0, 0},           {2, 0x1040, 0, 0, 0},          {4, 0x48, 0, 0, 0},
      {8, 0x60, 0, 0, 0},            {16, 0x40, 0xF800, 0x7E0, 0x1F}, {24, 0x40, 0xFF0000, 0xFF00, 0xFF},
      {32, 0x40, 0xFF0000, 0xFF00, 0xFF},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // 16 and 32 bits load with compression 3 alone, so a plain file of these depths would fail
    // before its format could be looked at.
    const Outcome outcome = LoadBytes(MakeBMP(Layout(c.bits, c.bits == 16 || c.bits == 32 ? 3 : 0)), bitmap, Reader::kBMP);
    ASSERT_TRUE(outcome.loaded) << c.bits << ": " << Describe(outcome);
    const CPixelFormat& format = bitmap.GetFormat();
    EXPECT_EQ(format.flags, c.flags) << c.bits;
    EXPECT_EQ(format.redMask, c.red) << c.bits;
    EXPECT_EQ(format.greenMask, c.green) << c.bits;
    EXPECT_EQ(format.blueMask, c.blue) << c.bits;
    EXPECT_EQ(format.alphaMask, 0u) << c.bits;
    EXPECT_FALSE(bitmap.IsTopDown()) << c.bits;
  }
}

TEST(BMPReader, PixelsKeepTheirRowsAndNegativeHeightsLoadTopDown) {
  for (const bool topDown : {false, true}) {
    BMPLayout layout;
    layout.width = 2;
    layout.height = topDown ? -2 : 2;
    layout.bits = 8;
    // Entry 0 is red, 1 green and 2 blue. The first stored row holds indices 1 and 2, green then
    // blue, and the second 2 and 0, blue then red.
    layout.table = Quads({0x000000FF, 0x0000FF00, 0x00FF0000});
    layout.colorsUsed = 3;
    // Memory row 0, then row 1, each padded to 4 bytes.
    layout.pixels = std::string("\x01\x02\0\0\x02\x00\0\0", 8);
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP);
    ASSERT_TRUE(outcome.loaded) << Describe(outcome);
    EXPECT_EQ(bitmap.IsTopDown(), topDown);
    // With a positive height the first stored row is the bottom of the picture, image row 1; with
    // a negative one it is the top, row 0. The bytes are the same both times, so only the order of
    // rows may differ.
    const DWORD top = topDown ? 0 : 1;  // the image row that memory row 0 shows
    EXPECT_EQ(ColorAt(bitmap, 0, top), 0x0000FF00u);
    EXPECT_EQ(ColorAt(bitmap, 1, top), 0x00FF0000u);
    EXPECT_EQ(ColorAt(bitmap, 0, 1 - top), 0x00FF0000u);
    EXPECT_EQ(ColorAt(bitmap, 1, 1 - top), 0x000000FFu);
  }
}

TEST(BMPReader, ThirtyTwoBitsWithBitFieldsTakeTheMasksFromTheFile) {
  BMPLayout layout = Layout(32, 3);
  // Layout has already put its own masks in the table. Left there, they would come first and be
  // read in place of the ones added below.
  layout.table.clear();
  // Red and blue trade places against Layout's masks, so a reader that assumed the usual order
  // would fail.
  Put32(layout.table, 0xFF);
  Put32(layout.table, 0xFF00);
  Put32(layout.table, 0xFF0000);
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP).loaded);
  EXPECT_EQ(bitmap.GetFormat().redMask, 0xFFu);
  EXPECT_EQ(bitmap.GetFormat().blueMask, 0xFF0000u);
}

TEST(BMPReader, AShortPaletteKeepsItsCountAndIndicesBeyondItShowBlack) {
  BMPLayout layout;
  layout.width = 2;
  layout.bits = 8;
  layout.colorsUsed = 2;
  layout.table = Quads(kTwoColors);
  // Index 1 is the last listed colour and 0xFF lies far beyond the two entries; two zero bytes pad
  // the row.
  layout.pixels = std::string("\x01\xFF\0\0", 4);
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP).loaded);
  ASSERT_EQ(bitmap.GetFormat().GetPalette()->GetCount(), 2u);
  EXPECT_EQ(ShownColorAt(bitmap, 0, 0), kTwoColors[1]);
  EXPECT_EQ(ShownColorAt(bitmap, 1, 0), 0u);
}

// What a file lists is what later code sees: colour collection for the
// 256-colour palette marks no colour the file does not have, and the
// information block handed to plug-ins says how many colours it has.
TEST(BMPReader, AShortPaletteReachesColourCollectionAndTheBitmapInfoAsRead) {
  BMPLayout layout;
  layout.width = 2;
  layout.bits = 8;
  layout.colorsUsed = 2;
  layout.table = Quads({0x000000FF, 0x00FFFFFF});  // red and white, no black
  layout.pixels = std::string("\x01\x00\0\0", 4);
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP).loaded);

  CColorTable table;
  // The cells are numbered by 5, 6 and 5 bits with red lowest: 0x000000FF lands in cell 0x1F and
  // white in 0xFFFF. Black would be cell 0, so its absence shows that the 254 unlisted entries
  // marked nothing.
  table.Setup(5, 6, 5, 16);
  bitmap.CollectColors(table, false);
  std::vector<DWORD> marked;
  // GetNextUsed moves the position on itself, which is why the loop has no step of its own; a
  // position of 0 ends it.
  for (DWORD position = table.FindFirstUsed(); position != 0;) {
    DWORD index = 0, value = 0;
    table.GetNextUsed(position, index, value);
    marked.push_back(index);
  }
  EXPECT_EQ(marked, (std::vector<DWORD>{0x1F, 0xFFFF})) << "red and white cells only";

  // The block has to be built before it is fetched. Its colour count is the little-endian DWORD at
  // byte 32, and a 0 there would by convention mean all 256 colours.
  ASSERT_TRUE(bitmap.BuildBitmapInfo());
  const BYTE* info = bitmap.GetBitmapInfo();
  EXPECT_EQ(info[32] | info[33] << 8 | info[34] << 16 | info[35] << 24, 2) << "biClrUsed";
}

TEST(BMPReader, ThePixelsStartAtTheirOffsetWhateverLiesBetween) {
  BMPLayout layout;
  layout.bits = 24;
  // The two headers take 14 + 40 = 54 bytes, so 10 bytes that belong to nothing lie before the
  // pixels. Reading straight on after the header would give a wrong colour.
  layout.offBits = 54 + 10;
  layout.pixels = std::string("\x01\x02\x03\0", 4);
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP).loaded);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0x030201u);
}

// Most writers now use the longer headers (108 and 124 bytes, ImageMagick
// by default): the palette follows the whole header. What lies in the
// header's tail here is what ImageMagick puts there: colour masks and the
// colour space.
TEST(BMPReader, ThePaletteFollowsAnInformationHeaderOfAnyLength) {
  const std::vector<DWORD> palette = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
  for (const DWORD headerSize : {40u, 52u, 56u, 108u, 124u}) {
    for (const WORD bits : {1, 4, 8}) {
      BMPLayout layout;
      layout.width = 2;
      layout.bits = bits;
      // Masks go in while they fit: none in a 40-byte header, three in 52 bytes, four in 56 and
      // above. The colour space follows for 108 and 124, and zeros fill the rest. A palette looked
      // for at byte 54 would pick up these masks as colours.
      for (const DWORD mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        if (layout.headerTail.size() + 4 <= headerSize - 40) Put32(layout.headerTail, mask);
      if (layout.headerTail.size() + 4 <= headerSize - 40) layout.headerTail += "BGRs";
      layout.headerTail.resize(headerSize - 40, '\0');
      layout.colorsUsed = bits == 1 ? 2 : 4;
      layout.table = Quads(std::vector<DWORD>(palette.begin(), palette.begin() + layout.colorsUsed));
      // Pixel values 1 and the last listed colour.
      const BYTE last = static_cast<BYTE>(layout.colorsUsed - 1);
      // Pixels are packed from the high bits down. For 4 bits, 1 << 4 | 3 gives 0x13; for 1 bit
      // the last colour is also 1, so 0x80 | 0x40 gives 0xC0 and both pixels show the same entry.
      layout.pixels = std::string(1, static_cast<char>(bits == 8 ? 1 : (1 << (8 - bits)) | last << (8 - 2 * bits)));
      if (bits == 8) layout.pixels += static_cast<char>(last);
      layout.pixels.resize(4, '\0');
      const std::string name = std::to_string(headerSize) + "-byte header, " + std::to_string(bits) + " bits";
      CDIBitmap bitmap;
      const Outcome outcome = LoadBytes(MakeBMP(layout), bitmap, Reader::kBMP);
      ASSERT_TRUE(outcome.loaded) << name << ": " << Describe(outcome);
      EXPECT_EQ(ColorAt(bitmap, 0, 0), palette[1]) << name;
      EXPECT_EQ(ColorAt(bitmap, 1, 0), palette[last]) << name;
    }
  }
}

TEST(BMPReader, BadFilesFailWithTheirErrorAndLeaveTheBitmapEmpty) {
  // Data that ends early gives code 8 wherever the cut falls, and impossible sizes or malformed
  // runs give code 14. The faults that need a changed field are put in below by position, so a
  // case added in the middle shifts those indices.
  struct {
    const char* fault;
    BMPLayout layout;
    size_t cutTo;  // 0: the whole file
    const char* errorClass;
    DWORD code;
    const char* text;
  } cases[] = {
      {"header cut short", Layout(24, 0), 40, "CStreamError", 8, nullptr},
      {"palette cut short", Layout(8, 0), 54 + 100, "CStreamError", 8, nullptr},
      {"masks cut short", Layout(16, 3), 60, "CStreamError", 8, nullptr},
      {"pixels cut short", Layout(24, 0), 54 + 10, "CStreamError", 8, nullptr},
      {"RLE data cut short", Layout(8, 1), 54 + 1024 + 3, "CStreamError", 8, nullptr},
      {"pixel offset inside the palette", Layout(8, 0), 0, "CError", 0, kUnsupported},
      {"RLE without a data size", Layout(8, 1), 0, "CError", 0, kUnsupported},
      {"more colours than the depth can index", Layout(4, 0), 0, "CError", 0, kUnsupported},
      {"colour count 0xFFFFFFFF", Layout(8, 0), 0, "CError", 0, kUnsupported},
      {"width 0", Layout(24, 0), 0, "CStreamError", 14, nullptr},
      {"negative width", Layout(24, 0), 0, "CStreamError", 14, nullptr},
      {"height 0", Layout(24, 0), 0, "CStreamError", 14, nullptr},
      {"malformed RLE data", Layout(8, 1), 0, "CStreamError", 14, nullptr},
      {"rows too large for memory", Layout(32, 3), 0, "CError", 0, "The bitmap is too large."},
  };
  // The 256 entries reach to byte 54 + 1024 = 1078, so an offset of 70 would make palette bytes
  // serve as pixels too.
  cases[5].layout.offBits = 54 + 16;
  cases[6].layout.sizeImage = 0;
  // 4 bits index 16 colours, so 17 is the smallest count that is too large.
  cases[7].layout.colorsUsed = 17;
  // Four bytes for each of these entries wraps to 0xFFFFFFFC in 32 bits, so the count itself has
  // to be checked, not the size worked out from it.
  cases[8].layout.colorsUsed = 0xFFFFFFFF;
  cases[9].layout.width = 0;
  cases[10].layout.width = -3;
  cases[11].layout.height = 0;
  cases[12].layout.pixels = std::string("\x05\x01\0\0\0\1", 6);  // a run of 5 in a row of 3 pixels and 1 padding byte
  // A row is 2^29 * 4 = 2^31 bytes and there are 2^29 rows. The product 2^60 becomes 0 in 32 bits,
  // so a size computed that narrowly would look small enough to allocate.
  cases[13].layout.width = 0x20000000;
  cases[13].layout.height = 0x20000000;
  for (const auto& c : cases) {
    std::string file = MakeBMP(c.layout);
    // The cuts land inside the named piece: 40 of the 54 header bytes, 60 within the 12 bytes of
    // masks, 64 after 10 of the 24 pixel bytes.
    if (c.cutTo) file.resize(c.cutTo);
    ExpectRefused(file, c.fault, c.errorClass, c.code, c.text);
  }
}

TEST(BMPReader, AnInformationHeaderReachingPastThePixelsIsUnsupported) {
  BMPLayout layout = Layout(8, 0);
  std::string file = MakeBMP(layout);
  // The pixels start at byte 1078. A header of 1100 bytes runs past them; with 0xFFFFFFF0 the sum
  // of 14, the header and the 1024-byte palette wraps to 1022 in 32 bits and would seem to fit.
  for (const DWORD headerSize : {1100u, 0xFFFFFFF0u}) {
    // The header's length is its own first field, at byte 14 behind the file header, lowest byte
    // first.
    for (int i = 0; i < 4; ++i) file[14 + i] = static_cast<char>(headerSize >> (8 * i));
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(file, bitmap, Reader::kBMP);
    EXPECT_EQ(outcome.text, kUnsupported) << headerSize << ": " << Describe(outcome);
    EXPECT_FALSE(bitmap.HasPixels());
  }
}

// A file with the 12-byte core header: 16-bit sizes, RGB triples up to the
// pixels' offset (at most 2^bits of them), rows bottom-up.
struct CoreLayout {
  DWORD width = 3, height = 2, planes = 1, bits = 8;
  std::string triples;
  DWORD offBits = 0;  // 0: right after the triples
  std::string pixels;
};
std::string MakeCoreBMP(const CoreLayout& layout) {
  std::string file = "BM";
  // The file header's 14 bytes and the core header's 12 put the triples at byte 26.
  const DWORD offBits = layout.offBits ? layout.offBits : static_cast<DWORD>(26 + layout.triples.size());
  Put32(file, static_cast<DWORD>(offBits + layout.pixels.size()));
  Put32(file, 0);
  Put32(file, offBits);
  Put32(file, 12);
  for (const DWORD field : {layout.width, layout.height, layout.planes, layout.bits}) Put16(file, field);
  file += layout.triples;
  // Only a later offset is filled up to. One that points inside the headers is written as stated
  // and the pixels still follow the triples, which is what the bad-offset case needs.
  if (file.size() < offBits) file.resize(offBits, '\0');
  return file + layout.pixels;
}

TEST(BMPReader, CoreHeaderFilesTakeTheTriplesBeforeTheirPixels) {
  CoreLayout layout;
  // The header has no colour count, so it follows from the room before the pixels: (35 - 26) / 3 =
  // 3 entries, not the 256 that 8 bits could index.
  layout.triples = std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);  // blue, green, red
  layout.pixels = std::string("\0\1\2\0\2\1\0\0", 8);                       // 3 pixels and padding, twice
  CDIBitmap bitmap;
  const Outcome outcome = LoadBytes(MakeCoreBMP(layout), bitmap, Reader::kBMP);
  ASSERT_TRUE(outcome.loaded) << Describe(outcome);
  EXPECT_EQ(bitmap.GetWidth(), 3u);
  EXPECT_EQ(bitmap.GetHeight(), 2u);
  EXPECT_FALSE(bitmap.IsTopDown());
  ASSERT_EQ(bitmap.GetFormat().GetPalette()->GetCount(), 3u) << "the triples up to the pixels";
  // The second triple is stored as 40 50 60, blue first, and becomes 0x00405060 with red in the
  // lowest byte.
  EXPECT_EQ(bitmap.GetFormat().GetPalette()->GetEntries()[1], 0x00405060u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bitmap.GetPixels()), 8), layout.pixels);

  CoreLayout wide = layout;
  wide.bits = 1;
  // 300 bytes have room for 100 triples, but 1 bit indexes 2, so the depth limits the palette here
  // and not the room.
  wide.triples.assign(300, '\x7f');
  wide.pixels.assign(8, '\0');
  ASSERT_TRUE(LoadBytes(MakeCoreBMP(wide), bitmap, Reader::kBMP).loaded);
  EXPECT_EQ(bitmap.GetFormat().GetPalette()->GetCount(), 2u) << "no more than the depth indexes";
}

TEST(BMPReader, BadCoreHeaderFilesFailWithTheirError) {
  // The sound file is 26 + 6 + 8 = 40 bytes long, so a cut at 20 falls inside the core header and
  // one at 33 leaves a single pixel byte.
  CoreLayout good;
  good.triples.assign(6, '\0');
  good.bits = 1;
  good.pixels.assign(8, '\0');
  struct {
    const char* fault;
    CoreLayout layout;
    size_t cutTo;  // 0: the whole file
    const char* errorClass;
    DWORD code;
  } cases[] = {
      {"core header cut short", good, 20, "CStreamError", 8},
      {"pixels cut short", good, 33, "CStreamError", 8},
      {"no room for a palette", good, 0, "CError", 0},
      {"16 bits", good, 0, "CError", 0},
      {"two planes", good, 0, "CError", 0},
      {"width 0", good, 0, "CStreamError", 14},
      {"height 0", good, 0, "CStreamError", 14},
      {"pixel offset inside the header", good, 0, "CError", 0},
  };
  cases[2].layout.triples.clear();
  cases[3].layout.bits = 16;
  cases[4].layout.planes = 2;
  cases[5].layout.width = 0;
  cases[6].layout.height = 0;
  // 24 bits need no palette, so the offset of 20, before the headers end at 26, is the one thing
  // wrong.
  cases[7].layout.bits = 24;
  cases[7].layout.triples.clear();
  cases[7].layout.offBits = 20;
  for (const auto& c : cases) {
    std::string file = MakeCoreBMP(c.layout);
    if (c.cutTo) file.resize(c.cutTo);
    ExpectRefused(file, c.fault, c.errorClass, c.code, c.code == 0 ? kUnsupported : nullptr);
  }
}

TEST(BMPReader, AFailedLoadEmptiesABitmapThatHeldPixels) {
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(MakeBMP(Layout(24, 0)), bitmap, Reader::kBMP).loaded);
  std::string cut = MakeBMP(Layout(24, 0));
  // 60 bytes keep the whole header and 6 of the 24 pixel bytes, so the load fails only after the
  // new size has been read. Neither the old picture nor the new width may remain.
  cut.resize(60);
  EXPECT_FALSE(LoadBytes(cut, bitmap, Reader::kBMP).loaded);
  EXPECT_FALSE(bitmap.HasPixels());
  EXPECT_EQ(bitmap.GetWidth(), 0u);
}

}  // namespace
