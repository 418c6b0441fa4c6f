// The font tables reader against FreeType itself, and what it declines.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/gdi/FontTables.h"
#include "platform/gdi/FreeTypeLibrary.h"
#include "support/FreshProcess.h"

namespace {

using twl::gdi::FaceFigures;
using twl::gdi::FontTables;
using twl::gdi::FreeTypeLibrary;

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                      "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Characters of the scripts a skin or a file name may hold, some the fonts
// lack, and code points beyond any font.
std::vector<char32_t> SampleCharacters() {
  std::vector<char32_t> characters;
  for (char32_t c = 0; c < 0x600; ++c) characters.push_back(c);
  for (char32_t c = 0x2000; c < 0x2200; ++c) characters.push_back(c);
  for (char32_t c : std::initializer_list<char32_t>{0x3042, 0x4E2D, 0xE000, 0xF8FF, 0xFB01, 0xFFFD, 0xFFFE, 0xFFFF,
                                                    0x10000, 0x1D400, 0x1F600, 0x10FFFF, 0x110000, 0xFFFFFFFF})
    characters.push_back(c);
  return characters;
}

// FreeType is loaded as the platform layer loads it (a copy of that code is
// built in), so that only this suite's process maps it.
TEST(FontTables, AnswerAsFreeTypeDoesForEveryDejaVuFace) {
  const FreeTypeLibrary* ft = FreeTypeLibrary::Get();
  ASSERT_NE(ft, nullptr);
  // Made once and kept for the process, as the layer keeps its own: a
  // case run again finds it.
  static FT_Library library = nullptr;
  if (!library) {
    ASSERT_EQ(ft->initFreeType(&library), 0);
  }
  // Sizes as fonts ask for them (26.6 points at 72 dpi): whole and
  // fractional pixels, a width of its own, none, and the smallest and
  // largest a font may have.
  const struct {
    long width;
    long height;
  } sizes[] = {{11 * 64, 11 * 64}, {14 * 64, 14 * 64}, {933, 933},     {8 * 64, 13 * 64}, {0, 20 * 64},
               {10, 10},           {1, 12 * 64},       {64000, 64000}, {3 * 64, 3 * 64}};
  const std::vector<char32_t> characters = SampleCharacters();
  for (const char* name : kFontFiles) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadWhole(std::string(kFontFolder) + name);
    ASSERT_FALSE(bytes.empty());
    const std::optional<FontTables> tables = FontTables::Read(bytes.data(), bytes.size());
    ASSERT_TRUE(tables);
    FT_Face face = nullptr;
    ASSERT_EQ(ft->newMemoryFace(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face), 0);

    const FaceFigures expected = twl::gdi::FiguresOf(face);
    const FaceFigures& read = tables->Figures();
    EXPECT_EQ(read.unitsPerEm, expected.unitsPerEm);
    EXPECT_EQ(read.ascender, expected.ascender);
    EXPECT_EQ(read.descender, expected.descender);
    EXPECT_EQ(read.maxAdvanceWidth, expected.maxAdvanceWidth);
    EXPECT_EQ(read.fixedWidth, expected.fixedWidth);
    EXPECT_EQ(read.hasOs2, expected.hasOs2);
    EXPECT_EQ(read.winAscent, expected.winAscent);
    EXPECT_EQ(read.winDescent, expected.winDescent);
    EXPECT_EQ(read.averageWidth, expected.averageWidth);

    int mismatches = 0;
    for (const auto& size : sizes) {
      SCOPED_TRACE(size.width);
      ASSERT_EQ(ft->setCharSize(face, size.width, size.height, 72, 72), 0);
      const int64_t scale = twl::gdi::HorizontalScale(size.width, size.height, read.unitsPerEm);
      EXPECT_EQ(scale, face->size->metrics.x_scale);
      for (char32_t c : characters) {
        const FT_UInt glyph = ft->getCharIndex(face, c);
        FT_Fixed advance = 0;
        ASSERT_EQ(ft->getAdvance(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance), 0);
        const int pixels = static_cast<int>((advance + 0x8000) >> 16);
        if (tables->GlyphIndex(c) != glyph || twl::gdi::ScaledAdvance(tables->AdvanceUnits(glyph), scale) != pixels) {
          if (++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << std::dec << ": glyph "
                          << tables->GlyphIndex(c) << " against " << glyph << ", advance "
                          << twl::gdi::ScaledAdvance(tables->AdvanceUnits(glyph), scale) << " against " << pixels;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    ft->doneFace(face);
  }
}

// Big-endian writes into a copy of a font file, and where its tables are.
class FontBytes {
 public:
  explicit FontBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  size_t Record(const char* tag) const {
    const size_t count = static_cast<size_t>(bytes_[4] << 8 | bytes_[5]);
    for (size_t i = 0; i < count; ++i)
      if (std::memcmp(&bytes_[12 + i * 16], tag, 4) == 0) return 12 + i * 16;
    ADD_FAILURE() << "no table " << tag;
    return 0;
  }
  size_t Table(const char* tag) const { return Get32(Record(tag) + 8); }
  uint32_t Get32(size_t at) const {
    return static_cast<uint32_t>(bytes_[at]) << 24 | bytes_[at + 1] << 16 | bytes_[at + 2] << 8 | bytes_[at + 3];
  }
  void Put16(size_t at, uint16_t value) {
    bytes_[at] = static_cast<uint8_t>(value >> 8);
    bytes_[at + 1] = static_cast<uint8_t>(value);
  }
  void Put32(size_t at, uint32_t value) {
    Put16(at, static_cast<uint16_t>(value >> 16));
    Put16(at + 2, static_cast<uint16_t>(value));
  }
  // The first format 4 map's offset.
  size_t Format4Map() const {
    const size_t cmap = Table("cmap");
    const size_t count = static_cast<size_t>(bytes_[cmap + 2] << 8 | bytes_[cmap + 3]);
    for (size_t i = 0; i < count; ++i) {
      const size_t map = cmap + Get32(cmap + 4 + i * 8 + 4);
      if ((bytes_[map] << 8 | bytes_[map + 1]) == 4) return map;
    }
    ADD_FAILURE() << "no format 4 map";
    return 0;
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

TEST(FontTables, DeclineFilesTheyCannotSettleAsFreeTypeWould) {
  const std::vector<uint8_t> original = ReadWhole(std::string(kFontFolder) + "DejaVuSans.ttf");
  ASSERT_FALSE(original.empty());
  const struct {
    const char* what;
    void (*change)(FontBytes&);
  } cases[] = {
      {"CFF outlines", [](FontBytes& f) { f.Put32(0, 0x4F54544F); }},
      {"a collection", [](FontBytes& f) { f.Put32(0, 0x74746366); }},
      {"no tables", [](FontBytes& f) { f.Put16(4, 0); }},
      {"more tables than the file holds", [](FontBytes& f) { f.Put16(4, 0xFFFF); }},
      {"a table beyond the file's end", [](FontBytes& f) { f.Put32(f.Record("hmtx") + 8, 0xFFFFFFF0); }},
      {"a table longer than the file", [](FontBytes& f) { f.Put32(f.Record("cmap") + 12, 0x7FFFFFFF); }},
      {"variations", [](FontBytes& f) { std::memcpy(&f.Bytes()[f.Record("FFTM")], "fvar", 4); }},
      {"bitmap strikes", [](FontBytes& f) { std::memcpy(&f.Bytes()[f.Record("FFTM")], "EBLC", 4); }},
      {"no character map", [](FontBytes& f) { std::memcpy(&f.Bytes()[f.Record("cmap")], "cmaq", 4); }},
      {"a bad header magic", [](FontBytes& f) { f.Put32(f.Table("head") + 12, 0); }},
      {"units per em of zero", [](FontBytes& f) { f.Put16(f.Table("head") + 18, 0); }},
      {"no ascender or descender",
       [](FontBytes& f) {
         f.Put16(f.Table("hhea") + 4, 0);
         f.Put16(f.Table("hhea") + 6, 0);
       }},
      {"typographic metrics asked for", [](FontBytes& f) { f.Put16(f.Table("OS/2") + 62, 0x80); }},
      {"an OS/2 table shorter than its version", [](FontBytes& f) { f.Put16(f.Table("OS/2"), 5); }},
      {"no long metrics", [](FontBytes& f) { f.Put16(f.Table("hhea") + 34, 0); }},
      {"more long metrics than glyphs", [](FontBytes& f) { f.Put16(f.Table("maxp") + 4, 1); }},
      {"a character map of another version", [](FontBytes& f) { f.Put16(f.Table("cmap"), 1); }},
      {"a Unicode map of format 6", [](FontBytes& f) { f.Put16(f.Format4Map(), 6); }},
      {"segments out of order",
       [](FontBytes& f) {
         const size_t map = f.Format4Map();
         f.Put16(map + 14, 0xFFFE);  // the first segment's end above the next's start
       }},
      {"a glyph array beyond the map",
       [](FontBytes& f) {
         const size_t map = f.Format4Map();
         const size_t segments = (f.Bytes()[map + 6] << 8 | f.Bytes()[map + 7]) / 2;
         f.Put16(map + 16 + segments * 6, 0xFFF0);  // the first idRangeOffset
       }},
      {"a last segment short of 0xFFFF",
       [](FontBytes& f) {
         const size_t map = f.Format4Map();
         const size_t segments = (f.Bytes()[map + 6] << 8 | f.Bytes()[map + 7]) / 2;
         f.Put16(map + 14 + (segments - 1) * 2, 0xFFFE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FontBytes font(original);
    c.change(font);
    EXPECT_FALSE(FontTables::Read(font.Bytes().data(), font.Bytes().size()));
  }
  EXPECT_FALSE(FontTables::Read(nullptr, 0));
  EXPECT_FALSE(FontTables::Read(original.data(), 11));
}

// Cut short anywhere, or with bytes changed anywhere, the file is declined
// or answers within its bounds (the sanitizers watch the reads).
TEST(FontTables, DamagedFilesAreReadWithinTheirBounds) {
  const std::vector<uint8_t> original = ReadWhole(std::string(kFontFolder) + "DejaVuSansMono.ttf");
  ASSERT_FALSE(original.empty());
  const std::vector<char32_t> characters = {0, 'A', 0xE9, 0x3A9, 0x2014, 0xFFFD, 0xFFFF, 0x1F600, 0x10FFFF};
  auto query = [&](const std::vector<uint8_t>& bytes) {
    // A copy of exactly its size, so that a read past the end is caught.
    const std::vector<uint8_t> exact(bytes);
    if (const std::optional<FontTables> tables = FontTables::Read(exact.data(), exact.size())) {
      for (char32_t c : characters) (void)tables->AdvanceUnits(tables->GlyphIndex(c));
      for (uint32_t glyph : {0u, 1u, 65535u, 0xFFFFFFFFu}) (void)tables->AdvanceUnits(glyph);
    }
  };
  for (size_t length = 0; length < original.size(); length += 4099)
    query(std::vector<uint8_t>(original.begin(), original.begin() + static_cast<ptrdiff_t>(length)));
  uint32_t state = 12345;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> damaged = original;
    for (int change = 0; change < 8; ++change) {
      state = state * 1103515245 + 12345;
      // Most changes land in the directory and the small tables in front.
      const size_t span = (state >> 8) % 4 == 0 ? damaged.size() : std::min<size_t>(damaged.size(), 4096);
      state = state * 1103515245 + 12345;
      damaged[(state >> 4) % span] = static_cast<uint8_t>(state >> 24);
    }
    query(damaged);
  }
}

bool FreeTypeMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libfreetype") != std::string::npos) return true;
  return false;
}

// Measuring takes the advances from the tables; FreeType comes in with the
// first text drawn, and measures the same. Any case before may have drawn
// text: this one runs in a process of its own.
class FontLoading : public MemoryDcTest {};

TEST_F(FontLoading, TextIsMeasuredWithoutFreeTypeUntilItIsDrawn) {
  if (!twltest::InFreshProcess()) return twltest::ExpectPassInFreshProcess();
  ASSERT_FALSE(FreeTypeMapped()) << "no text drawn yet";
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Tahoma");
  ASSERT_NE(font, nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const char* text = "W\xC3\xA9 measure";
  const int length = static_cast<int>(std::strlen(text));
  SIZE before{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, text, length, &before));
  TEXTMETRICA metrics{};
  ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
  EXPECT_GT(before.cx, 0);
  EXPECT_EQ(before.cy, metrics.tmHeight);
  EXPECT_FALSE(FreeTypeMapped());

  ASSERT_TRUE(TextOutA(dc, 2, 2, text, length));
  EXPECT_TRUE(FreeTypeMapped());
  EXPECT_GT(Count(RGB(0, 0, 0)), 0);
  SIZE after{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, text, length, &after));
  EXPECT_EQ(after.cx, before.cx);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace
