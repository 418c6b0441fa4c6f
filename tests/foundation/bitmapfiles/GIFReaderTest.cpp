// The single-image GIF reader: depths, palettes, interlacing, the blocks
// before the image, and files it does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "foundation/bitmaps/DIBitmap.h"

using namespace readertest;

namespace {

// Entry 0 is 0x00010203 and entry 1 is 0x00020406. No two entries are alike, and the three colour
// bytes of these differ, so a wrong index or swapped red and blue would show.
std::vector<DWORD> Palette(size_t count) {
  std::vector<DWORD> entries;
  for (size_t i = 0; i < count; ++i) entries.push_back(static_cast<DWORD>(0x00010203 * (i + 1)));
  return entries;
}

// The remainder keeps each index below the given number of colours. For 16 colours the values
// start 0, 7, 14, 5, 12, 4; the i / 5 term shifts the sequence every five pixels, so that it does
// not simply repeat.
std::vector<BYTE> Ramp(size_t count, DWORD colors) {
  std::vector<BYTE> indices;
  for (size_t i = 0; i < count; ++i) indices.push_back(static_cast<BYTE>((i * 7 + i / 5) % colors));
  return indices;
}

TEST(GIFReader, TheColourTableSizeGivesTheDepthAndPixelsKeepTheirIndices) {
  // The depth is the smallest of 1, 2, 4 and 8 bits that holds the table: 8 colours need three
  // bits and so take 4, and 32 need five and take 8.
  struct {
    size_t colors;
    DWORD depth;
    DWORD flags;
  } cases[] = {{2, 1, 0x840}, {4, 2, 0x1040}, {8, 4, 0x48}, {16, 4, 0x48}, {32, 8, 0x60}, {256, 8, 0x60}};
  // With 13 pixels a row ends inside a byte at 1, 2 and 4 bits (13, 26 and 52 bits), and at 8 bits
  // its 13 bytes are no multiple of four. Each depth therefore has to deal with an incomplete end
  // of row.
  const WORD width = 13, height = 5;
  for (const auto& c : cases) {
    const std::vector<BYTE> indices = Ramp(width * height, static_cast<DWORD>(c.colors));
    GIFWriter gif(width, height, Palette(c.colors));
    gif.Add(GIFWriter::Image(width, height, indices)).Trailer();
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(gif.Bytes(), bitmap, Reader::kGIF);
    ASSERT_TRUE(outcome.loaded) << c.colors << ": " << Describe(outcome);
    EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, c.depth) << c.colors;
    EXPECT_EQ(bitmap.GetFormat().flags, c.flags) << c.colors;
    EXPECT_EQ(bitmap.GetFormat().GetPalette()->GetCount(), c.colors) << c.colors;
    EXPECT_TRUE(bitmap.IsTopDown());
    EXPECT_EQ(bitmap.GetWidth(), width);
    EXPECT_EQ(bitmap.GetHeight(), height);
    for (DWORD y = 0; y < height; ++y)
      for (DWORD x = 0; x < width; ++x)
        ASSERT_EQ(PixelAt(bitmap, x, y), indices[y * width + x]) << c.colors << " colours at " << x << "," << y;
    // The second index is 7 modulo the number of colours, so for 2 colours this looks up entry 1
    // and for 4 colours entry 3.
    EXPECT_EQ(ColorAt(bitmap, 1, 0), Palette(c.colors)[indices[1]]);
  }
}

TEST(GIFReader, SixteenColoursPutTheFirstPixelOfEachRowInTheHighNibble) {
  GIFWriter gif(3, 2, Palette(16));
  gif.Add(GIFWriter::Image(3, 2, {0xA, 0xB, 0xC, 0x1, 0x2, 0x3})).Trailer();
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(gif.Bytes(), bitmap, Reader::kGIF).loaded);
  // Three pixels of 4 bits take a byte and a half, and rows are padded to four bytes, so the
  // second row starts at byte 4. The unused low nibble of bytes 1 and 5 has to be 0.
  const BYTE* pixels = bitmap.GetPixels();
  EXPECT_EQ(pixels[0], 0xAB);
  EXPECT_EQ(pixels[1], 0xC0);
  EXPECT_EQ(pixels[4], 0x12);
  EXPECT_EQ(pixels[5], 0x30);
  EXPECT_EQ(pixels[2], 0) << "padding";
}

