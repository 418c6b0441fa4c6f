#include "FontTables.h"

#include <cstring>
#include <initializer_list>

namespace twl::gdi {
namespace {

// Font files are big-endian.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

struct Table {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  explicit operator bool() const { return bytes != nullptr; }
};

// The table directory: a tag, a checksum, an offset and a length for each
// table, after a 12-byte header.
class Directory {
 public:
  bool Read(const uint8_t* bytes, size_t size) {
    if (size < 12) return false;
    const uint32_t version = U32(bytes);
    // TrueType outlines only; 'OTTO' (CFF) and 'ttcf' (a collection) are
    // FreeType's to read.
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */) return false;
    count_ = U16(bytes + 4);
    if (count_ == 0 || 12 + static_cast<size_t>(count_) * 16 > size) return false;
    bytes_ = bytes;
    size_ = size;
    return true;
  }
  // Null when the table is missing or lies outside the file.
  Table Find(const char* tag) const {
    for (size_t i = 0; i < count_; ++i) {
      const uint8_t* record = bytes_ + 12 + i * 16;
      if (std::memcmp(record, tag, 4) != 0) continue;
      const uint32_t offset = U32(record + 8);
      const uint32_t length = U32(record + 12);
      if (offset > size_ || length > size_ - offset) return {};
      return {bytes_ + offset, length};
    }
    return {};
  }
  bool HasAny(std::initializer_list<const char*> tags) const {
    for (const char* tag : tags)
      if (Find(tag)) return true;
    return false;
  }

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t count_ = 0;
};

// FreeType takes these character maps for Unicode ones.
bool IsUnicodeMap(uint16_t platform, uint16_t encoding) {
  return platform == 0 || platform == 2 || (platform == 3 && (encoding == 1 || encoding == 10));
}

bool IsUcs4Map(uint16_t platform, uint16_t encoding) {
  return (platform == 3 && encoding == 10) || (platform == 0 && encoding == 4);
}

// A format 4 subtable: segments of 16-bit characters, sorted, apart, the
// last one ending at 0xFFFF, each glyph array inside the subtable.
bool Format4Fits(const uint8_t* map, size_t available) {
  if (available < 14) return false;
  const size_t length = U16(map + 2);
  if (length < 14 || length > available) return false;
  const size_t segments = U16(map + 6) / 2;
  if (segments == 0 || 16 + segments * 8 > length) return false;
  const uint8_t* ends = map + 14;
  const uint8_t* starts = ends + segments * 2 + 2;
  const uint8_t* offsets = starts + segments * 4;
  uint32_t previousEnd = 0;
  for (size_t i = 0; i < segments; ++i) {
    const uint32_t end = U16(ends + i * 2);
    const uint32_t start = U16(starts + i * 2);
    const uint32_t offset = U16(offsets + i * 2);
    if (start > end || (i > 0 && start <= previousEnd)) return false;
    if (offset == 0xFFFF) return false;
    if (offset != 0) {
      const size_t arrayStart = static_cast<size_t>(offsets + i * 2 - map) + offset;
      if (arrayStart + (static_cast<size_t>(end - start) + 1) * 2 > length) return false;
    }
    previousEnd = end;
  }
  return previousEnd == 0xFFFF;
}

// A format 12 subtable: groups of characters, sorted and apart, each
// mapped to consecutive glyphs.
bool Format12Fits(const uint8_t* map, size_t available) {
  if (available < 16) return false;
  const size_t length = U32(map + 4);
  if (length < 16 || length > available) return false;
  const size_t groups = U32(map + 12);
  if (groups > (length - 16) / 12) return false;
  uint32_t previousEnd = 0;
  for (size_t i = 0; i < groups; ++i) {
    const uint8_t* group = map + 16 + i * 12;
    const uint32_t start = U32(group);
    const uint32_t end = U32(group + 4);
    if (start > end || (i > 0 && start <= previousEnd)) return false;
    previousEnd = end;
  }
  return true;
}

struct ChosenMap {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  uint16_t format = 0;
};

// FreeType's choice: the last UCS-4 map, else the last Unicode one. Every
// Unicode map must be one this reader can take, so that the choice cannot
// differ from FreeType's when it sets aside a map it finds broken.
std::optional<ChosenMap> ChooseCharacterMap(const Table& cmap) {
  if (cmap.size < 4 || U16(cmap.bytes) != 0) return std::nullopt;
  const size_t count = U16(cmap.bytes + 2);
  if (4 + count * 8 > cmap.size) return std::nullopt;
  std::optional<ChosenMap> lastUnicode;
  std::optional<ChosenMap> lastUcs4;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* record = cmap.bytes + 4 + i * 8;
    const uint16_t platform = U16(record);
    const uint16_t encoding = U16(record + 2);
    if (!IsUnicodeMap(platform, encoding)) continue;
    const uint32_t offset = U32(record + 4);
    if (offset > cmap.size - 2) return std::nullopt;
    const uint8_t* map = cmap.bytes + offset;
    const size_t available = cmap.size - offset;
    const uint16_t format = U16(map);
    if (format == 4 ? !Format4Fits(map, available) : format == 12 ? !Format12Fits(map, available) : true)
      return std::nullopt;
    const ChosenMap chosen{map, available, format};
    lastUnicode = chosen;
    if (IsUcs4Map(platform, encoding)) lastUcs4 = chosen;
  }
  return lastUcs4 ? lastUcs4 : lastUnicode;
}

}  // namespace

