// Bitmap fonts: glyph tables read from the markers of a font bitmap,
// adopted tables, the stored form, and stored fonts whose glyphs would lie
// outside their bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LargestAllocation.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/runtime/ClassManager.h"
#include "foundation/storage/Storage.h"
#include "foundation/storage/StorageError.h"
#include "foundation/streams/DiskFileStream.h"
#include "foundation/streams/MemoryStream.h"
#include "support/TestPaths.h"

namespace {

constexpr DWORD K = 0x00FF00FF;  // the transparent colour of the samples
constexpr DWORD M = 0x00000000;  // their marker colour
constexpr DWORD G = 0x00FFFFFF;  // glyph pixels

// The same masks serve 24 and 32 bits, so in either depth the low three bytes of a pixel are blue,
// green and red.
CPixelFormat Rgb(DWORD bits) {
  CPixelFormat format;
  format.SetMasks(bits, 0xFF0000, 0xFF00, 0xFF);
  return format;
}

// y counts from the top of the picture whichever way the rows are stored: in a bottom-up bitmap 4
// rows high, row 0 is the last stored one, 3 strides in. The stride must include the padding: 6
// pixels of 24 bits take 18 bytes plus 2.
BYTE* RowAt(CDIBitmap& bitmap, DWORD y) {
  const size_t stride = static_cast<size_t>(bitmap.GetBytesPerRow()) + bitmap.GetRowPadding();
  return bitmap.GetPixels() + stride * (bitmap.IsTopDown() ? y : bitmap.GetHeight() - 1 - y);
}

// A font bitmap of 24 or 32 bits: `topRow`, then glyph pixels.
CDIBitmap* MarkedBitmap(const std::vector<DWORD>& topRow, DWORD height = 3, DWORD bits = 24, bool topDown = true) {
  // The new bitmap carries one reference, which passes to the font it is given to.
  CDIBitmap* bitmap = new CDIBitmap;
  bitmap->Create(static_cast<DWORD>(topRow.size()), height, CDIBitmap::kPadToFourBytes, Rgb(bits), topDown);
  for (DWORD y = 0; y < height; ++y) {
    BYTE* row = RowAt(*bitmap, y);
    for (DWORD x = 0; x < topRow.size(); ++x) {
      // Each column below the top row has its own value, 0xFFFFFC in column 3 for instance, so a
      // shifted or mirrored picture would be noticed.
      const DWORD value = y == 0 ? topRow[x] : G - x;
      // The lowest byte goes first, as PixelAt reads it back; at 32 bits the fourth byte is 0.
      for (DWORD b = 0; b < bits / 8; ++b) row[x * (bits / 8) + b] = static_cast<BYTE>(value >> (8 * b));
    }
  }
  return bitmap;
}

// Works for whole-byte pixels only: with 4 bits per pixel the byte count is 0 and so is the
// result.
DWORD PixelAt(CDIBitmap& bitmap, DWORD x, DWORD y) {
  const DWORD bytes = bitmap.GetFormat().bitsPerPixel / 8;
  DWORD value = 0;
  for (DWORD b = 0; b < bytes; ++b) value |= static_cast<DWORD>(RowAt(bitmap, y)[x * bytes + b]) << (8 * b);
  return value;
}

// The loop is bound by the count, so the null table of an empty font is never touched and gives an
// empty list.
std::vector<std::pair<INT, INT>> GlyphsOf(const CBitmapFont& font) {
  std::vector<std::pair<INT, INT>> glyphs;
  for (INT i = 0; i < font.GetGlyphCount(); ++i) glyphs.emplace_back(font.GetGlyphs()[i].x, font.GetGlyphs()[i].width);
  return glyphs;
}

TEST(BitmapFont, MarkersOfTheTopRowGiveTheGlyphTable) {
  using Glyphs = std::vector<std::pair<INT, INT>>;
  // A glyph starts at its marker and runs up to the next one; the last glyph stops before the
  // final column. In the first case the markers at 1 and 4 of ten columns give widths 4 - 1 = 3
  // and 9 - 4 = 5, column 9 belonging to no glyph.
  const struct {
    const char* name;
    std::vector<DWORD> topRow;
    Glyphs glyphs;
  } cases[] = {
      {"two markers", {K, M, K, K, M, K, K, K, K, K}, {{1, 3}, {4, 5}}},
      {"a marker in the last column adds no glyph", {K, M, K, K, K, M}, {{1, 4}}},
      {"no further marker: one glyph up to the last column but one", {K, M, K, K, K, K}, {{1, 4}}},
      {"markers side by side", {K, M, M, M, K}, {{1, 1}, {2, 1}, {3, 1}}},
      {"three columns", {K, M, K}, {{1, 1}}},
      {"two columns: no glyph", {K, M}, {}},
      {"one column: no glyph", {K}, {}},
  };
  for (const auto& c : cases) {
    CBitmapFont font;
    font.SetBitmap(MarkedBitmap(c.topRow));
    ASSERT_NE(font.GetBitmap(), nullptr) << c.name;
    EXPECT_EQ(GlyphsOf(font), c.glyphs) << c.name;
    // The marker row is not part of the glyphs, so they start at row 1 and 2 of the 3 rows remain.
    // This holds even where no glyph was found.
    EXPECT_EQ(font.GetFirstGlyphRow(), 1) << c.name;
    EXPECT_EQ(font.GetGlyphHeight(), 2) << c.name;
  }
}

TEST(BitmapFont, TopLeftPixelBecomesTheColourKeyUnlessTheBitmapHasOne) {
  CBitmapFont font;
  font.SetBitmap(MarkedBitmap({K, M, K, K, M, K}));
  EXPECT_TRUE(font.GetBitmap()->HasColorKey());
  EXPECT_EQ(font.GetBitmap()->GetColorKey(), K);
  EXPECT_EQ(font.GetBitmap()->GetFormat().bitsPerPixel, 24u) << "a top-down bitmap keeps its format";

  // The top-left pixel here is a glyph colour, not the key.
  CDIBitmap* keyed = MarkedBitmap({G, M, K, K, M, K}, 3, 24, false);
  // Both the key and its flag are set before the font gets the bitmap, because SetBitmap takes the
  // top-left pixel as key when it finds none.
  keyed->SetColorKey(K);
  keyed->SetColorKeyFlag(true);
  font.SetBitmap(keyed);
  EXPECT_EQ(font.GetBitmap()->GetColorKey(), K);
  EXPECT_FALSE(font.GetBitmap()->IsTopDown()) << "a keyed bitmap is not converted";
  // Column 0 differs from the key but starts no glyph. The second glyph is one column wide: it
  // starts at 4, and column 5 is the last.
  EXPECT_EQ(GlyphsOf(font), (std::vector<std::pair<INT, INT>>{{1, 3}, {4, 1}}));
}

TEST(BitmapFont, BottomUpBitmapWithoutKeyBecomesTrueColourTopDown) {
  CBitmapFont font;
  font.SetBitmap(MarkedBitmap({K, M, K, K, M, K}, 4, 24, false));
  CDIBitmap& bitmap = *font.GetBitmap();
  EXPECT_TRUE(bitmap.IsTopDown());
  EXPECT_EQ(bitmap.GetFormat().bitsPerPixel, 32u);
  EXPECT_EQ(bitmap.GetFormat().redMask, 0xFF0000u);
  EXPECT_EQ(bitmap.GetColorKey(), K);
  // The converted pixels have 32 bits, so the mask leaves the fourth byte out of the comparison.
  EXPECT_EQ(PixelAt(bitmap, 0, 0) & 0xFFFFFF, K) << "the picture stays upright";
  // The bottom right part still holds its column's value, which shows that the conversion kept
  // columns as well as rows in place.
  EXPECT_EQ(PixelAt(bitmap, 3, 3) & 0xFFFFFF, G - 3);
  EXPECT_EQ(GlyphsOf(font), (std::vector<std::pair<INT, INT>>{{1, 3}, {4, 1}}));
  EXPECT_EQ(font.GetGlyphHeight(), 3);
}

// At 4 bits the first byte, 0x35, holds two pixels. The key has to be index 3, its high nibble;
// taking the whole byte would give 0x35, which no pixel can equal.
TEST(BitmapFont, KeyOfASubBytePaletteBitmapIsItsFirstPixelNotItsFirstByte) {
  CColorPalette* palette = new CColorPalette;
  const DWORD entries[16] = {0, 0, 0, 0x00FF00FF, 0, 0x00000000};
  palette->SetEntries(16, entries);
  CPixelFormat format;
  format.SetIndexed(4, palette);
  // Gives up the reference that came with new, only after the format has been handed the palette.
  palette->Release();

  CDIBitmap* bitmap = new CDIBitmap;
  bitmap->Create(6, 2, CDIBitmap::kPadToFourBytes, format, true);
  // Top row: indices 3 5 3 3 5 3 (key, marker, ...), packed high nibble first.
  const BYTE top[] = {0x35, 0x33, 0x53};
  // Six pixels of 4 bits fill exactly three bytes, so the copy covers the visible part of the top
  // row and leaves any padding alone.
  std::copy(std::begin(top), std::end(top), RowAt(*bitmap, 0));
  CBitmapFont font;
  font.SetBitmap(bitmap);
  ASSERT_NE(font.GetBitmap(), nullptr);
  EXPECT_EQ(font.GetBitmap()->GetColorKey(), 3u);
  EXPECT_EQ(GlyphsOf(font), (std::vector<std::pair<INT, INT>>{{1, 3}, {4, 1}}));
}

TEST(BitmapFont, BitmapWithoutPixelsLeavesTheFontEmpty) {
  CBitmapFont font;
  // The font is filled first, so the checks show that a refused bitmap also clears the earlier
  // picture and its table.
  font.SetBitmap(MarkedBitmap({K, M, K}));
  font.SetBitmap(new CDIBitmap);
  EXPECT_EQ(font.GetBitmap(), nullptr);
  EXPECT_EQ(font.GetGlyphCount(), 0);
  EXPECT_EQ(font.GetGlyphs(), nullptr);
}

// A picture that tells when it is deleted.
class WatchedBitmap : public CDIBitmap {
 public:
  // Only a reference to the flag is kept, so the flag has to outlive the bitmap.
  explicit WatchedBitmap(bool& deleted) : m_Deleted(deleted) {}
  ~WatchedBitmap() override { m_Deleted = true; }