// 16 colours go through an index buffer; 256 are decoded into the bitmap
// and their rows moved into place, with padding (width 3) and without.
TEST(GIFReader, InterlacedRowsArriveInFourPasses) {
  const WORD height = 10;
  // The passes for 10 rows: every eighth row from 0 (0, 8), every eighth from 4 (4), every fourth
  // from 2 (2, 6), and then the odd rows 1 to 9.
  const DWORD rowOfStreamRow[height] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (const size_t colors : {size_t{16}, size_t{256}}) {
    for (const WORD width : {WORD{3}, WORD{4}}) {
      std::vector<BYTE> indices;
      // Stream row k holds the value k in every pixel but the last, which
      // holds k + 100 where the palette has room.
      for (DWORD k = 0; k < height; ++k) {
        indices.insert(indices.end(), width - 1u, static_cast<BYTE>(k));
        // A last pixel that differs from the rest of its row reveals a row moved by the wrong
        // number of bytes. The values reach 109, which is why the 16-colour palette has to do
        // without them.
        indices.push_back(static_cast<BYTE>(colors > 16 ? k + 100 : k));
      }
      GIFWriter gif(width, height, Palette(colors));
      gif.Add(GIFWriter::Image(width, height, indices).Interlaced()).Trailer();
      CDIBitmap bitmap;
      ASSERT_TRUE(LoadBytes(gif.Bytes(), bitmap, Reader::kGIF).loaded) << colors << "/" << width;
      for (DWORD k = 0; k < height; ++k) {
        for (DWORD x = 0; x < width; ++x)
          EXPECT_EQ(PixelAt(bitmap, x, rowOfStreamRow[k]), indices[k * width + x])
              << colors << " colours, width " << width << ", stream row " << k << ", x " << x;
      }
      // Three bytes of pixels leave one byte of padding in each four-byte row. Moving the rows
      // into place must leave it 0 and not carry pixels of a neighbouring row into it.
      if (colors > 16 && width == 3) {
        for (DWORD y = 0; y < height; ++y)
          EXPECT_EQ(bitmap.GetPixels()[y * 4 + 3], 0) << "padding of row " << y;
      }
    }
  }
}

TEST(GIFReader, IndicesAreCutToTheColourTableBits) {
  // A code size of 8 over a 4-colour table: index 0xFE shows colour 2.
  GIFWriter gif(2, 1, Palette(4));
  // A 4-colour table has two index bits: 0xFE ends in the bits 10 and becomes 2, while 0x03 fits
  // and stays 3.
  gif.Add(GIFWriter::Image(2, 1, {0xFE, 0x03}).CodeSize(8)).Trailer();
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(gif.Bytes(), bitmap, Reader::kGIF).loaded);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 2u);
  EXPECT_EQ(PixelAt(bitmap, 1, 0), 3u);
}

TEST(GIFReader, ExtensionsArePassedOverAndALocalTableReplacesTheGlobalOne) {
  // The global table has just 2 entries, so index 2 of the first image exists only in its local
  // table of 4, which also raises the depth from 1 bit to 2. The second image must not replace the
  // first.
  GIFWriter gif(2, 1, Palette(2));
  gif.Extension(0xFE, "a comment")
      .GraphicControl(2, 10, 1)
      .Extension(0xFF, std::string(300, 'x'))
      .Add(GIFWriter::Image(2, 1, {2, 1}).Local({0x00AA0000, 0x0000BB00, 0x000000CC, 0}))
      .Add(GIFWriter::Image(2, 1, {0, 0}))
      .Trailer();
  CDIBitmap bitmap;
  const Outcome outcome = LoadBytes(gif.Bytes(), bitmap, Reader::kGIF);
  ASSERT_TRUE(outcome.loaded) << Describe(outcome);
  EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, 2u);
  EXPECT_EQ(ColorAt(bitmap, 0, 0), 0x000000CCu);
  EXPECT_EQ(ColorAt(bitmap, 1, 0), 0x0000BB00u);
  EXPECT_FALSE(bitmap.HasColorKey()) << "the graphic control plays no part";
}