std::optional<FontTables> FontTables::Read(const uint8_t* bytes, size_t size) {
  Directory directory;
  if (!bytes || !directory.Read(bytes, size)) return std::nullopt;
  // Variations, bitmap strikes and colour pictures change what FreeType
  // measures or how it sizes; such fonts are left to it.
  if (directory.HasAny({"fvar", "EBLC", "CBLC", "sbix", "bloc"})) return std::nullopt;
  const Table head = directory.Find("head");
  const Table hhea = directory.Find("hhea");
  const Table maxp = directory.Find("maxp");
  const Table hmtx = directory.Find("hmtx");
  const Table post = directory.Find("post");
  const Table cmap = directory.Find("cmap");
  const Table os2 = directory.Find("OS/2");
  if (!head || !hhea || !maxp || !hmtx || !post || !cmap || !directory.HasAny({"glyf"}) || !directory.HasAny({"loca"}))
    return std::nullopt;
  if (head.size < 54 || U32(head.bytes + 12) != 0x5F0F3CF5 || hhea.size < 36 || maxp.size < 6 || post.size < 32)
    return std::nullopt;

  FontTables tables;
  FaceFigures& f = tables.figures_;
  f.unitsPerEm = U16(head.bytes + 18);
  if (f.unitsPerEm < 16 || f.unitsPerEm > 16384) return std::nullopt;
  f.ascender = S16(hhea.bytes + 4);
  f.descender = S16(hhea.bytes + 6);
  // Without either FreeType takes them from the OS/2 table.
  if (f.ascender == 0 && f.descender == 0) return std::nullopt;
  f.maxAdvanceWidth = U16(hhea.bytes + 10);
  f.fixedWidth = U32(post.bytes + 12) != 0;
  if (os2) {
    const uint16_t version = U16(os2.bytes);
    // The fields each version adds must be there, or FreeType sets the
    // table aside; 0xFFFF is its own mark of a missing table.
    const size_t needed = version == 0 ? 78 : version == 1 ? 86 : version < 5 ? 96 : 100;
    if (version == 0xFFFF || os2.size < needed) return std::nullopt;
    // USE_TYPO_METRICS: FreeType then takes the typographic figures.
    if (U16(os2.bytes + 62) & 0x80) return std::nullopt;
    f.hasOs2 = true;
    f.averageWidth = S16(os2.bytes + 2);
    f.winAscent = U16(os2.bytes + 74);
    f.winDescent = U16(os2.bytes + 76);
  }

  tables.glyphCount_ = U16(maxp.bytes + 4);
  tables.longMetrics_ = U16(hhea.bytes + 34);
  if (tables.glyphCount_ == 0 || tables.longMetrics_ == 0 || tables.longMetrics_ > tables.glyphCount_ ||
      hmtx.size < static_cast<size_t>(tables.longMetrics_) * 4)
    return std::nullopt;
  tables.advances_ = hmtx.bytes;
  tables.advancesSize_ = hmtx.size;

  const std::optional<ChosenMap> map = ChooseCharacterMap(cmap);
  if (!map) return std::nullopt;
  tables.charMap_ = map->bytes;
  tables.charMapSize_ = map->size;
  tables.charMapFormat_ = map->format;
  return tables;
}

