/*
 * Turns a LOGFONTA into cell metrics, text widths and drawn pixels. Font::Create picks a file by
 * name and weight, maps it, takes its figures from the font's own tables or else from a FreeType
 * face, and fixes the size and metrics. PrefixWidths and Measure add up advances straight from the
 * tables when there are any; otherwise they go through GlyphFor, as Draw does, which fills a
 * per-font glyph cache and opens the face when first needed. One lock guards the FreeType library,
 * the file mappings, the faces and the glyph caches.
 */
#include "Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gdi/FreeTypeLibrary.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Utf8Decode.h"
#include "twlwin/errors.h"

namespace twl::gdi {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Character height used when a font asks for height 0: 8 points at 96 dpi.
constexpr int kDefaultCharHeight = 11;
// Sizes beyond this are refused: nobody draws 2000-pixel text, and a
// hostile LOGFONT must not make FreeType allocate huge glyphs.
constexpr int kMaxPixelHeight = 1000;

// The mutex is allocated and not freed, so a Font destroyed while statics are being torn down can
// still lock it.
std::mutex& FreeTypeLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

FT_Library Library() {  // under the FreeType lock
  // The initialiser runs once, so a failed start is remembered as null: later calls neither retry
  // nor print the message again.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    const FreeTypeLibrary* freeType = FreeTypeLibrary::Get();
    if (!freeType || freeType->initFreeType(&made) != 0) {
      std::fprintf(stderr, "twlwin: FreeType cannot start\n");
      made = nullptr;
    }
    return made;
  }();
  return library;
}

}  // namespace

// A font file's bytes, mapped.
struct FontFile {
  const FT_Byte* bytes = nullptr;
  FT_Long size = 0;
};

namespace {

// Font files are mapped once and kept for the life of the process; faces
// are made from the mapping. Mapped rather than read: a face reads its
// tables and the outlines of the characters drawn, a small part of the
// file, and only the pages read take memory. The files are the system's
// fonts, which packages replace by renaming, never in place.
const FontFile* MappedFile(const std::string& path) {  // under the FreeType lock
  // A font keeps a pointer to its entry. Growing an unordered_map does not move its elements, so
  // the pointer stays good as long as entries are not erased. Failures are not entered, so the
  // next Create tries the file again.
  static auto* files = new std::unordered_map<std::string, FontFile>;
  auto found = files->find(path);
  if (found != files->end()) return &found->second;
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  void* mapped = MAP_FAILED;
  // A directory can also be opened for reading, and mmap refuses a length of zero, so both are
  // ruled out here. The upper bound keeps the cast to FT_Long below from losing bits.
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      status.st_size <= std::numeric_limits<FT_Long>::max())
    mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
  // A mapping outlives its descriptor, so the descriptor can be closed whether or not mmap
  // succeeded.
  close(descriptor);
  if (mapped == MAP_FAILED) return nullptr;
  FontFile file{static_cast<const FT_Byte*>(mapped), static_cast<FT_Long>(status.st_size)};
  return &files->emplace(path, file).first->second;
}

// Under the FreeType lock; null when FreeType cannot start or read the file.
FT_Face OpenFace(const FontFile& file) {
  // Library() has to come first: FreeType() is used only once the library is known to have
  // started. The face reads from the given bytes without copying them, so they must outlive it.
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (!library || FreeType().newMemoryFace(library, file.bytes, file.size, 0, &face) != 0) return nullptr;
  return face;
}

void SayUnreadable(const char* path) {
  std::fprintf(stderr, "twlwin: cannot read the font file %s (package fonts-dejavu-core)\n", path);
}

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

enum class Family { Sans, Mono, Serif };