TEST(GIFReader, TheImagePositionAndScreenSizePlayNoPart) {
  GIFWriter gif(100, 80, Palette(2));
  // The bitmap takes the 2 x 1 size of the image. A reader that used the screen would give 100 x
  // 80 pixels with the image at 50, 40.
  gif.Add(GIFWriter::Image(2, 1, {1, 0}).At(50, 40)).Trailer();
  CDIBitmap bitmap;
  ASSERT_TRUE(LoadBytes(gif.Bytes(), bitmap, Reader::kGIF).loaded);
  EXPECT_EQ(bitmap.GetWidth(), 2u);
  EXPECT_EQ(bitmap.GetHeight(), 1u);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 1u);
}

// Square images; 60 indices for 20 x 20 pixels are enough data to reach
// every row, and so decoded into the bitmap at 256 colours.
TEST(GIFReader, DataShortOfThePixelsLeavesTheRestZeroAndSurplusDataIsDropped) {
  // A 3 x 3 image gets 4 of its 9 indices, then 40, of which 31 are dropped. The 20 x 20 image
  // gets 60 of 400, which fill rows 0 to 2 and leave the rest 0.
  struct {
    WORD side;
    size_t count;
  } cases[] = {{3, 4}, {3, 40}, {20, 60}};
  for (const size_t colors : {size_t{16}, size_t{256}}) {
    for (const auto& c : cases) {
      GIFWriter gif(c.side, c.side, Palette(colors));
      // Indices below 15 fit both palettes, so the two ways of decoding are given the same pixels
      // and must agree.
      gif.Add(GIFWriter::Image(c.side, c.side, Ramp(c.count, 15))).Trailer();
      CDIBitmap bitmap;
      const Outcome outcome = LoadBytes(gif.Bytes(), bitmap, Reader::kGIF);
      ASSERT_TRUE(outcome.loaded) << colors << "/" << c.count << ": " << Describe(outcome);
      const std::vector<BYTE> ramp = Ramp(c.count, 15);
      for (DWORD i = 0; i < DWORD{c.side} * c.side; ++i)
        EXPECT_EQ(PixelAt(bitmap, i % c.side, i / c.side), i < c.count ? ramp[i] : 0u)
            << colors << " colours, " << c.count << " indices, pixel " << i;
    }
  }
}

