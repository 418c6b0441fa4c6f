// The bitmap, mask and font records of compiled skin data: pictures of
// every depth survive a round trip pixel for pixel, and records that lie
// about their sizes are refused before anything is allocated for them.
#include <gtest/gtest.h>

#include <memory>

#include "LargestAllocation.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/ColorPalette.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/filesystem/FileSystem.h"
#include "skins/base/SkinBase.h"
#include "skins/base/SkinPointers.h"
#include "skins/masks/Mask.h"
#include "skins/support/SkinTestSupport.h"
#include "support/MadeFiles.h"
#include "support/TestPaths.h"

using namespace skintest;

namespace {

// Writes the picture with WriteBitmap and hands exactly those bytes to ReadBitmap. The count of
// taken bytes must equal the size of the record, so a reader that stops short or a writer that
// adds bytes is noticed here, for all callers. The check is an EXPECT, since ASSERT can't be used
// in a function that returns a value.
BitmapPtr RoundTrip(const CDIBitmap& picture, DWORD* used = nullptr) {
  CMemoryStream out;
  OpenWritable(out);
  CSkinBase::WriteBitmap(out, picture);
  const std::string bytes = StreamBytes(out);
  BytesStream in(bytes);
  DWORD taken = 0;
  BitmapPtr read(CSkinBase::ReadBitmap(*in, static_cast<DWORD>(bytes.size()), &taken));
  EXPECT_EQ(taken, bytes.size());
  if (used) *used = taken;
  return read;
}

// The fixed 16 bytes that open a record's body. In these tests kind 1 is followed by a colour
// count and a palette, kind 0 by four colour masks; the caller appends those and the pixels, so a
// test can leave out or falsify each part by itself.
Bytes BitmapHead(DWORD kind, DWORD width, DWORD height, DWORD bits) { return Bytes().U32(kind).U32(width).U32(height).U32(bits); }

// A bitmap record with its length in front.
std::string Record(const Bytes& body) { return Bytes().U32(static_cast<DWORD>(body.size())).Raw(body.str()).str(); }

// Offers the whole record as available bytes. The temporary BitmapPtr takes over the picture, so
// nothing leaks if ReadBitmap returns one instead of throwing.
void ExpectBitmapRefused(const std::string& record, const char* text) {
  BytesStream in(record);
  ExpectError([&] { BitmapPtr(CSkinBase::ReadBitmap(*in, static_cast<DWORD>(record.size()), nullptr)); }, text);
}

}  // namespace

// ImageMagick writes its BMP files bottom-up with rows padded to four
// bytes; the records are top-down without padding and must read back to
// pictures ImageMagick sees as the originals.
TEST(BitmapRecord, ImageMagickPicturesOfEveryDepthRoundTripPixelForPixel) {
  RequireImageMagick();
  const std::string dir = twltest::MakeTempDir("records");
  std::string made;
  // The seed is fixed so that the picture is the same on each run. The odd width makes row padding
  // matter: 61 pixels take 183 bytes at 24 bits and are padded to 184 in a BMP, 61 become 64 at 8
  // bits, and 31 become 32 at 4 bits. At 1 and 32 bits the rows are already multiples of four.
  const std::string source = twltest::MadeFile("convert -size 61x43 -seed 7 plasma:fractal %O", "source.png", &made);
  ASSERT_FALSE(source.empty()) << made;
  // The options end in a format prefix such as BMP3: because the output path is appended to them
  // directly. The bits and palettized columns are what the loaded file must show before and after
  // the round trip.
  const struct {
    const char* name;
    const char* options;
    DWORD bits;
    bool palettized;
  } cases[] = {
      {"pal1", "-colors 2 -type Palette -compress None BMP3:", 1, true},
      {"pal4", "-colors 16 -compress None BMP3:", 4, true},
      {"pal8", "-colors 256 -type Palette -compress None BMP3:", 8, true},
      {"rgb565", "-define bmp:subtype=RGB565 BMP:", 16, false},
      {"rgb24", "-type TrueColor BMP3:", 24, false},
      {"argb32", "-alpha set BMP:", 32, false},
  };
  for (const auto& c : cases) {
    const std::string original = dir + "/" + c.name + ".bmp";
    std::string output;
    // Failures up to the loaded picture are fatal, as the checks after them would only compare
    // missing or wrong files.
    ASSERT_EQ(twltest::MakeOnce("convert " + Quote(source) + " " + c.options + "%O", original, &output), 0)
        << c.name << output;
    CDIBitmap loaded;
    CFileSystem disk;
    loaded.Load(disk, original.c_str());
    // Makes sure that ImageMagick really wrote the depth the case is named for. Otherwise a case
    // could pass while testing another depth.
    ASSERT_EQ(loaded.GetFormat().bitsPerPixel, c.bits) << c.name;
    ASSERT_FALSE(loaded.IsTopDown()) << c.name << ": the source should be bottom-up";

    const BitmapPtr read = RoundTrip(loaded);
    EXPECT_TRUE(read->IsTopDown()) << c.name;
    EXPECT_EQ(read->GetRowPadding(), 0u) << c.name;
    EXPECT_EQ(read->GetFormat().IsPalettized(), c.palettized) << c.name;
    EXPECT_EQ(read->GetFormat().bitsPerPixel, c.bits) << c.name;
    EXPECT_EQ(read->GetFormat().alphaMask, 0u) << c.name << ": the fourth mask is not taken over";
    const std::string back = dir + "/" + c.name + "-back.bmp";
    // The result goes back to a file so that ImageMagick judges it, not the code under test. The
    // answer is compared as text, hence "0" in quotes.
    WriteBMP(*read, back);
    EXPECT_EQ(DifferingPixels(original, back), "0") << c.name;
  }
}