 private:
  bool& m_Deleted;
};

// The font takes the caller's one reference: a picture it cannot analyse is
// released, so the caller's pointer is gone unless it kept a reference.
TEST(BitmapFont, APictureThatCannotBeAnalysedIsReleasedAndNotShown) {
  bool deleted = false;
  CBitmapFont font;
  EXPECT_FALSE(font.SetBitmap(new WatchedBitmap(deleted))) << "a picture without pixels";
  EXPECT_TRUE(deleted) << "the one reference was released";
  EXPECT_EQ(font.GetBitmap(), nullptr);

  deleted = false;
  WatchedBitmap* kept = new WatchedBitmap(deleted);
  // Must come before SetBitmap: the refusal releases one reference, and without a second one the
  // later use of kept would touch a deleted object.
  kept->AddRef();  // the caller keeps a reference of its own
  EXPECT_FALSE(font.SetBitmap(kept));
  EXPECT_FALSE(deleted);
  EXPECT_EQ(font.GetBitmap(), nullptr);
  EXPECT_FALSE(kept->HasPixels()) << "still usable through the caller's own reference";
  kept->Release();
  EXPECT_TRUE(deleted);

  CDIBitmap* good = MarkedBitmap({K, M, K});
  EXPECT_TRUE(font.SetBitmap(good));
  // The font holds the very object it was given, not a copy, as this bitmap is already top-down.
  EXPECT_EQ(font.GetBitmap(), good);
}

TEST(BitmapFont, SetAdoptsATableThatFitsAndRefusesOneThatDoesNot) {
  auto table = [](std::vector<BitmapGlyph> glyphs) {
    // One entry more than needed is allocated; the real count is passed to Set separately, so the
    // spare entry is not looked at.
    std::unique_ptr<BitmapGlyph[]> entries(new BitmapGlyph[glyphs.size() + 1]);
    std::copy(glyphs.begin(), glyphs.end(), entries.get());
    return entries;
  };
  CBitmapFont font;
  font.Set(MarkedBitmap({K, M, K, K, K, K}, 5), 0, 5, 2, table({{0, 2}, {2, 4}}));
  // The second glyph ends at 2 + 4 = 6, exactly the bitmap's width, which is still allowed: the
  // right edge is exclusive.
  EXPECT_EQ(GlyphsOf(font), (std::vector<std::pair<INT, INT>>{{0, 2}, {2, 4}}));
  EXPECT_EQ(font.GetFirstGlyphRow(), 0);
  EXPECT_EQ(font.GetGlyphHeight(), 5);

  // Each case breaks one rule on a bitmap of 6 by 5. 2 + 5 = 7 passes the width, and rows 1 + 5 =
  // 6 pass the height. 3 + -1 = 2 lies inside, so the width's sign needs its own check. 0x7FFFFFFF
  // + 1 does not fit an INT, so a wrapped sum would look negative and pass a plain comparison with
  // the width.
  const struct {
    const char* name;
    INT firstRow, height;
    std::vector<BitmapGlyph> glyphs;
  } refused[] = {
      {"past the right edge", 0, 5, {{0, 2}, {2, 5}}},
      {"left of the bitmap", 0, 5, {{-1, 2}}},
      {"negative width", 0, 5, {{3, -1}}},
      {"x + width beyond 32 bits", 0, 5, {{0x7FFFFFFF, 1}}},
      {"rows below the bitmap", 1, 5, {{0, 1}}},
      {"negative first row", -1, 2, {{0, 1}}},
  };
  for (const auto& c : refused) {
    try {
      font.Set(MarkedBitmap({K, M, K, K, K, K}, 5), c.firstRow, c.height, static_cast<INT>(c.glyphs.size()),
               table(c.glyphs));
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << c.name << " was adopted";
    } catch (CError* error) {
      EXPECT_STREQ(error->GetText(), "Invalid bitmap data.") << c.name;
      // Errors are thrown as pointers; this one is disposed of only after its text has been
      // compared.
      DisposeError(error);
    }
    EXPECT_EQ(font.GetBitmap(), nullptr) << c.name;
    EXPECT_EQ(font.GetGlyphCount(), 0) << c.name;
  }
}

// The bytes the font stores.
std::string StoredBytes(CBitmapFont& font) {
  CMemoryStream stream;
  stream.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, 4096, false);
  CStorage out;
  out.Open(&stream, CStorage::kStore, 1, 4096);
  font.Serialize(out);
  // The storage is closed before the buffer is read so that all it was given has reached the
  // stream. The stream is closed after the copy, since the pointer refers to its memory.
  out.Close();
  // The length is passed explicitly because the stored form contains zero bytes.
  std::string bytes(reinterpret_cast<const char*>(stream.GetBuffer()),
                    static_cast<size_t>(stream.GetLength(true, nullptr)));
  stream.Close();
  return bytes;
}