// The order of the tests matters, as names can match several lists: "DejaVu Sans Mono" must reach
// Mono before "sans" is tried, and "MS Sans Serif" must reach Sans before "serif" is. A name that
// matches nothing gives Sans whatever the pitch says; pitch and family count only when the name is
// empty.
Family FamilyFor(const LOGFONTA& log) {
  // A name that fills the whole array has no terminator, so the search for its end is bounded.
  std::string face = LowerAscii(std::string_view(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE)));
  if (ContainsAny(face, {"courier", "mono", "console", "fixedsys", "terminal", "typewriter"})) return Family::Mono;
  if (ContainsAny(face, {"sans", "arial", "tahoma", "verdana", "helvetica", "segoe", "shell dlg"})) return Family::Sans;
  if (ContainsAny(face, {"serif", "times", "roman", "georgia", "garamond", "book"})) return Family::Serif;
  if (!face.empty()) return Family::Sans;
  // The low two bits hold the pitch and the high four the family, so each is masked out before
  // comparing.
  int pitch = log.lfPitchAndFamily & 0x03;
  int family = log.lfPitchAndFamily & 0xF0;
  if (pitch == FIXED_PITCH || family == FF_MODERN) return Family::Mono;
  if (family == FF_ROMAN) return Family::Serif;
  return Family::Sans;
}

const char* FileFor(Family family, bool bold) {
  switch (family) {
    case Family::Mono: return bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf";
    case Family::Serif: return bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf";
    default: return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  }
}

