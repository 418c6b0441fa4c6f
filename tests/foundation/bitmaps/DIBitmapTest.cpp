/*
 * Exercises CDIBitmap: creating, freeing, converting and copying bitmaps, reading and building
 * bitmap information blocks, and collecting colours. Tests put pixels in with SetRows and take
 * them out with GetRows, both in memory order, so the rows expected of a bottom-up bitmap are
 * listed as stored and not as seen. InfoBlock assembles the header blocks that the
 * CreateFromBitmapInfo tests feed in. Refusals arrive as a thrown CError, which ErrorTextOf turns
 * into text, and the tests then check that the bitmap still holds what it held before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "foundation/bitmaps/BitmapInfo.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/LittleEndian.h"
#include "foundation/bitmaps/PixelConverter.h"
#include "foundation/runtime/Error.h"

using namespace bitmaptest;

namespace {

// Red is the low byte here, the reverse of the RGB pixel values below: entry 2, 0x0000FF, is red
// and comes out as 0xF800 in RGB565, while entry 4 is blue and gives 0x001F.
const std::vector<DWORD> kColors = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF};

// Fills a bitmap's rows (memory order) with values.
void SetRows(CDIBitmap& bitmap, const std::vector<std::vector<DWORD>>& rows) {
  const DWORD stride = bitmap.GetBytesPerRow() + bitmap.GetRowPadding();
  // The pattern covers the padding and the spare bits of the last byte too, so leftovers from a
  // source row differ from zeroed padding.
  std::memset(bitmap.GetPixels(), 0xAB, bitmap.GetDataSize());
  for (size_t y = 0; y < rows.size(); ++y) {
    const std::vector<BYTE> packed = PackRow(bitmap.GetFormat().bitsPerPixel, rows[y]);
    // Nothing bounds this copy: the caller must give no more rows than the bitmap's height and no
    // more values per row than its width.
    std::memcpy(bitmap.GetPixels() + y * stride, packed.data(), packed.size());
  }
}

// Rows come back in memory order whatever IsTopDown says, and the padding is stepped over, so two
// bitmaps with different padding can still compare equal.
std::vector<std::vector<DWORD>> GetRows(const CDIBitmap& bitmap) {
  std::vector<std::vector<DWORD>> rows;
  const DWORD stride = bitmap.GetBytesPerRow() + bitmap.GetRowPadding();
  for (DWORD y = 0; y < bitmap.GetHeight(); ++y)
    rows.push_back(UnpackRow(bitmap.GetFormat().bitsPerPixel, bitmap.GetPixels() + y * stride, bitmap.GetWidth()));
  return rows;
}

// Runs the action and returns the text of the CError it throws, or an empty string if it throws
// none, so a call that wrongly succeeds fails the comparison with a message. Exceptions of other
// types pass through.
template <class F>
std::string ErrorTextOf(F&& action) {
  try {
    action();
  } catch (CError* error) {
    // The text is copied into a string of its own before the error is disposed of.
    std::string text = error->GetText().c_str();
    DisposeError(error);
    return text;
  }
  return "";
}

TEST(DIBitmap, CreateComputesBytesPerRowAndPadding) {
  struct {
    DWORD width, bits;
    // -1 asks for rows padded to a multiple of 4 bytes; 0 or more is used as given. Nine 1-bit
    // pixels round up to 2 bytes and get 2 of padding at -1 but none at 0, while 3 pixels of 4
    // bits fill 2 bytes and keep the requested 5.
    INT padding;
    DWORD bytesPerRow, rowPadding;
  } cases[] = {
      {1, 24, -1, 3, 1}, {9, 1, -1, 2, 2}, {9, 1, 0, 2, 0}, {3, 4, 5, 2, 5}, {10, 16, -1, 20, 0}, {5, 2, -1, 2, 2},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // Below 8 bits a palette is supplied. The RGB masks can stay 0, since the sizes expected here
    // follow from width, bit count and padding alone.
    CPixelFormat format = c.bits < 8 ? Indexed(c.bits, kColors) : Rgb(c.bits, 0, 0, 0);
    bitmap.Create(c.width, 3, c.padding, format, false);
    EXPECT_EQ(bitmap.GetBytesPerRow(), c.bytesPerRow) << c.width << "x" << c.bits;
    EXPECT_EQ(bitmap.GetRowPadding(), c.rowPadding) << c.width << "x" << c.bits;
    EXPECT_EQ(bitmap.GetDataSize(), (c.bytesPerRow + c.rowPadding) * 3);
    EXPECT_FALSE(bitmap.IsTopDown());
  }
}

TEST(DIBitmap, CreateRefusesSizesBeyondThirtyTwoBitsAndKeepsItsPixels) {
  CDIBitmap bitmap;
  bitmap.Create(2, 2, -1, Rgb32(), true);
  const BYTE* pixels = bitmap.GetPixels();
  struct {
    DWORD width, height;
    // In the last case the row is 4 bytes plus 0x7FFFFFFF, or 0x80000003. A DWORD could still hold
    // that, yet it is refused, so the limit lies below 2^32.
    INT padding;
  } cases[] = {
      {0x80000000, 0x80000000, -1},  // wraps to 0 in 32 bits
      {0xFFFFFFFF, 1, -1},           // one row of 16 GiB
      {65536, 65536, -1},            // 16 GiB
      {1, 1, 0x7FFFFFFF},            // the padding alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorTextOf([&] { bitmap.Create(c.width, c.height, c.padding, Rgb32(), true); }),
              "The bitmap is too large.")
        << c.width << "x" << c.height;
  // The old pointer and width show that a refused Create leaves the existing pixels in place
  // instead of freeing them first.
  EXPECT_EQ(bitmap.GetPixels(), pixels);
  EXPECT_EQ(bitmap.GetWidth(), 2u);
}

TEST(DIBitmap, FreeLeavesAnEmptyBitmap) {
  CDIBitmap bitmap;
  bitmap.Create(4, 4, -1, Indexed(8, kColors), false);
  bitmap.SetColorKey(3);
  bitmap.SetColorKeyFlag(true);
  CColorPalette* palette = bitmap.GetFormat().GetPalette();
  // The extra reference keeps the palette alive past Free, so that its count can still be read.
  // The count of 2 is the bitmap's reference and this one: the temporary format given to Create
  // holds none any more.
  palette->AddRef();
  EXPECT_EQ(palette->GetReferenceCount(), 2);
  bitmap.Free();
  EXPECT_EQ(palette->GetReferenceCount(), 1) << "the bitmap's reference is released";
  // Gives back the test's own reference, the last one left.
  palette->Release();
  EXPECT_FALSE(bitmap.HasPixels());
  EXPECT_EQ(bitmap.GetDataSize(), 0u);
  // The bitmap was created bottom-up, so this shows that Free also resets the orientation: an
  // empty bitmap counts as top-down.
  EXPECT_TRUE(bitmap.IsTopDown());
  EXPECT_FALSE(bitmap.HasColorKey());
  EXPECT_EQ(bitmap.GetColorKey(), 0u);
  EXPECT_EQ(bitmap.GetFormat().GetPalette(), nullptr);
}

TEST(DIBitmap, BottomUpToTopDownReversesTheRowsAndNothingElse) {
  CDIBitmap bitmap;
  bitmap.Create(3, 3, -1, Rgb24(), false);
  SetRows(bitmap, {{0x010203, 0x040506, 0x070809}, {0x111111, 0x222222, 0x333333}, {0xAAAAAA, 0xBBBBBB, 0xCCCCCC}});
  // The last two arguments are the orientation, 1 for top-down, and the row padding, -1 for 4-byte
  // alignment. The format stays the same, so only the order of the rows can change.
  bitmap.ConvertToFormat(Rgb24(), 0, nullptr, 1, -1);
  EXPECT_TRUE(bitmap.IsTopDown());
  EXPECT_EQ(GetRows(bitmap), (std::vector<std::vector<DWORD>>{
                                 {0xAAAAAA, 0xBBBBBB, 0xCCCCCC}, {0x111111, 0x222222, 0x333333},
                                 {0x010203, 0x040506, 0x070809}}));
  EXPECT_EQ(bitmap.GetRowPadding(), 3u);
  // A row is 9 pixel bytes and 3 of padding, so byte 9 is the first padding byte. SetRows had
  // filled the source's padding with 0xAB, so copying it along would show here as well.
  EXPECT_EQ(bitmap.GetPixels()[9], 0) << "padding is zero, not left from the allocator";
}

TEST(DIBitmap, ChangingOnlyTheRowPaddingLeavesTheBitmapAsItIs) {
  CDIBitmap bitmap;
  bitmap.Create(3, 2, 0, Rgb24(), true);
  const BYTE* pixels = bitmap.GetPixels();
  // Here -1 keeps the orientation, leaving the padding of 4 as the only difference. That alone
  // does not cause a conversion, so callers that need a certain padding cannot rely on this call
  // to get it.
  bitmap.ChangeFormat(Rgb24(), nullptr, -1, 4);
  EXPECT_EQ(bitmap.GetPixels(), pixels);
  EXPECT_EQ(bitmap.GetRowPadding(), 0u);
}

// Follows one key through three conversions in a row. Each step starts from the result of the one
// before, so bits lost early stay lost.
TEST(DIBitmap, ChangeFormatConvertsTheColourKeyAndKeepsOpaquePixelsOffIt) {
  CDIBitmap bitmap;
  bitmap.Create(3, 1, -1, Rgb24(), true);
  SetRows(bitmap, {{0xFF00FF, 0xF800F8, 0x123456}});
  bitmap.SetColorKey(0xFF00FF);
  bitmap.SetColorKeyFlag(true);

  // Both 0xFF00FF and the opaque 0xF800F8 shorten to 0xF81F. The second would turn transparent, so
  // it loses its lowest red bit and becomes 0xF01F. For 0x123456 the channels shorten to 2, 13 and
  // 10, which make 0x11AA.
  bitmap.ChangeFormat(Rgb565(), nullptr);
  EXPECT_EQ(bitmap.GetColorKey(), 0xF81Fu);
  EXPECT_EQ(Hex(GetRows(bitmap)[0]), Hex({0xF81F, 0xF01F, 0x11AA}));

  // Going back up fills the low bits with 0, so the key becomes 0xF800F8 and not the original
  // 0xFF00FF. The moved pixel stays apart from it as 0xF000F8.
  bitmap.ChangeFormat(Rgb24(), nullptr);
  EXPECT_EQ(bitmap.GetColorKey(), 0xF800F8u) << "the key converts as a pixel does";
  EXPECT_EQ(Hex(GetRows(bitmap)[0]), Hex({0xF800F8, 0xF000F8, 0x103450}));

  // A palettized target takes the key through the same colour table.
  CColorTable table;
  // The table must be built from the same colours as the target palette, since the indices written
  // to the pixels come out of it.
  FillInverseTable(table, kColors);
  bitmap.ChangeFormat(Indexed(8, kColors), &table, 0, -1);
  EXPECT_EQ(bitmap.GetColorKey(), 5u);
  EXPECT_FALSE(bitmap.IsTopDown());
  // RGB to indices writes the index as it is looked up, so the opaque 0xF000F8 lands on 5, the
  // key's own index. The dark 0x103450 is nearest to black, entry 0.
  EXPECT_EQ(Hex(GetRows(bitmap)[0]), Hex({5, 5, 0}));
}

TEST(DIBitmap, SubBytePixelsOfOddWidthConvertAndFlip) {
  CDIBitmap bitmap;
  bitmap.Create(5, 3, -1, Indexed(4, kColors), false);
  // Five 4-bit pixels take 2.5 bytes, so the last byte of each row holds only one pixel and the
  // next row must start on a new byte.
  SetRows(bitmap, {{0, 1, 2, 3, 4}, {5, 4, 3, 2, 1}, {1, 1, 0, 0, 5}});
  bitmap.ChangeFormat(Rgb565(), nullptr, 1, 0);
  EXPECT_EQ(bitmap.GetBytesPerRow(), 10u);
  // The rows come out last to first because the bitmap goes from bottom-up to top-down; the first
  // stored row is now {1, 1, 0, 0, 5}.
  EXPECT_EQ(GetRows(bitmap), (std::vector<std::vector<DWORD>>{{0xFFFF, 0xFFFF, 0, 0, 0xF81F},
                                                              {0xF81F, 0x001F, 0x07E0, 0xF800, 0xFFFF},
                                                              {0, 0xFFFF, 0xF800, 0x07E0, 0x001F}}));
  CColorTable table;
  FillInverseTable(table, {0x000000, 0xFFFFFF});
  bitmap.ChangeFormat(Indexed(1, {0x000000, 0xFFFFFF}), &table, 0, -1);
  EXPECT_EQ(bitmap.GetBytesPerRow(), 1u);
  EXPECT_EQ(bitmap.GetRowPadding(), 3u);
  // Turning back to bottom-up restores the first order of rows. Red, green and blue are one full
  // channel away from black but two from white, so they become 0; magenta is the other way round
  // and becomes 1.
  EXPECT_EQ(GetRows(bitmap), (std::vector<std::vector<DWORD>>{{0, 1, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 1, 0, 0, 1}}));
}

TEST(DIBitmap, CopyFromAnEmptyBitmapLeavesAnEmptyBitmap) {
  CDIBitmap empty, bitmap;
  bitmap.Create(2, 2, -1, Rgb24(), true);
  // The target holds pixels beforehand, so this shows that copying nothing drops them instead of
  // leaving the old 2 x 2 picture.
  bitmap.Copy(empty);
  EXPECT_FALSE(bitmap.HasPixels());
  EXPECT_EQ(bitmap.GetWidth(), 0u);
}

TEST(DIBitmap, CopyIntoTheSameLayoutReusesTheBlockAndTakesPaletteAndKey) {
  CDIBitmap source, copy;
  source.Create(3, 2, -1, Indexed(8, kColors), true);
  SetRows(source, {{1, 2, 3}, {4, 5, 0}});
  source.SetColorKey(5);
  source.SetColorKeyFlag(true);
  // Same size, depth and padding as the source, but another palette and orientation: those two do
  // not stop the block from being reused.
  copy.Create(3, 2, -1, Indexed(8, {0x123456}), false);
  // Gives the target an information block that describes its old colours and orientation, so there
  // is something stale for Copy to discard.
  ASSERT_TRUE(copy.BuildBitmapInfo());
  const BYTE* block = copy.GetPixels();

  copy.Copy(source);
  EXPECT_EQ(copy.GetPixels(), block);
  EXPECT_EQ(copy.GetBitmapInfo(), nullptr) << "the old block's orientation and colours are gone";
  EXPECT_EQ(copy.GetFormat().GetPalette(), source.GetFormat().GetPalette()) << "the copy shows the source's colours";
  EXPECT_TRUE(copy.IsTopDown());
  EXPECT_TRUE(copy.HasColorKey());
  EXPECT_EQ(copy.GetColorKey(), 5u);
  EXPECT_EQ(GetRows(copy), GetRows(source));
  // GetRows skips the padding, so the memory is compared as well: the one padding byte of each row
  // is copied too.
  EXPECT_EQ(0, std::memcmp(copy.GetPixels(), source.GetPixels(), source.GetDataSize()));
}

TEST(DIBitmap, CopyOfAPackedBitmapKeepsItsPixelsInsideItsOwnBlock) {
  CDIBitmap source;
  source.Create(2, 2, -1, Rgb24(), false);
  SetRows(source, {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}});
  ASSERT_TRUE(source.BuildBitmapInfo());
  // Lays out a packed bitmap, with the pixels directly behind the information block. At 24 bits
  // there is no colour table, so they start at offset 40.
  std::vector<BYTE> packed(source.GetBitmapInfo(), source.GetBitmapInfo() + source.GetBitmapInfoSize());
  packed.insert(packed.end(), source.GetPixels(), source.GetPixels() + source.GetDataSize());
  CDIBitmap dib;
  // A null pixel pointer with size 0 says that the pixels follow the information inside the block
  // itself.
  dib.CreateFromBitmapInfo(packed.data(), packed.size(), nullptr, 0);
  ASSERT_TRUE(dib.ArePixelsInBitmapInfo());

  CDIBitmap copy;
  // A different size and format, so that the copy cannot simply reuse the memory it already has.
  copy.Create(5, 5, 0, Rgb565(), true);
  copy.Copy(dib);
  EXPECT_TRUE(copy.ArePixelsInBitmapInfo());
  // The pixel pointer must be worked out again within the copy's own block; taking over the
  // source's pointer would tie the copy to memory it does not own.
  EXPECT_EQ(copy.GetPixels(), copy.GetBitmapInfo() + 40);
  EXPECT_EQ(GetRows(copy), GetRows(source));
  EXPECT_FALSE(copy.IsTopDown());

  // Converting a packed bitmap moves the pixels out and builds a new block.
  copy.ChangeFormat(Rgb32(), nullptr);
  EXPECT_FALSE(copy.ArePixelsInBitmapInfo());
  ASSERT_NE(copy.GetBitmapInfo(), nullptr);
  EXPECT_EQ(ReadBitmapInfoHeader(copy.GetBitmapInfo()).biBitCount, 32);
  // The default arguments keep the orientation, so the second stored row is still second.
  EXPECT_EQ(GetRows(copy)[1], (std::vector<DWORD>{0x0A0B0C, 0x0D0E0F}));
}

// A bitmap-information block: header, then the colour table or masks. A
// header longer than 40 bytes holds the masks at offset 40 itself.
std::vector<BYTE> InfoBlock(LONG width, LONG height, WORD bits, DWORD compression, DWORD sizeImage, DWORD colorsUsed,
                            const std::vector<DWORD>& table, DWORD headerSize = 40) {
  const size_t tableStart = headerSize > 40 && compression == BI_BITFIELDS ? 40 : headerSize;
  // With a 40-byte header three masks make the block 52 bytes. With a 56-byte header they end at
  // 52, inside the header, and the block stays at 56.
  std::vector<BYTE> block(std::max<size_t>(headerSize, tableStart + table.size() * 4));
  BITMAPINFOHEADER header{};
  header.biSize = headerSize;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = compression;
  header.biSizeImage = sizeImage;
  header.biClrUsed = colorsUsed;
  WriteBitmapInfoHeader(block.data(), header);
  for (size_t i = 0; i < table.size(); ++i) WriteLE32(block.data() + tableStart + i * 4, table[i]);
  return block;
}

TEST(DIBitmap, CreateFromBitmapInfoReadsWhatTheBlockDescribes) {
  struct {
    const char* name;
    std::vector<BYTE> info;
    // Size of the pixel data handed over separately; it matches the padded rows, for example 2
    // rows of 9 + 3 bytes, or 24, for 3 x 2 at 24 bits.
    size_t bitsSize;
    DWORD width, height, bits, dataSize, redMask, paletteCount;
    bool topDown;
  } cases[] = {
      {"biSizeImage 0 is computed from the dimensions", InfoBlock(3, 2, 24, BI_RGB, 0, 0, {}), 24, 3, 2, 24, 24,
       0xFF0000, 0, false},
      {"negative height is top-down", InfoBlock(3, -2, 24, BI_RGB, 24, 0, {}), 24, 3, 2, 24, 24, 0xFF0000, 0, true},
      {"16-bit bit fields take their masks", InfoBlock(2, 1, 16, BI_BITFIELDS, 0, 0, {0xF800, 0x7E0, 0x1F}), 4, 2,
       1, 16, 4, 0xF800, 0, false},
      {"16-bit without bit fields is RGB555", InfoBlock(2, 1, 16, BI_RGB, 0, 0, {}), 4, 2, 1, 16, 4, 0x7C00, 0,
       false},
      {"a longer header holds the masks itself", InfoBlock(1, 1, 32, BI_BITFIELDS, 0, 0, {0xFF, 0xFF00, 0xFF0000}, 56),
       4, 1, 1, 32, 4, 0xFF, 0, false},
      {"a short colour table gives a palette of its own length", InfoBlock(5, 1, 8, BI_RGB, 0, 2, {0x00FF0000, 0xFF}),
       8, 5, 1, 8, 8, 0, 2, false},
      {"4 bits, odd width", InfoBlock(3, 2, 4, BI_RGB, 0, 0, std::vector<DWORD>(16, 0x808080)), 8, 3, 2, 4, 8, 0, 16,
       false},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // A fill value instead of zeros, so that finding it in the last byte below shows the pixels
    // were taken over to the very end.
    const std::vector<BYTE> bits(c.bitsSize, 0x5A);
    bitmap.CreateFromBitmapInfo(c.info.data(), c.info.size(), bits.data(), bits.size());
    EXPECT_EQ(bitmap.GetWidth(), c.width) << c.name;
    EXPECT_EQ(bitmap.GetHeight(), c.height) << c.name;
    EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, c.bits) << c.name;
    EXPECT_EQ(bitmap.GetDataSize(), c.dataSize) << c.name;
    EXPECT_EQ(bitmap.GetFormat().redMask, c.redMask) << c.name;
    EXPECT_EQ(bitmap.IsTopDown(), c.topDown) << c.name;
    const CColorPalette* palette = bitmap.GetFormat().GetPalette();
    // An RGB format has no palette object at all, which the table writes as a count of 0.
    EXPECT_EQ(palette ? palette->GetCount() : 0, c.paletteCount) << c.name;
    EXPECT_FALSE(bitmap.ArePixelsInBitmapInfo()) << c.name;
    EXPECT_EQ(bitmap.GetPixels()[c.dataSize - 1], 0x5A) << c.name;
    // The first case gives biSizeImage as 0, so the kept header must have had the computed size
    // filled in.
    EXPECT_GE(ReadBitmapInfoHeader(bitmap.GetBitmapInfo()).biSizeImage, c.dataSize) << c.name;
  }
  CDIBitmap bitmap;
  const std::vector<BYTE> info = InfoBlock(5, 1, 8, BI_RGB, 0, 2, {0x00FF0000, 0xFF});
  const BYTE bits[8] = {};
  bitmap.CreateFromBitmapInfo(info.data(), info.size(), bits, sizeof bits);
  const DWORD* entries = bitmap.GetFormat().GetPalette()->GetEntries();
  EXPECT_EQ(entries[0], 0x0000FFu) << "an RGBQUAD's red byte becomes the entry's low byte";
  EXPECT_EQ(entries[1], 0xFF0000u);
  // Only two colours were supplied, but the kept block has room for all 256 entries of 4 bytes
  // that an 8-bit pixel can name.
  EXPECT_EQ(bitmap.GetBitmapInfoSize(), 40u + 1024u) << "the kept block holds a full colour table";
}

TEST(DIBitmap, CreateFromBitmapInfoRefusesBadBlocksAndKeepsTheBitmap) {
  const std::string invalid = "Invalid bitmap information.";
  const std::string unsupported = "Unsupported pixel format.";
  const std::string tooLarge = "The bitmap is too large.";
  std::vector<BYTE> biSizeBeyondBlock = InfoBlock(1, 1, 24, BI_RGB, 0, 0, {});
  // The block is 40 bytes long and now claims a 41-byte header, so trusting biSize would read one
  // byte too far.
  WriteLE32(biSizeBeyondBlock.data(), 41);
  // Some cases sit right on a limit. 3 x 2 at 24 bits needs 24 bytes and gets 23. A biSizeImage of
  // 4 does not lower that need. A width of 0x40000000 at 4 bytes a pixel is exactly 2^32, which
  // would wrap to 0 in 32 bits. A height of -2^31 has no positive counterpart in a LONG, so it
  // cannot simply be negated.
  struct {
    const char* name;
    std::vector<BYTE> info;
    size_t bitsSize;  // 0: the pixels are packed behind the block
    std::string error;
  } cases[] = {
      {"block shorter than a header", std::vector<BYTE>(39), 4, invalid},
      {"biSize beyond the block", biSizeBeyondBlock, 4, invalid},
      {"width 0", InfoBlock(0, 1, 24, BI_RGB, 0, 0, {}), 4, invalid},
      {"negative width", InfoBlock(-4, 1, 24, BI_RGB, 0, 0, {}), 64, invalid},
      {"height 0", InfoBlock(1, 0, 24, BI_RGB, 0, 0, {}), 4, invalid},
      {"bit count 3", InfoBlock(8, 1, 3, BI_RGB, 0, 0, {}), 4, unsupported},
      {"RLE8 compression", InfoBlock(4, 1, 8, BI_RLE8, 4, 0, std::vector<DWORD>(256)), 4, unsupported},
      {"bit fields at 24 bits", InfoBlock(1, 1, 24, BI_BITFIELDS, 0, 0, {1, 2, 3}), 4, unsupported},
      {"more colours used than 2^bits", InfoBlock(4, 1, 4, BI_RGB, 0, 17, std::vector<DWORD>(17)), 4, invalid},
      {"colour table shorter than biClrUsed", InfoBlock(4, 1, 8, BI_RGB, 0, 16, std::vector<DWORD>(15)), 4, invalid},
      {"bit fields without masks", InfoBlock(1, 1, 16, BI_BITFIELDS, 0, 0, {}), 4, invalid},
      {"bits shorter than the rows", InfoBlock(3, 2, 24, BI_RGB, 0, 0, {}), 23, invalid},
      {"biSizeImage does not shrink the rows", InfoBlock(3, 2, 24, BI_RGB, 4, 0, {}), 4, invalid},
      {"packed pixels missing", InfoBlock(1, 1, 24, BI_RGB, 4, 0, {}), 0, invalid},
      {"rows wrapping 32 bits", InfoBlock(0x40000000, 0x40000000, 32, BI_BITFIELDS, 0, 0, {1, 2, 3}), 4, tooLarge},
      {"height of -2^31", InfoBlock(1, LONG(0x80000000), 8, BI_RGB, 0, 0, std::vector<DWORD>(256)), 4, tooLarge},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // A small bitmap in another format and without an information block, so that any part taken
    // over from a refused block would show in the two checks after the call.
    bitmap.Create(1, 1, -1, Rgb565(), true);
    // At least one byte, although the packed case passes a null pointer instead of this buffer.
    const std::vector<BYTE> bits(c.bitsSize ? c.bitsSize : 1);
    EXPECT_EQ(ErrorTextOf([&] {
                bitmap.CreateFromBitmapInfo(c.info.data(), c.info.size(), c.bitsSize ? bits.data() : nullptr,
                                            c.bitsSize);
              }),
              c.error)
        << c.name;
    EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, 16u) << c.name;
    EXPECT_EQ(bitmap.GetBitmapInfo(), nullptr) << c.name;
  }
}

TEST(DIBitmap, BuildBitmapInfoDescribesTheKnownFormats) {
  struct {
    const char* name;
    CPixelFormat format;
    INT padding;
    bool built;
    // RGB formats of 16 and 32 bits carry three 4-byte masks, hence 12. A palettized format gets a
    // full table of 2^bits entries, 1024 bytes at 8 bits, while colorsUsed tells how many of them
    // the palette filled: 6 of 256, or 2 of 2 even when the palette is longer.
    DWORD compression, tableSize, colorsUsed;
  } cases[] = {
      {"24-bit RGB", Rgb24(), -1, true, BI_RGB, 0, 0},
      {"RGB565", Rgb565(), -1, true, BI_BITFIELDS, 12, 0},
      {"RGB555", Rgb555(), -1, true, BI_BITFIELDS, 12, 0},
      {"32-bit RGB", Rgb32(), -1, true, BI_BITFIELDS, 12, 0},
      {"8-bit palettized", Indexed(8, kColors), -1, true, BI_RGB, 1024, 6},
      {"1-bit palettized", Indexed(1, {0, 0xFFFFFF}), -1, true, BI_RGB, 8, 2},
      {"a palette longer than 2^bits gives its first entries", Indexed(1, kColors), -1, true, BI_RGB, 8, 2},
      {"2-bit palettized", Indexed(2, kColors), -1, false, 0, 0, 0},
      {"16 bits with other masks", Rgb(16, 0xF00, 0xF0, 0xF), -1, false, 0, 0, 0},
      {"32 bits with alpha", Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), -1, false, 0, 0, 0},
      {"24 bits with swapped masks", Rgb(24, 0xFF, 0xFF00, 0xFF0000), -1, false, 0, 0, 0},
      {"rows not padded to 4 bytes", Rgb24(), 0, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // Created top-down, which the header can express only through a negative height; hence the -2
    // expected below.
    bitmap.Create(3, 2, c.padding, c.format, true);
    ASSERT_EQ(bitmap.BuildBitmapInfo(), c.built) << c.name;
    if (!c.built) {
      // A format that cannot be described leaves no block behind, so a caller can test for null as
      // well as use the return value.
      EXPECT_EQ(bitmap.GetBitmapInfo(), nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(bitmap.GetBitmapInfoSize(), 40 + c.tableSize) << c.name;
    const BITMAPINFOHEADER header = ReadBitmapInfoHeader(bitmap.GetBitmapInfo());
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, -2) << "top-down";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.format.bitsPerPixel) << c.name;
    EXPECT_EQ(header.biCompression, c.compression) << c.name;
    EXPECT_EQ(header.biSizeImage, bitmap.GetDataSize()) << c.name;
    EXPECT_EQ(header.biClrUsed, c.colorsUsed) << c.name;

    // The block reads back into the same format.
    CDIBitmap back;
    back.CreateFromBitmapInfo(bitmap.GetBitmapInfo(), bitmap.GetBitmapInfoSize(), bitmap.GetPixels(),
                              bitmap.GetDataSize());
    EXPECT_TRUE(back.GetFormat().HasSameLayout(bitmap.GetFormat())) << c.name;
    EXPECT_TRUE(back.IsTopDown());
    if (c.format.IsPalettized()) {
      // Entry 1 exists in every palettized case built here, since even a 1-bit palette has two
      // entries.
      EXPECT_EQ(back.GetFormat().GetPalette()->GetEntries()[1], c.format.GetPalette()->GetEntries()[1]) << c.name;
    }
  }
}

TEST(DIBitmap, CollectColorsMarksOrCountsTheColoursOfEachKindOfBitmap) {
  CColorTable table;
  // Lists the used cells as index and value pairs. The expected lists are in ascending order of
  // index, the order in which the table hands them out.
  auto used = [&table] {
    std::vector<std::pair<DWORD, DWORD>> cells;
    for (DWORD position = table.FindFirstUsed(); position != 0;) {
      DWORD index = 0, value = 0;
      // Fills in the cell and moves position to the next used one; 0 ends the loop, both for an
      // empty table and after the last cell.
      table.GetNextUsed(position, index, value);
      cells.emplace_back(index, value);
    }
    return cells;
  };
  using Cells = std::vector<std::pair<DWORD, DWORD>>;
  // A cell index is the colour cut to 5, 6 and 5 bits with blue on top: a blue of 0xFF keeps 0x1F,
  // which shifted up by 11 is 0xF800.
  const DWORD white = 0xFFFF, red = 0x1F, blue = 0xF800;  // 5-6-5 cell indices, red lowest

  CDIBitmap palettized;
  palettized.Create(5, 1, -1, Indexed(4, {0x000000, 0xFFFFFF, 0x0000FF}), true);
  // The palette has three entries, so index 9 lies past its end. It is the only pixel that adds to
  // the black cell when pixels are counted.
  SetRows(palettized, {{1, 1, 2, 1, 9}});
  table.Setup(5, 6, 5, 16);
  palettized.CollectColors(table, false);
  EXPECT_EQ(used(), (Cells{{0, 1}, {red, 1}, {white, 1}})) << "every palette entry, used or not";
  // Set up again so that the marks from the first pass do not add to the counts: three pixels of
  // index 1 must give exactly 3 for white.
  table.Setup(5, 6, 5, 16);
  palettized.CollectColors(table, true);
  EXPECT_EQ(used(), (Cells{{0, 1}, {red, 1}, {white, 3}})) << "an index past the palette counts as black";

  CDIBitmap rgb;
  rgb.Create(4, 2, -1, Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), false);
  SetRows(rgb, {{0xFFFF0000, 0x00FF0000, 0x000000FF, 0x12FFFFFF}, {0x000000FF, 0, 0, 0}});
  table.Setup(5, 6, 5, 8);
  rgb.CollectColors(table, true);
  EXPECT_EQ(used(), (Cells{{0, 3}, {red, 2}, {blue, 2}, {white, 1}})) << "alpha does not choose the cell";
  // The table is not set up again here on purpose: marking must leave 1 in each cell and not add
  // to the counts of the previous call.
  rgb.CollectColors(table, false);
  EXPECT_EQ(used(), (Cells{{0, 1}, {red, 1}, {blue, 1}, {white, 1}}));
}

}  // namespace