// Stores the font into memory and loads it into `loaded`.
void StoreAndLoad(CBitmapFont& font, CBitmapFont& loaded) {
  const std::string bytes = StoredBytes(font);
  CMemoryStream stream;
  BYTE* block = new BYTE[bytes.size()];
  std::memcpy(block, bytes.data(), bytes.size());
  // Opened without write access: loading may only read and seek.
  stream.Open(block, static_cast<DWORD>(bytes.size()), kStreamRead | kStreamSeek, 0, false);
  CStorage in;
  in.Open(&stream, CStorage::kLoad, 1, 4096);
  loaded.Serialize(in);
  in.Close();
  stream.Close();
}

TEST(BitmapFont, StoredFontLoadsWithTheSameBitmapAndTable) {
  CBitmapFont font;
  // Bottom-up without a key, so what is stored is the converted 32-bit picture, and the loaded one
  // is compared with that rather than with the source.
  font.SetBitmap(MarkedBitmap({K, M, K, K, M, K, K}, 4, 24, false));
  CBitmapFont loaded;
  StoreAndLoad(font, loaded);
  ASSERT_NE(loaded.GetBitmap(), nullptr);
  const CDIBitmap& a = *font.GetBitmap();
  const CDIBitmap& b = *loaded.GetBitmap();
  EXPECT_EQ(b.GetWidth(), a.GetWidth());
  EXPECT_EQ(b.GetHeight(), a.GetHeight());
  EXPECT_TRUE(b.GetFormat().HasSameLayout(a.GetFormat()));
  EXPECT_EQ(b.IsTopDown(), a.IsTopDown());
  ASSERT_EQ(b.GetDataSize(), a.GetDataSize());
  EXPECT_EQ(std::vector<BYTE>(b.GetPixels(), b.GetPixels() + b.GetDataSize()),
            std::vector<BYTE>(a.GetPixels(), a.GetPixels() + a.GetDataSize()));
  EXPECT_EQ(GlyphsOf(loaded), GlyphsOf(font));
  EXPECT_EQ(loaded.GetGlyphHeight(), font.GetGlyphHeight());
  EXPECT_EQ(loaded.GetFirstGlyphRow(), 1);

  CBitmapFont empty, loadedEmpty;
  // Filled beforehand, so that loading an empty font is seen to replace what was there.
  loadedEmpty.SetBitmap(MarkedBitmap({K, M, K}));
  StoreAndLoad(empty, loadedEmpty);
  EXPECT_EQ(loadedEmpty.GetBitmap(), nullptr);
  EXPECT_EQ(loadedEmpty.GetGlyphCount(), 0);
}