TEST(GIFReader, BadFilesFailWithTheirErrorAndLeaveTheBitmapEmpty) {
  // The file ends with data, the empty sub-block and the trailer, one byte each for the last two,
  // so the case that removes three bytes loses a byte of image data.
  const std::string image = GIFWriter(2, 1, Palette(2)).Add(GIFWriter::Image(2, 1, {1, 0})).Trailer().Bytes();
  const size_t header = 13 + 6;  // header, screen, 2-entry table
  // 100 x 100 pixels of noise: data well past what decides the size of
  // the output, which is decoded as it is read; from 60 % on, all ones.
  std::vector<BYTE> noise(100 * 100);
  // Indices without a pattern compress badly, which keeps the encoded data long enough for the
  // late faults below.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  const std::string data = EncodeLZW(noise, 8);
  std::string broken = data;
  std::fill(broken.begin() + static_cast<long>(broken.size() * 3 / 5), broken.end(), '\xFF');
  // Puts the given bytes into the file as they are, without encoding them, so that damaged codes
  // reach the reader.
  const auto noiseFile = [](const std::string& lzw) {
    return GIFWriter(100, 100, Palette(256)).Add(GIFWriter::Image(100, 100).CodeSize(8).Data(lzw)).Trailer().Bytes();
  };
  // The damage replaces bytes without changing their number, so this file is as long as the
  // undamaged one, and its size serves for cutting both 300 bytes short.
  const std::string late = noiseFile(broken);
  // Code 8 stands for data that ends too early and 14 for malformed content; a file without a
  // colour table or with a trailer before the image gives a CError instead. The text is compared
  // just where it is not null. The case for code size 0 is patched by its position, cases[10], so
  // a case inserted before it would shift the patch to the wrong file.
  struct {
    const char* fault;
    std::string file;
    const char* errorClass;
    DWORD code;
    const char* text;
  } cases[] = {
      {"signature in lower case", "gif" + image.substr(3), "CStreamError", 14, nullptr},
      {"signature cut short", image.substr(0, 2), "CStreamError", 8, nullptr},
      {"screen descriptor cut short", image.substr(0, 10), "CStreamError", 8, nullptr},
      {"colour table cut short", image.substr(0, 15), "CStreamError", 8, nullptr},
      {"no image", image.substr(0, header), "CStreamError", 8, nullptr},
      {"trailer before the image", image.substr(0, header) + ";", "CError", 0,
       "Unsupported file format: 'memfile://'"},
      {"extension cut short", image.substr(0, header) + "!\xFE\x05" "ab", "CStreamError", 8, nullptr},
      {"image descriptor cut short", image.substr(0, header + 6), "CStreamError", 8, nullptr},
      {"image data cut short", image.substr(0, image.size() - 3), "CStreamError", 8, nullptr},
      {"no colour table", GIFWriter(2, 1).Add(GIFWriter::Image(2, 1, {1, 0})).Bytes(), "CError", 0,
       "Unsupported file format: 'memfile://'"},
      {"minimum code size 0",
       GIFWriter(1, 1, Palette(2)).Add(GIFWriter::Image(1, 1).CodeSize(0).Data(PackCodes({{2, 2}, {3, 2}}))).Bytes(),
       "CStreamError", 14, nullptr},
      {"minimum code size 9",
       GIFWriter(1, 1, Palette(2)).Add(GIFWriter::Image(1, 1).CodeSize(9).Data(std::string("\x00\x02", 2))).Bytes(),
       "CStreamError", 14, nullptr},
      {"a code beyond the next entry",
       GIFWriter(1, 1, Palette(2)).Add(GIFWriter::Image(1, 1).CodeSize(2).Data(PackCodes({{4, 3}, {7, 3}}))).Bytes(),
       "CStreamError", 14, nullptr},
      // Pictures without a column or a row, as for BMP files.
      {"width 0", GIFWriter(2, 1, Palette(2)).Add(GIFWriter::Image(0, 5)).Trailer().Bytes(), "CStreamError", 14,
       nullptr},
      {"height 0", GIFWriter(2, 1, Palette(2)).Add(GIFWriter::Image(5, 0)).Trailer().Bytes(), "CStreamError", 14,
       nullptr},
      // The code size byte, then at once the empty sub-block.
      {"image data without any sub-block",
       image.substr(0, header) + std::string(",\0\0\0\0\x02\0\x01\0\0\x02\0;", 13), "CStreamError", 14, nullptr},
      {"long image data cut short", noiseFile(data).substr(0, late.size() - 300), "CStreamError", 8, nullptr},
      {"codes beyond the next entry late in long data", late, "CStreamError", 14, nullptr},
      // Every sub-block is read before undecodable data fails.
      {"codes beyond the next entry, then the data cut short", late.substr(0, late.size() - 300), "CStreamError", 8,
       nullptr},
  };
  // GIFWriter picks a code size of at least 2 for 0; write the 0 itself.
  cases[10].file[13 + 6 + 10] = 0;
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    const Outcome outcome = LoadBytes(c.file, bitmap, Reader::kGIF);
    EXPECT_EQ(outcome.errorClass, c.errorClass) << c.fault << ": " << Describe(outcome);
    EXPECT_EQ(outcome.code, c.code) << c.fault;
    if (c.text) {
      EXPECT_EQ(outcome.text, c.text) << c.fault;
    }
    // Even when the fault lies late in the data, after much of the image could be decoded, no
    // partial picture may remain.
    EXPECT_FALSE(bitmap.HasPixels()) << c.fault;
  }
}

}  // namespace
