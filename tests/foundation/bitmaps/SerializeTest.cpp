/*
 * Checks the archived form of bitmaps and colour palettes in memory: stored objects must load back
 * the same, their bytes must match bodies built field by field, and damaged bodies must be
 * refused. Stored runs a callback on a storing archive and returns the bytes, and Load runs one on
 * a loading archive over given bytes. The same Serialize call serves both, as the archive's mode
 * decides the direction. U32 builds expected and damaged bodies, and LoadFailure turns a thrown
 * error into text that a table can hold. An image file is the magic followed by such a body, and
 * Serialize itself handles only the body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/Error.h"
#include "foundation/storage/Storage.h"
#include "foundation/storage/StorageError.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamFlags.h"

using namespace bitmaptest;

namespace {

// The closing NUL is one of the ten bytes in the file, so users take sizeof and never a string
// length.
const char kImageMagic[10] = {'I', 'M', 'G', '_', 'I', 'M', 'A', 'G', 'E', '\0'};

std::string Stored(const std::function<void(CStorage&)>& store) {
  CMemoryStream stream;
  stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 256, false);
  CStorage storage;
  storage.Open(&stream, CStorage::kStore, 1, 4096);
  store(storage);
  // The archive is closed before the bytes are fetched, and they are copied out before the stream
  // that holds them is closed.
  storage.Close();
  std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()),
                    static_cast<size_t>(stream.GetLength(true, nullptr)));
  stream.Close();
  return bytes;
}

void Load(const std::string& bytes, const std::function<void(CStorage&)>& load) {
  CMemoryStream stream;
  // The block is handed to the stream in Open and not deleted here. No bytes means a null block of
  // length 0.
  BYTE* block = bytes.empty() ? nullptr : new BYTE[bytes.size()];
  if (block) std::memcpy(block, bytes.data(), bytes.size());
  stream.Open(block, static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek, 0, false);
  // Declared after the stream, so it is destroyed first, also when the callback throws and unwinds
  // through here.
  CStorage storage;
  storage.Open(&stream, CStorage::kLoad, 1, 4096);
  load(storage);
}

// Writes each value as four bytes, lowest first, whatever the byte order of the machine: 0x00FF00
// becomes 00 FF 00 00.
std::string U32(std::initializer_list<DWORD> values) {
  std::string bytes;
  for (DWORD value : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

// What failing to load a body threw: the error's text, or "end of stream"
// for the archive's own error.
std::string LoadFailure(CDIBitmap& bitmap, const std::string& body) {
  try {
    Load(body, [&](CStorage& storage) { bitmap.Serialize(storage); });
  } catch (CError* error) {
    // The text is copied because the error is disposed of before the function returns.
    std::string text = error->GetText().c_str();
    if (IsKindOf<CStorageError>(error) && static_cast<CStorageError*>(error)->GetCode() == CStorageError::kEndOfStream)
      text = "end of stream";
    DisposeError(error);
    return text;
  }
  // Reached only when the load threw nothing.
  return "";
}

void ExpectSameBitmap(const CDIBitmap& a, const CDIBitmap& b, const char* name) {
  EXPECT_EQ(a.GetWidth(), b.GetWidth()) << name;
  EXPECT_EQ(a.GetHeight(), b.GetHeight()) << name;
  EXPECT_EQ(a.GetRowPadding(), b.GetRowPadding()) << name;
  EXPECT_EQ(a.GetBytesPerRow(), b.GetBytesPerRow()) << name;
  EXPECT_EQ(a.IsTopDown(), b.IsTopDown()) << name;
  EXPECT_TRUE(a.GetFormat().HasSameLayout(b.GetFormat())) << name;
  // Fatal, unlike the checks above: the memcmp below takes its length from a alone and would read
  // past the end of a shorter b. It leaves only this helper, and the calling test goes on.
  ASSERT_EQ(a.GetDataSize(), b.GetDataSize()) << name;
  if (a.GetDataSize()) {
    EXPECT_EQ(0, std::memcmp(a.GetPixels(), b.GetPixels(), a.GetDataSize())) << name;
  }
  const CColorPalette* pa = a.GetFormat().GetPalette();
  const CColorPalette* pb = b.GetFormat().GetPalette();
  // Both have a palette or neither does, so testing pa alone is enough below.
  ASSERT_EQ(pa == nullptr, pb == nullptr) << name;
  if (pa) {
    ASSERT_EQ(pa->GetCount(), pb->GetCount()) << name;
    EXPECT_EQ(0, std::memcmp(pa->GetEntries(), pb->GetEntries(), 4 * pa->GetCount())) << name;
  }
}

// Row sizes differ by case: 5 pixels of 24 bits take 15 bytes and padding -1 adds 1 to reach 16,
// while 5 pixels of 4 bits take 3 bytes and are followed by the 3 padding bytes asked for.
TEST(BitmapBody, AnImageFileBodyLoadsBackIntoTheSameBitmap) {
  struct {
    const char* name;
    DWORD width, height;
    INT padding;
    CPixelFormat format;
    bool topDown;
  } cases[] = {
      {"24 bits, bottom-up, rows padded to 4 bytes", 5, 3, -1, Rgb24(), false},
      {"RGB565 without padding", 3, 2, 0, Rgb565(), true},
      {"4-bit palette of 16 entries, odd width", 5, 2, 3,
       Indexed(4, std::vector<DWORD>{0, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), true},
      {"32 bits with alpha", 2, 2, -1, Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), false},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    bitmap.Create(c.width, c.height, c.padding, c.format, c.topDown);
    // Gives 1, 8, 15 and so on, with no repeats in bitmaps this small, so a shifted or swapped
    // byte shows. The padding bytes are filled and compared too.
    for (DWORD i = 0; i < bitmap.GetDataSize(); ++i) bitmap.GetPixels()[i] = static_cast<BYTE>(i * 7 + 1);
    const std::string file = Stored([&](CStorage& storage) {
      storage.Write(kImageMagic, sizeof kImageMagic);
      bitmap.Serialize(storage);
    });
    CDIBitmap loaded;
    // Differs from the cases in size and format, so anything left over from before the load fails
    // the comparison.
    loaded.Create(1, 1, -1, Indexed(8, {1, 2, 3}), true);  // replaced by the load
    Load(file, [&](CStorage& storage) {
      char magic[10];
      // Reading the magic moves the archive to the start of the body. A failed assertion leaves
      // only the lambda, and the comparison after it then runs on the old 1x1 bitmap.
      ASSERT_EQ(storage.Read(magic, sizeof magic), sizeof magic);
      ASSERT_EQ(0, std::memcmp(magic, kImageMagic, sizeof magic));
      loaded.Serialize(storage);
    });
    ExpectSameBitmap(bitmap, loaded, c.name);
  }

  CDIBitmap empty, loaded;
  // Starts with pixels, so the check below proves that the load removed them.
  loaded.Create(2, 2, -1, Rgb24(), true);
  Load(Stored([&](CStorage& storage) { empty.Serialize(storage); }),
       [&](CStorage& storage) { loaded.Serialize(storage); });
  EXPECT_FALSE(loaded.HasPixels()) << "an empty bitmap loads as an empty bitmap";
}

TEST(BitmapBody, FieldsAreStoredInOrderAndThePaletteOnlyForPalettizedFormats) {
  CDIBitmap palettized;
  palettized.Create(2, 1, -1, Indexed(8, {0x0000FF, 0x00FF00}), true);
  palettized.GetPixels()[0] = 1;
  palettized.GetPixels()[1] = 0;
  palettized.GetPixels()[2] = palettized.GetPixels()[3] = 0;
  // The order is version, width, height, padding, top-down, bits, flags, four masks, palette count
  // and entries, data size, pixels. Padding is stored as worked out, not as the -1 passed in: 2
  // bytes per row need 2 more, which makes the data size 4.
  EXPECT_EQ(Stored([&](CStorage& storage) { palettized.Serialize(storage); }),
            U32({1, 2, 1, 2, 1, 8, 0x60, 0, 0, 0, 0, 2, 0x0000FF, 0x00FF00, 4}) + std::string("\x01\0\0\0", 4));

  CDIBitmap rgb;
  rgb.Create(1, 1, 0, Rgb565(), false);
  rgb.GetPixels()[0] = 0x1F;
  rgb.GetPixels()[1] = 0xF8;
  // The key equals the bitmap's one pixel and is switched on, yet the expected bytes end with the
  // pixel: 0xF81F, low byte first.
  rgb.SetColorKey(0xF81F);
  rgb.SetColorKeyFlag(true);
  EXPECT_EQ(Stored([&](CStorage& storage) { rgb.Serialize(storage); }),
            U32({1, 1, 1, 0, 0, 16, 0x40, 0xF800, 0x7E0, 0x1F, 0, 2}) + "\x1F\xF8")
      << "no palette block and no colour key";
}

TEST(BitmapBody, StoredPaletteCountsLoadAsStoredOrAsNoPalette) {
  CDIBitmap bitmap;
  // After the palette count 0 come the data size 4 and one zero value, which serves as the four
  // pixel bytes: one pixel and 3 of padding.
  Load(U32({1, 1, 1, 3, 0, 8, 0x60, 0, 0, 0, 0, 0, 4, 0}), [&](CStorage& storage) { bitmap.Serialize(storage); });
  EXPECT_TRUE(bitmap.GetFormat().IsPalettized());
  EXPECT_EQ(bitmap.GetFormat().GetPalette(), nullptr) << "count 0: a palettized format without a palette";

  Load(U32({1, 1, 1, 3, 0, 8, 0x60, 0, 0, 0, 0, 2, 0xFF, 0xFF00, 4, 0}),
       [&](CStorage& storage) { bitmap.Serialize(storage); });
  const CColorPalette* palette = bitmap.GetFormat().GetPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetCount(), 2u) << "not padded: stored back, the palette must be as it was";
  EXPECT_EQ(palette->GetEntries()[1], 0xFF00u);
}

// Every byte of a stored body is read into a field that stores it back
// unchanged: a short palette above all, which later code shows to plug-ins
// (colours used) and counts into colour histograms.
TEST(BitmapBody, AnImageFileWithAShortPaletteIsStoredBackByteForByte) {
  // Two rows of 3 pixels and 1 padding byte make the data size 8. Both strings are given a length
  // because they contain NULs.
  const std::string file = std::string(kImageMagic, sizeof kImageMagic) +
                           U32({1, 3, 2, 1, 1, 8, 0x60, 0, 0, 0, 0, 2, 0x0000FF, 0xFF0000, 8}) +
                           std::string("\x01\x00\x01\x00\x00\x01\x01\x00", 8);
  CMemoryStream stream;
  BYTE* block = new BYTE[file.size()];
  std::memcpy(block, file.data(), file.size());
  stream.Open(block, static_cast<DWORD>(file.size()), kStreamRead | kStreamSeek, 0, false);
  CDIBitmap bitmap;
  // Load takes the whole file, magic included. Serialize writes no magic, so it is put in front
  // again for the comparison.
  bitmap.Load(stream);
  stream.Close();
  EXPECT_EQ(
      std::string(kImageMagic, sizeof kImageMagic) + Stored([&](CStorage& storage) { bitmap.Serialize(storage); }),
      file);
}

TEST(BitmapBody, DamagedBodiesAreRefusedAndTheBitmapIsKept) {
  const std::string rgbHeader = U32({0, 0, 0, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0});
  // The head runs from the version to the masks or into the palette, the tail is normally the data
  // size, and the rest is filler of 0x5A.
  auto body = [](std::initializer_list<DWORD> head, std::initializer_list<DWORD> tail, size_t pixels) {
    return U32(head) + U32(tail) + std::string(pixels, '\x5A');
  };
  // Sizes are picked to tell checks apart. 0x10000 x 0x10000 pixels of 4 bytes is 2^34, which is 0
  // in 32 bits and would agree with the stored size 0. The 17-entry palette has no entries behind
  // its count, so the expected error shows that the count is checked before entries are read.
  struct {
    const char* name;
    std::string body;
    std::string error;
  } cases[] = {
      {"version 2", body({2, 1, 1, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {4}, 4), "Unsupported file version."},
      {"data size not the rows'", body({1, 2, 2, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {15}, 15),
       "Invalid bitmap data."},
      {"data size larger than the rows'", body({1, 1, 1, 0, 0, 8, 0x40, 0xE0, 0x1C, 0x3, 0}, {100}, 100),
       "Invalid bitmap data."},
      {"sizes wrapping 32 bits", body({1, 0x10000, 0x10000, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {0}, 0),
       "The bitmap is too large."},
      {"padding of 2^32 - 1", body({1, 1, 1, 0xFFFFFFFF, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {4}, 4),
       "The bitmap is too large."},
      {"more palette entries than 2^bits", body({1, 1, 1, 3, 0, 4, 0x48, 0, 0, 0, 0, 17}, {}, 0),
       "Invalid bitmap data."},
      {"a palettized format of 3 bits", body({1, 1, 1, 3, 0, 3, 0x60, 0, 0, 0, 0, 2, 0, 0}, {4}, 4),
       "Unsupported pixel format."},
      // Two ways of reading the same pixels: refused, whichever is meant.
      {"8 bits with the 4-bit index flag", body({1, 1, 1, 3, 0, 8, 0x48, 0, 0, 0, 0, 2, 0, 0}, {4}, 4),
       "Invalid bitmap data."},
      {"8 bits with the 8-bit and the 4-bit index flags", body({1, 1, 1, 3, 0, 8, 0x68, 0, 0, 0, 0, 2, 0, 0}, {4}, 4),
       "Invalid bitmap data."},
      {"4 bits with the 1-bit index flag", body({1, 1, 1, 3, 0, 4, 0x840, 0, 0, 0, 0, 2, 0, 0}, {4}, 4),
       "Invalid bitmap data."},
      {"64 bits per pixel", body({1, 1, 1, 0, 0, 64, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {8}, 8),
       "Unsupported pixel format."},
      {"pixels cut short", body({1, 2, 2, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {16}, 15), "end of stream"},
      {"a 256 MiB block with only a few bytes behind it",
       body({1, 8192, 8192, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {0x10000000}, 64), "end of stream"},
      {"palette cut short", body({1, 1, 1, 3, 0, 8, 0x60, 0, 0, 0, 0, 2, 0xFF}, {}, 0), "end of stream"},
      {"empty bitmap with data", body({1, 0, 5, 0, 0, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0}, {4}, 4),
       "Invalid bitmap data."},
  };
  for (const auto& c : cases) {
    CDIBitmap bitmap;
    // No case has width 3 or a first pixel byte of 0x42, so a bitmap altered before the failure is
    // noticed.
    bitmap.Create(3, 1, -1, Rgb565(), true);
    bitmap.GetPixels()[0] = 0x42;
    EXPECT_EQ(LoadFailure(bitmap, c.body), c.error) << c.name;
    EXPECT_EQ(bitmap.GetWidth(), 3u) << c.name;
    EXPECT_EQ(bitmap.GetPixels()[0], 0x42) << c.name;
  }
}

TEST(ColorPaletteArchive, CountThenEntriesAndAnEmptyPaletteIsOnlyItsCount) {
  // Palettes are created with new and given up with Release at the end of the test, not with
  // delete.
  CColorPalette* palette = new CColorPalette;
  EXPECT_EQ(Stored([&](CStorage& storage) { palette->Serialize(storage); }), U32({0}));
  const DWORD entries[] = {0x0000FF, 0xABCDEF};
  palette->SetEntries(2, entries);
  const std::string stored = Stored([&](CStorage& storage) { palette->Serialize(storage); });
  EXPECT_EQ(stored, U32({2, 0x0000FF, 0xABCDEF}));

  CColorPalette* loaded = new CColorPalette;
  Load(stored, [&](CStorage& storage) { loaded->Serialize(storage); });
  ASSERT_EQ(loaded->GetCount(), 2u);
  EXPECT_EQ(loaded->GetEntries()[1], 0xABCDEFu);

  // A count far beyond the data fails at the end of the data and keeps the entries.
  try {
    // The count promises 0x7FFFFFFF entries and three follow. The two entries loaded before must
    // survive, which the count check after the catch confirms.
    Load(U32({0x7FFFFFFF, 1, 2, 3}), [&](CStorage& storage) { loaded->Serialize(storage); });
    ADD_FAILURE() << "loaded";
  } catch (CError* error) {
    EXPECT_TRUE(IsKindOf<CStorageError>(error));
    DisposeError(error);
  }
  EXPECT_EQ(loaded->GetCount(), 2u);
  // A stored count of 0 is a valid load, unlike the failure above: it replaces the two entries
  // with none.
  Load(U32({0}), [&](CStorage& storage) { loaded->Serialize(storage); });
  EXPECT_EQ(loaded->GetCount(), 0u);
  EXPECT_EQ(loaded->GetEntries(), nullptr);
  loaded->Release();
  palette->Release();
}

}  // namespace