// The stored bytes of a font, as python3's struct module lays them out
// from the same description (an independent statement of the layout).
std::string PythonBytes(const std::string& expression) {
  const std::string file = twltest::MakeTempDir("python") + "/font.py";
  // The expression must leave its bytes in `out`. They are printed as hex, which passes through
  // the text output unchanged.
  twltest::WriteFile(file, "import struct\n" + expression + "\nprint(out.hex())\n");
  std::string hex;
  FILE* pipe = popen(("/usr/bin/python3 " + file).c_str(), "r");
  EXPECT_NE(pipe, nullptr) << "python3 is missing: install the package python3 (scripts/deps.sh test)";
  char buffer[4096];
  size_t got = 0;
  while (pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) hex.append(buffer, got);
  // A pipe that could not be opened counts as status -1, so the test fails here instead of passing
  // null to pclose.
  EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << "python3 failed";
  std::string bytes;
  // Two digits make one byte, "2a00" giving 0x2A and 0; the newline added by print ends the loop.
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

TEST(BitmapFont, StoredFormMatchesTheLayoutBuiltByPython) {
  // A bottom-up 24-bit picture is analysed as 32 bits, top row first.
  CBitmapFont trueColor;
  ASSERT_TRUE(trueColor.SetBitmap(MarkedBitmap({K, M, K, K, M, K, K}, 4, 24, false)));
  // Everything is stored as little-endian 32-bit values: eleven for the bitmap, then the pixel
  // size of 7 * 4 * 4 = 112 bytes with the pixels, then the glyph count with an x and a width for
  // each glyph.
  EXPECT_EQ(StoredBytes(trueColor),
            PythonBytes("K, M, G, w, h = 0xFF00FF, 0, 0xFFFFFF, 7, 4\n"
                        "rows = [[K, M, K, K, M, K, K]] + [[G - x for x in range(w)] for y in range(1, h)]\n"
                        "pixels = b''.join(struct.pack('<I', v) for row in rows for v in row)\n"
                        "out = struct.pack('<11I', 1, w, h, 0, 1, 32, 0x40, 0xFF0000, 0xFF00, 0xFF, 0)\n"
                        "out += struct.pack('<I', len(pixels)) + pixels\n"
                        "glyphs = [(1, 3), (4, 2)]\n"
                        "out += struct.pack('<I', len(glyphs)) + b''.join(struct.pack('<ii', *g) for g in glyphs)"));

  // A palettized picture with its own key is kept as it is: its palette
  // block is stored, and its row padding.
  CDIBitmap* indexed = new CDIBitmap;
  CColorPalette* palette = new CColorPalette;
  const DWORD entries[3] = {0x00FF00FF, 0x00000000, 0x00FFFFFF};
  palette->SetEntries(3, entries);
  CPixelFormat format;
  format.SetIndexed(8, palette);
  palette->Release();
  indexed->Create(5, 2, CDIBitmap::kPadToFourBytes, format, true);
  // Five one-byte pixels are padded to 8 bytes per row, so two rows make 16. Index 0 is the key
  // and index 1 marks columns 1 and 3.
  const BYTE rows[16] = {0, 1, 0, 1, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0};
  std::memcpy(indexed->GetPixels(), rows, sizeof rows);
  indexed->SetColorKey(0);
  indexed->SetColorKeyFlag(true);
  CBitmapFont palettized;
  ASSERT_TRUE(palettized.SetBitmap(indexed));
  EXPECT_EQ(StoredBytes(palettized),
            PythonBytes("out = struct.pack('<11I', 1, 5, 2, 3, 1, 8, 0x60, 0, 0, 0, 0)\n"
                        "out += struct.pack('<4I', 3, 0xFF00FF, 0, 0xFFFFFF)\n"
                        "pixels = bytes([0, 1, 0, 1, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0])\n"
                        "out += struct.pack('<I', len(pixels)) + pixels\n"
                        "glyphs = [(1, 2), (3, 1)]\n"
                        "out += struct.pack('<I', len(glyphs)) + b''.join(struct.pack('<ii', *g) for g in glyphs)"));

  CBitmapFont empty;
  // Thirteen values: the eleven of the bitmap, the data size and the glyph count, with no palette
  // block in between.
  EXPECT_EQ(StoredBytes(empty), PythonBytes("out = struct.pack('<13I', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0)"))
      << "an empty bitmap body, data size 0, no glyphs";
}

// Loads a font file of data/ into the font; the error it throws, if any.
CError* LoadFixture(const char* name, CBitmapFont& font) {
  const std::string path = twltest::SourceDir() + "/tests/foundation/fonts/data/" + name;
  CDiskFileStream stream;
  stream.Open(path.c_str(), kStreamRead | kStreamShareRead, false);
  CStorage storage;
  storage.Open(&stream, CStorage::kLoad, 1, 4096);
  // Only errors of the load itself are returned; one thrown while opening the file or the storage
  // escapes to the test. The caller has to dispose of the returned error.
  try {
    font.Serialize(storage);
  } catch (CError* error) {
    return error;
  }
  return nullptr;
}

TEST(BitmapFont, StoredGlyphsOutsideTheirBitmapAreRefused) {
  CBitmapFont font;
  ASSERT_EQ(LoadFixture("two-glyphs.font", font), nullptr) << "the well-formed sample loads";
  EXPECT_EQ(GlyphsOf(font), (std::vector<std::pair<INT, INT>>{{1, 2}, {3, 1}}));

  for (const char* name : {"glyph-past-right-edge.font", "glyph-negative-x.font", "glyph-negative-width.font",
                           "glyph-width-wraps.font", "negative-glyph-count.font", "glyphs-without-bitmap.font"}) {
    // Each round starts with a filled font, or the emptiness checked below could be left over from
    // the round before.
    font.SetBitmap(MarkedBitmap({K, M, K}));
    CError* error = LoadFixture(name, font);
    ASSERT_NE(error, nullptr) << name << " was loaded";
    EXPECT_STREQ(error->GetText(), "Invalid bitmap data.") << name;
    DisposeError(error);
    EXPECT_EQ(font.GetBitmap(), nullptr) << name << ": a failed load leaves the font empty";
    EXPECT_EQ(font.GetGlyphCount(), 0) << name;
  }
}

TEST(BitmapFont, HugeStoredCountIsNotBelievedBeforeItsEntriesArrive) {
  CBitmapFont font;
  CError* error = nullptr;
  size_t largest = 0;
  {
    // The watch lives only around the load, and its result is taken before the scope ends, so
    // other allocations of the test do not count.
    LargestAllocation watch;
    error = LoadFixture("huge-glyph-count.font", font);
    largest = watch.Bytes();
  }
  // Fatal on purpose: the cast below is valid only for a CStorageError.
  ASSERT_TRUE(IsKindOf<CStorageError>(error));
  EXPECT_EQ(static_cast<CStorageError*>(error)->GetCode(), CStorageError::kEndOfStream);
  DisposeError(error);
  // The load has to run out of input before it reserves memory for the claimed count; 1 MiB is the
  // limit set for any single allocation.
  EXPECT_LT(largest, 1u << 20) << "allocated for the stored count";
  EXPECT_EQ(font.GetBitmap(), nullptr);
}

TEST(BitmapFont, RegisteredAsCreatable) {
  const CClassRecord* record = GetClassManager().FindClass("CBitmapFont");
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->create, nullptr);
  // The record's create function returns the base type, and the caller owns the object.
  std::unique_ptr<CTypedObject> made(record->create());
  EXPECT_EQ(static_cast<CBitmapFont*>(made.get())->GetBitmap(), nullptr);
}

}  // namespace