const char* PathFor(Family family, bool bold) {
  static auto* paths = new std::unordered_map<std::string, std::string>;
  std::string file = FileFor(family, bold);
  auto found = paths->find(file);
  if (found == paths->end()) found = paths->emplace(file, std::string(kFontFolder) + file).first;
  return found->second.c_str();
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// A face's handle is given back by its font, under the FreeType lock.
struct Font::Face {
  FT_Face face = nullptr;
};

char32_t DecodeUtf8(std::string_view text, size_t at, size_t* next) {
  // The byte's own value is the starting answer, and the step is at least one byte, so loops over
  // malformed text still move forward. `at` must be below the text's size, as the byte is read
  // unchecked.
  char32_t cp = static_cast<unsigned char>(text[at]);
  *next = at + std::max<size_t>(1, twl::DecodeUtf8(text.substr(at), cp));
  return cp;
}

std::shared_ptr<Font> Font::Create(const LOGFONTA& logFont) {
  std::shared_ptr<Font> font(new Font);
  font->log_ = logFont;
  // A name without a terminator loses its last character here, so log_ holds a proper C string
  // from now on.
  font->log_.lfFaceName[LF_FACESIZE - 1] = '\0';
  // Only two weights exist: 600 and up takes the bold file and reports FW_BOLD, anything lighter
  // reports FW_NORMAL.
  bool bold = logFont.lfWeight >= FW_SEMIBOLD;
  font->path_ = PathFor(FamilyFor(font->log_), bold);
  font->italic_ = logFont.lfItalic != 0;
  font->monochrome_ = logFont.lfQuality == NONANTIALIASED_QUALITY;

  // Declared after `font`, so the lock is released first on each way out. ~Font takes the same
  // mutex when there is a face, and would deadlock if it ran with the lock held.
  std::lock_guard lock(FreeTypeLock());
  font->file_ = MappedFile(font->path_);
  FaceFigures figures;
  if (font->file_) font->tables_ = FontTables::Read(font->file_->bytes, static_cast<size_t>(font->file_->size));
  if (font->tables_) {
    figures = font->tables_->Figures();
  } else {
    // A file its tables do not settle is FreeType's to read from the start.
    FT_Face face = font->file_ ? OpenFace(*font->file_) : nullptr;
    if (!face) {
      SayUnreadable(font->path_);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    font->face_ = std::make_unique<Face>();
    font->face_->face = face;
    // Tells SizedFace that this face is the one to use, so it does not open a second. Its size is
    // set further down, once known.
    font->faceTried_ = true;
    figures = FiguresOf(face);
  }

  double unitsPerEm = figures.unitsPerEm;
  double ascender = figures.ascender;
  // The figure is negative below the baseline; from here on descent is a positive distance.
  double descender = -figures.descender;
  double averageWidth = unitsPerEm / 2;
  if (figures.hasOs2) {
    if (figures.winAscent + figures.winDescent > 0) {
      ascender = figures.winAscent;
      descender = figures.winDescent;
    }
    if (figures.averageWidth > 0) averageWidth = figures.averageWidth;
  }

  LONG height = logFont.lfHeight;
  if (height == 0) height = -kDefaultCharHeight;
  // Clamping comes before the negation below, which would overflow for the lowest LONG.
  height = std::clamp<LONG>(height, -kMaxPixelHeight, kMaxPixelHeight);
  double em;
  int ascent;
  int descent;
  // A negative height is the em size, a positive one the whole cell. With 2048 units per em,
  // ascender 1900 and descender 500, height -16 gives em 16, ascent 15, descent 4 and a cell of
  // 19; height 16 gives em 13.65, ascent 13, descent 3 and a cell of 16.
  if (height < 0) {
    em = -height;
    ascent = Round(ascender * em / unitsPerEm);
    descent = Round(descender * em / unitsPerEm);
  } else {
    em = height * unitsPerEm / (ascender + descender);
    ascent = Round(ascender * height / (ascender + descender));
    // Taken as the remainder so that the two add up to the requested height. Rounding both could
    // miss it: 12.5 and 3.5 would become 13 and 4, a cell of 17 instead of 16.
    descent = height - ascent;
  }
  double emWidth = em;
  // lfWidth asks for an average character width, so the em is stretched sideways to yield it:
  // width 8 with an average of 1024 in 2048 units gives an em 16 wide. Zero or less keeps the
  // natural proportions.
  if (logFont.lfWidth > 0) emWidth = std::min<double>(kMaxPixelHeight, logFont.lfWidth * unitsPerEm / averageWidth);
  font->charWidth_ = std::lround(emWidth * 64);
  font->charHeight_ = std::lround(em * 64);
  // The same 16.16 scale serves every table advance. An em of 16 pixels is 1024 in 26.6, and over
  // 2048 units gives 32768; a glyph of 1200 units then measures 9.375 pixels, rounded to 9.
  font->horizontalScale_ = HorizontalScale(font->charWidth_, font->charHeight_, figures.unitsPerEm);
  if (font->face_) FreeType().setCharSize(font->face_->face, font->charWidth_, font->charHeight_, 72, 72);

  TEXTMETRICA& m = font->metrics_;
  m.tmAscent = ascent;
  m.tmDescent = descent;
  m.tmHeight = ascent + descent;
  // Draw subtracts this from tmHeight to get the em back for its line thickness.
  m.tmInternalLeading = std::max(0, m.tmHeight - Round(em));
  m.tmExternalLeading = 0;
  m.tmAveCharWidth = std::max(1, Round(averageWidth * emWidth / unitsPerEm));
  m.tmMaxCharWidth = std::max(1, Round(figures.maxAdvanceWidth * emWidth / unitsPerEm));
  m.tmWeight = bold ? FW_BOLD : FW_NORMAL;
  m.tmDigitizedAspectX = 96;
  m.tmDigitizedAspectY = 96;
  m.tmFirstChar = 0x20;
  m.tmLastChar = 0xFF;
  m.tmDefaultChar = '?';
  m.tmBreakChar = ' ';
  m.tmItalic = logFont.lfItalic ? 1 : 0;
  m.tmUnderlined = logFont.lfUnderline ? 1 : 0;
  m.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
  bool fixed = figures.fixedWidth;
  // Windows sets the pitch bit for variable pitch fonts, oddly enough.
  m.tmPitchAndFamily = static_cast<BYTE>((fixed ? FF_MODERN : FF_SWISS) | (fixed ? 0 : 1) | 0x04 /*TrueType*/);
  m.tmCharSet = logFont.lfCharSet;
  return font;
}

Font::~Font() {
  // A font that never made a face is destroyed without taking the lock. The mapped file stays, as
  // other fonts may share it.
  if (!face_) return;
  std::lock_guard lock(FreeTypeLock());
  if (face_->face) FreeType().doneFace(face_->face);
}

const Font::Face* Font::SizedFace() const {
  if (faceTried_) return face_.get();
  // Set before the attempt, so a failure is remembered as a null face_ and is neither retried nor
  // reported twice. Getting past the test above means Create read the tables, so file_ is not
  // null.
  faceTried_ = true;
  FT_Face face = OpenFace(*file_);
  if (!face) {
    SayUnreadable(path_);
    return nullptr;
  }
  FreeType().setCharSize(face, charWidth_, charHeight_, 72, 72);
  face_ = std::make_unique<Face>();
  face_->face = face;
  return face_.get();
}

// Needs tables_ to be set. Characters from 128 up are looked up on each call.
int Font::TableAdvance(char32_t codePoint) const {
  if (codePoint >= asciiAdvances_.size())
    return ScaledAdvance(tables_->AdvanceUnits(tables_->GlyphIndex(codePoint)), horizontalScale_);
  std::atomic<int>& known = asciiAdvances_[codePoint];
  // Relaxed order is enough, since the number stands alone and no other data is published with it.
  if (const int stored = known.load(std::memory_order_relaxed)) return stored - 1;
  const int advance = ScaledAdvance(tables_->AdvanceUnits(tables_->GlyphIndex(codePoint)), horizontalScale_);
  // An advance of 9 is stored as 10. An advance of -1 would be stored as the empty mark 0, and the
  // largest int would overflow, so such values are returned without being kept.
  if (advance >= 0 && advance < std::numeric_limits<int>::max()) known.store(advance + 1, std::memory_order_relaxed);
  return advance;
}

// The caller must hold the FreeType lock while it uses the returned reference, because a later
// call may fill in the same entry. An entry can start with only its advance and gain its coverage
// when first drawn; map nodes do not move, so adding other characters leaves it in place.
const Font::Glyph& Font::GlyphFor(char32_t codePoint, bool render) const {
  auto found = glyphs_.find(codePoint);
  if (found != glyphs_.end() && (found->second.rendered || !render)) return found->second;
  if (found == glyphs_.end()) found = glyphs_.emplace(codePoint, Glyph{}).first;
  Glyph& glyph = found->second;
  if (tables_) {
    // Set before FreeType is involved, so a glyph that cannot be drawn still moves the pen by its
    // measured width.
    glyph.advance = TableAdvance(codePoint);
    if (!render) return glyph;
  }
  const Face* face = SizedFace();
  if (!face) {
    // Nothing to draw with: the glyph keeps its measured advance, or none.
    glyph.rendered = render;
    return glyph;
  }
  FT_Face ft = face->face;
  FT_UInt index = FreeType().getCharIndex(ft, codePoint);
  if (!render) {
    // The advance of the unhinted outline, as the rendering load below
    // reports it (the same 16.16 value), read from the font's metrics
    // table: hinting a glyph costs far more than a text's measurement.
    FT_Fixed advance = 0;
    if (FreeType().getAdvance(ft, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) == 0)
      glyph.advance = static_cast<int>((advance + 0x8000) >> 16);
    return glyph;
  }
  // A glyph the font cannot load keeps the advance it was measured with.
  glyph.rendered = true;
  // Bitmaps embedded in the font are passed over, so that the slant and the render call below have
  // an outline to work on.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (monochrome_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FreeType().loadGlyph(ft, index, flags) == 0) {
    FT_GlyphSlot slot = ft->glyph;
    // The advance comes from the unhinted outline, rounded once, so it does
    // not depend on the hinter.
    glyph.advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
    // No italic file is ever chosen, so italics are slanted outlines. This must happen before
    // renderGlyph turns the outline into pixels.
    if (italic_) FreeType().glyphSlotOblique(slot);
    if (FreeType().renderGlyph(slot, monochrome_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
      // The slot is overwritten by the face's next load, so the pixels are copied into the glyph's
      // own coverage.
      const FT_Bitmap& bm = slot->bitmap;
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(bm.width);
      glyph.rows = static_cast<int>(bm.rows);
      glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
      for (int y = 0; y < glyph.rows; ++y) {
        // Rows are `pitch` bytes apart, which can differ from the width because of padding or
        // packed bits.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
          // Monochrome rows hold eight pixels to a byte, leftmost in the highest bit: x = 10 is
          // bit 5 of byte 1. They become 0 or 255, so Draw treats both kinds alike.
          uint8_t value = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
          glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = value;
        }
      }
    }
  }
  return glyph;
}

SIZE Font::Measure(std::string_view utf8) const {
  std::vector<int> widths = PrefixWidths(utf8);
  // Empty text has no width but still the full cell height.
  return SIZE{widths.empty() ? 0 : widths.back(), metrics_.tmHeight};
}

std::vector<int> Font::PrefixWidths(std::string_view utf8) const {
  std::vector<int> widths(utf8.size(), 0);
  // The tables are only read: measuring by them takes no lock.
  std::unique_lock lock(FreeTypeLock(), std::defer_lock);
  // Without tables GlyphFor calls FreeType and changes glyphs_, and both need the lock.
  if (!tables_) lock.lock();
  int total = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    size_t next = at + 1;
    char32_t cp = DecodeUtf8(utf8, at, &next);
    total += tables_ ? TableAdvance(cp) : GlyphFor(cp, false).advance;
    // With a two-byte character 9 wide followed by a one-byte one 10 wide, the result is 9, 9, 19.
    for (size_t i = at; i < next; ++i) widths[i] = total;
    at = next;
  }
  return widths;
}