uint32_t FontTables::Format4Index(char32_t character) const {
  if (character > 0xFFFF) return 0;
  const size_t segments = U16(charMap_ + 6) / 2;
  const uint8_t* ends = charMap_ + 14;
  const uint8_t* starts = ends + segments * 2 + 2;
  const uint8_t* deltas = starts + segments * 2;
  const uint8_t* offsets = deltas + segments * 2;
  size_t low = 0;
  size_t high = segments;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const uint32_t start = U16(starts + middle * 2);
    const uint32_t end = U16(ends + middle * 2);
    if (character < start) {
      high = middle;
    } else if (character > end) {
      low = middle + 1;
    } else {
      const int delta = S16(deltas + middle * 2);
      const uint32_t offset = U16(offsets + middle * 2);
      if (offset == 0) return static_cast<uint32_t>(static_cast<int>(character) + delta) & 0xFFFF;
      const uint32_t glyph = U16(offsets + middle * 2 + offset + (character - start) * 2);
      return glyph == 0 ? 0 : static_cast<uint32_t>(static_cast<int>(glyph) + delta) & 0xFFFF;
    }
  }
  return 0;
}

uint32_t FontTables::Format12Index(char32_t character) const {
  size_t low = 0;
  size_t high = U32(charMap_ + 12);
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const uint8_t* group = charMap_ + 16 + middle * 12;
    const uint32_t start = U32(group);
    const uint32_t end = U32(group + 4);
    if (character < start) {
      high = middle;
    } else if (character > end) {
      low = middle + 1;
    } else {
      const uint32_t first = U32(group + 8);
      const uint32_t step = static_cast<uint32_t>(character) - start;
      return first > 0xFFFFFFFFu - step ? 0 : first + step;
    }
  }
  return 0;
}

uint32_t FontTables::GlyphIndex(char32_t character) const {
  const uint32_t glyph = charMapFormat_ == 4 ? Format4Index(character) : Format12Index(character);
  return glyph < glyphCount_ ? glyph : 0;
}

// Glyphs beyond the long metrics share the last one's advance.
int FontTables::AdvanceUnits(uint32_t glyph) const {
  const size_t at = static_cast<size_t>(glyph < longMetrics_ ? glyph : longMetrics_ - 1) * 4;
  return at + 2 <= advancesSize_ ? U16(advances_ + at) : 0;
}

int64_t FixedDivide(int64_t a, int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const uint64_t ua = static_cast<uint64_t>(a < 0 ? -a : a);
  const uint64_t ub = static_cast<uint64_t>(b < 0 ? -b : b);
  const int64_t q = ub > 0 ? static_cast<int64_t>(((ua << 16) + (ub >> 1)) / ub) : 0x7FFFFFFF;
  return negative ? -q : q;
}

int64_t MultiplyDivide(int64_t a, int64_t b, int64_t c) {
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  const uint64_t ua = static_cast<uint64_t>(a < 0 ? -a : a);
  const uint64_t ub = static_cast<uint64_t>(b < 0 ? -b : b);
  const uint64_t uc = static_cast<uint64_t>(c < 0 ? -c : c);
  const int64_t d = uc > 0 ? static_cast<int64_t>((ua * ub + (uc >> 1)) / uc) : 0x7FFFFFFF;
  return negative ? -d : d;
}

int64_t HorizontalScale(int64_t charWidth, int64_t charHeight, int unitsPerEm) {
  // FT_Set_Char_Size: a missing width is the height, and neither is below
  // one point.
  int64_t width = charWidth != 0 ? charWidth : charHeight;
  if (width < 64) width = 64;
  return FixedDivide(width, unitsPerEm);
}

int ScaledAdvance(int advanceUnits, int64_t horizontalScale) {
  const int64_t fixed = MultiplyDivide(advanceUnits, horizontalScale, 64);
  return static_cast<int>((fixed + 0x8000) >> 16);
}

}  // namespace twl::gdi