TEST(BitmapRecord, ExtraBytesInsideTheRecordAreSkipped) {
  // The body is 16 bytes of head, 16 of masks, one pixel of 4 bytes and the 4 surplus bytes
  // "tail": 40 bytes, or 44 with the length in front.
  const std::string record = Record(BitmapHead(0, 1, 1, 32).U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0).U32(0x123456).Raw("tail"));
  const std::string bytes = record + "NEXT";
  BytesStream in(bytes);
  DWORD used = 0;
  // 48 bytes are offered but the record has only 44, so the reader must go by the length inside
  // the record. Both the used count and the stream position must stop at 44, in front of "NEXT".
  BitmapPtr read(CSkinBase::ReadBitmap(*in, static_cast<DWORD>(bytes.size()), &used));
  EXPECT_EQ(used, record.size());
  EXPECT_EQ(in->GetPosition(), static_cast<LONGLONG>(record.size()));
  // The pixel 0x00123456 is stored low byte first, so its first byte is 0x56.
  EXPECT_EQ(read->GetPixels()[0], 0x56);
}

TEST(BitmapRecord, HostileRecordsAreCorruptedBeforeAnythingIsAllocated) {
  // Sixteen bytes, the fourth mask being 0. Cases that append them get past the mask check and
  // fail on the fault they are named for.
  const Bytes masks = Bytes().U32(0xFF).U32(0xFF00).U32(0xFF0000).U32(0);
  // Apart from the named fault the records are kept plausible. Seventeen colours come with all 68
  // palette bytes and a pixel byte, so only the count is wrong, as four bits can address 16. Ten
  // rows of ten 24-bit pixels need 300 bytes and get 299. A length of 15 is one less than the
  // head, and the first case offers 20 bytes of a 40-byte record.
  const struct {
    const char* name;
    std::string record;
    DWORD available;  // 0: the record's own size
  } cases[] = {
      {"a length beyond the bytes available", Record(BitmapHead(0, 1, 1, 32).Raw(masks.str()).U32(0)), 20},
      {"a length below the head", Bytes().U32(15).Zeros(15).str(), 0},
      {"seventeen colours at four bits", Record(BitmapHead(1, 1, 1, 4).U32(17).Zeros(17 * 4 + 1)), 0},
      {"no colours", Record(BitmapHead(1, 1, 1, 8).U32(0).Zeros(1)), 0},
      {"a palette longer than the record", Record(BitmapHead(1, 1, 1, 8).U32(200).Zeros(16)), 0},
      {"a palettized depth of 3 bits", Record(BitmapHead(1, 1, 1, 3).U32(1).Zeros(5)), 0},
      {"a true-colour depth of 12 bits", Record(BitmapHead(0, 1, 1, 12).Raw(masks.str()).Zeros(2)), 0},
      {"true colour without its masks", Record(BitmapHead(0, 1, 1, 32).Zeros(12)), 0},
      // 0x10000 x 0x10000 x 4 bytes wraps to 0 in 32 bits.
      {"a pixel size that wraps in 32 bits", Record(BitmapHead(0, 0x10000, 0x10000, 32).Raw(masks.str()).Zeros(8)), 0},
      // 0x80000000 x 0x80000000 x 4 bytes is 2^64, which wraps to 0 in 64 bits.
      {"a pixel size that wraps in 64 bits",
       Record(BitmapHead(0, 0x80000000, 0x80000000, 32).Raw(masks.str()).Zeros(8)), 0},
      {"four billion rows of one byte", Record(BitmapHead(0, 1, 0xFFFFFFFF, 8).Raw(masks.str()).Zeros(8)), 0},
      {"fewer pixel bytes than the rows need", Record(BitmapHead(0, 10, 10, 24).Raw(masks.str()).Zeros(299)), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each pass and before the read, so the figure checked below belongs to this
    // case.
    LargestAllocation largest;
    BytesStream in(c.record);
    const DWORD available = c.available ? c.available : static_cast<DWORD>(c.record.size());
    ExpectError([&] { BitmapPtr(CSkinBase::ReadBitmap(*in, available, nullptr)); }, kCorrupted);
    // The bound leaves room for small allocations such as those for the error, but a pixel buffer
    // for 0xFFFFFFFF rows of one byte would go far beyond it.
    EXPECT_LT(largest.Bytes(), 4096u);
  }
  // Three bytes can't even hold the record's length field. The string is built with an explicit
  // size because the literal contains zero bytes and would otherwise end after its first
  // character.
  ExpectBitmapRefused(std::string("\x10\0\0", 3), kCorrupted);
}

TEST(MaskRecord, RoundTripAndHostileSizes) {
  CMask mask;
  mask.Create(3, 2);
  // The values 0, 1, 2 and 255 show that whole bytes are kept, not just a flag for set or clear.
  // The six bytes are three columns by two rows without padding.
  const BYTE bytes[6] = {0, 1, 2, 0, 255, 1};
  std::copy(bytes, bytes + 6, mask.GetBytes());
  CMemoryStream out;
  OpenWritable(out);
  // Width and height take 4 bytes each and the mask 3 x 2 = 6, which makes 14.
  EXPECT_EQ(CSkinBase::WriteMask(out, mask), 14u);
  const std::string written = StreamBytes(out) + "xyz";  // bytes after the mask are skipped
  BytesStream in(written);
  std::unique_ptr<CMask> read(CSkinBase::ReadMask(*in, static_cast<DWORD>(written.size())));
  ASSERT_EQ(read->GetWidth(), 3);
  ASSERT_EQ(read->GetHeight(), 2);
  EXPECT_TRUE(std::equal(bytes, bytes + 6, read->GetBytes()));
  // ReadMask has no count to report back, so it moves past everything it was offered: 14 bytes of
  // mask and the 3 after it.
  EXPECT_EQ(in->GetPosition(), static_cast<LONGLONG>(written.size()));

  // The two sizes alone need 8 bytes, so 7 are too few, and a 4 x 4 mask needs 16 bytes where 15
  // follow. 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits. The last case has height 0, so its
  // area is 0 and a check of the area alone would let the width through, although it is negative
  // as a signed int.
  const struct {
    const char* name;
    std::string record;
  } cases[] = {
      {"seven bytes", Bytes().U32(1).Zeros(3).str()},
      {"fewer bytes than the mask", Bytes().U32(4).U32(4).Zeros(15).str()},
      {"a size that wraps in 32 bits", Bytes().U32(0x10000).U32(0x10000).Zeros(4).str()},
      {"a side beyond the signed range", Bytes().U32(0x80000000).U32(0).str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LargestAllocation largest;
    BytesStream hostile(c.record);
    ExpectError([&] { std::unique_ptr<CMask>(CSkinBase::ReadMask(*hostile, static_cast<DWORD>(c.record.size()))); },
                kCorrupted);
    EXPECT_LT(largest.Bytes(), 4096u);
  }
}

namespace {

// A font of three glyphs over a 32-bit strip 7 wide and 4 high.
std::unique_ptr<CBitmapFont> SmallFont() {
  CPixelFormat format;
  format.SetMasks(32, 0xFF, 0xFF00, 0xFF0000);
  BitmapPtr picture(NewObject<CDIBitmap>());
  // The picture is larger than the part the glyphs use: two columns on the left and one row on top
  // belong to no glyph, so writing the font has something to cut away.
  picture->Create(9, 5, 0, format, true);
  // Each pixel gets its own value, from 0 up to 44 * 0x010203 = 0x2C5884, so a strip cut one row
  // or column off can't compare equal.
  for (DWORD i = 0; i < 9 * 5; ++i) reinterpret_cast<DWORD*>(picture->GetPixels())[i] = i * 0x010203;
  picture->SetColorKey(7);
  picture->SetColorKeyFlag(true);
  // Offset and width of each glyph. They touch one another and cover columns 2 to 8: 2 + 2 = 4, 4
  // + 3 = 7, 7 + 2 = 9.
  std::unique_ptr<BitmapGlyph[]> glyphs(new BitmapGlyph[3]{{2, 2}, {4, 3}, {7, 2}});
  auto font = std::make_unique<CBitmapFont>();
  // The font takes over the picture and the glyph table. The glyphs start at row 1 and are 4 high,
  // so they end with the picture's last row.
  font->Set(picture.release(), 1, 4, 3, std::move(glyphs));
  return font;
}

// Puts the glyph table and the strip into their sub-chunks. FNTC has to come first in a good
// record; stripFirst turns the order round for the test that expects a refusal.
std::string FontRecord(const Bytes& table, const std::string& strip, bool stripFirst = false) {
  Bytes body;
  if (stripFirst) body.Chunk("FNTB", strip);
  body.Chunk("FNTC", table);
  if (!stripFirst) body.Chunk("FNTB", strip);
  return body.str();
}

// An all-zero strip of one byte per pixel, which keeps the pixel size at width * height. It is of
// kind 0, so three masks of 3, 3 and 2 bits and an empty fourth take the place of a palette.
std::string Strip(DWORD width, DWORD height) {
  return Record(BitmapHead(0, width, height, 8).U32(0xE0).U32(0x1C).U32(0x03).U32(0).Zeros(width * height));
}

}  // namespace

TEST(FontRecord, WrittenFontReadsBackWithItsGlyphsKeyAndPixels) {
  const auto font = SmallFont();
  CMemoryStream out;
  OpenWritable(out);
  CSkinBase::WriteFont(out, *font);
  const std::string bytes = StreamBytes(out);
  BytesStream in(bytes);
  std::unique_ptr<CBitmapFont> read(CSkinBase::ReadFont(*in, static_cast<DWORD>(bytes.size())));
  ASSERT_EQ(read->GetGlyphCount(), 3);
  EXPECT_EQ(read->GetGlyphHeight(), 4);
  // The row above the glyphs is not written, so the first glyph row moves from 1 to 0.
  EXPECT_EQ(read->GetFirstGlyphRow(), 0);
  // The strip starts at the leftmost glyph: x offsets move by 2.
  EXPECT_EQ(read->GetGlyphs()[0].x, 0);
  EXPECT_EQ(read->GetGlyphs()[1].x, 2);
  EXPECT_EQ(read->GetGlyphs()[2].x, 5);
  EXPECT_EQ(read->GetGlyphs()[2].width, 2);
  const CDIBitmap& strip = *read->GetBitmap();
  ASSERT_EQ(strip.GetWidth(), 7u);
  ASSERT_EQ(strip.GetHeight(), 4u);
  EXPECT_TRUE(strip.HasColorKey());
  EXPECT_EQ(strip.GetColorKey(), 7u);
  // Both pictures have 32 bits per pixel and no row padding, so they can be indexed as arrays of
  // DWORD. Strip pixel (0, 0) must equal original 1 * 9 + 2 = 11, and the last one, (6, 3),
  // original 4 * 9 + 8 = 44.
  const DWORD* original = reinterpret_cast<const DWORD*>(font->GetBitmap()->GetPixels());
  const DWORD* copied = reinterpret_cast<const DWORD*>(strip.GetPixels());
  for (DWORD y = 0; y < 4; ++y)
    for (DWORD x = 0; x < 7; ++x) ASSERT_EQ(copied[y * 7 + x], original[(y + 1) * 9 + x + 2]) << x << "," << y;
}

TEST(FontRecord, FaultyRecordsAreCorrupted) {
  // A good table: height 4, colour key 0, one glyph, and for that glyph offset 0 and width 3. It
  // fits Strip(3, 4) exactly.
  const Bytes oneGlyph = Bytes().U32(4).U32(0).U32(1).U32(0).U32(3);
  // The table's head is 12 bytes and each glyph adds 8. So 257 glyphs bring their full 257 * 8
  // bytes and fail on the count alone, while a count of 2 with one glyph lacks 8 bytes. A glyph at
  // 1 with width 3 ends at 4 in a strip 3 wide; 0xFFFFFFFE + 3 wraps to 1, which would look as if
  // it were inside.
  const struct {
    const char* name;
    std::string record;
  } cases[] = {
      {"FNTB before FNTC", FontRecord(oneGlyph, Strip(3, 4), true)},
      {"two FNTC", Bytes().Chunk("FNTC", oneGlyph).Chunk("FNTC", oneGlyph).Chunk("FNTB", Strip(3, 4)).str()},
      {"two FNTB", Bytes().Chunk("FNTC", oneGlyph).Chunk("FNTB", Strip(3, 4)).Chunk("FNTB", Strip(3, 4)).str()},
      {"257 glyphs", FontRecord(Bytes().U32(4).U32(0).U32(257).Zeros(257 * 8), Strip(3, 4))},
      {"no glyphs", FontRecord(Bytes().U32(4).U32(0).U32(0), Strip(3, 4))},
      {"height 0", FontRecord(Bytes().U32(0).U32(0).U32(1).U32(0).U32(3), Strip(3, 4))},
      {"a glyph table longer than its chunk", FontRecord(Bytes().U32(4).U32(0).U32(2).U32(0).U32(3), Strip(3, 4))},
      {"FNTC of 11 bytes", FontRecord(Bytes().U32(4).U32(0).Zeros(3), Strip(3, 4))},
      {"no FNTB", Bytes().Chunk("FNTC", oneGlyph).str()},
      // The glyph rectangles must lie inside the strip.
      {"a glyph reaching past the strip", FontRecord(Bytes().U32(4).U32(0).U32(1).U32(1).U32(3), Strip(3, 4))},
      {"a glyph offset that wraps", FontRecord(Bytes().U32(4).U32(0).U32(1).U32(0xFFFFFFFE).U32(3), Strip(3, 4))},
      {"a strip lower than the font", FontRecord(oneGlyph, Strip(3, 3))},
      {"a sub-chunk overrunning the record", Bytes().Tag("FNTC").U32(100).Raw(oneGlyph.str()).str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BytesStream in(c.record);
    ExpectError([&] { std::unique_ptr<CBitmapFont>(CSkinBase::ReadFont(*in, static_cast<DWORD>(c.record.size()))); },
                kCorrupted);
  }
}

TEST(FontRecord, UnknownSubChunksAreSkipped) {
  // The unknown chunks stand before FNTC and between it and FNTB, so skipping them must not upset
  // the order check. The 9 in the table is the colour key, which has to arrive at the strip's
  // bitmap.
  const std::string record = Bytes()
                                 .Chunk("XTRA", "abc")
                                 .Chunk("FNTC", Bytes().U32(4).U32(9).U32(1).U32(0).U32(3))
                                 .Chunk("NOTE", "12345")
                                 .Chunk("FNTB", Strip(3, 4))
                                 .str();
  BytesStream in(record);
  std::unique_ptr<CBitmapFont> read(CSkinBase::ReadFont(*in, static_cast<DWORD>(record.size())));
  EXPECT_EQ(read->GetGlyphCount(), 1);
  EXPECT_EQ(read->GetBitmap()->GetColorKey(), 9u);
}