namespace {

void Blend(Bitmap& target, int x, int y, COLORREF colour, int alpha) {
  if (alpha >= 255) {
    target.SetPixel(x, y, colour);
    return;
  }
  COLORREF under = target.GetPixel(x, y);
  // Adding 127 rounds to the nearest value instead of down. Alpha 128 of black over 255 gives (0 +
  // 255 * 127 + 127) / 255 = 127.
  auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
  target.SetPixel(x, y,
                  RGB(mix(GetRValue(colour), GetRValue(under)), mix(GetGValue(colour), GetGValue(under)),
                      mix(GetBValue(colour), GetBValue(under))));
}

// The right edge is exclusive, and `mask` may be null, meaning no restriction beyond the clip.
void FillSpan(Bitmap& target, const RECT& clip, const Region* mask, int left, int right, int y, int thickness,
              COLORREF colour) {
  for (int row = y; row < y + thickness; ++row) {
    if (row < clip.top || row >= clip.bottom) continue;
    for (int x = std::max<int>(left, clip.left); x < std::min<int>(right, clip.right); ++x)
      if (!mask || mask->Contains(x, row)) target.SetPixel(x, row, colour);
  }
}

}  // namespace

void Font::Draw(Bitmap& target, const RECT& clip, const Region* mask, int x, int top, std::string_view utf8,
                COLORREF colour) const {
  int baseline = top + metrics_.tmAscent;
  int pen = x;
  {
    // Held for the whole loop, as each glyph reference points into the shared cache. The lines
    // drawn afterwards use only fields fixed in Create.
    std::lock_guard lock(FreeTypeLock());
    size_t at = 0;
    while (at < utf8.size()) {
      size_t next = at + 1;
      char32_t cp = DecodeUtf8(utf8, at, &next);
      const Glyph& glyph = GlyphFor(cp, true);
      for (int gy = 0; gy < glyph.rows; ++gy) {
        // glyph.top counts upwards from the baseline while y grows downwards. With the baseline at
        // 15 and a top of 11, the first row lands on y = 4.
        int py = baseline - glyph.top + gy;
        if (py < clip.top || py >= clip.bottom) continue;
        for (int gx = 0; gx < glyph.width; ++gx) {
          int px = pen + glyph.left + gx;
          if (px < clip.left || px >= clip.right) continue;
          uint8_t alpha = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
          if (alpha && (!mask || mask->Contains(px, py))) Blend(target, px, py, colour, alpha);
        }
      }
      // Clipped and blank glyphs advance the pen too, so the underline and strikeout cover spaces
      // and the characters after them keep their place.
      pen += glyph.advance;
      at = next;
    }
  }
  int em = metrics_.tmHeight - metrics_.tmInternalLeading;
  int thickness = std::max(1, em / 14);
  if (log_.lfUnderline) FillSpan(target, clip, mask, x, pen, baseline + std::max(1, em / 10), thickness, colour);
  if (log_.lfStrikeOut) FillSpan(target, clip, mask, x, pen, baseline - metrics_.tmAscent * 3 / 10, thickness, colour);
}

}  // namespace twl::gdi
