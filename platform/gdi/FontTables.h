// The few tables of a TrueType font file that measuring text needs: the
// face's figures, its character map and its advance widths, read straight
// from the file's bytes. Text is then measured without FreeType, which is
// loaded only when text is drawn: a program that lays out hidden windows
// and draws no text does not load it and the libraries it brings.
//
// Every answer is the one FreeType gives for the same file (its unhinted
// advances at a size set by FT_Set_Char_Size). A file that these tables do
// not settle the same way is declined, and FreeType reads it instead:
// another kind of font (CFF outlines, a collection), variations, bitmap
// strikes, typographic metrics asked for, a character map of a format
// other than 4 and 12, or anything out of its bounds.
//
// Threading: a FontTables is read once and then only read; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace twl::gdi {

// What FreeType's face and its OS/2 table tell of a font, in font units.
struct FaceFigures {
  int unitsPerEm = 0;
  int ascender = 0;   // above the baseline
  int descender = 0;  // below it: negative, as FreeType gives it
  int maxAdvanceWidth = 0;
  bool fixedWidth = false;
  bool hasOs2 = false;  // the three below only with an OS/2 table
  int winAscent = 0;
  int winDescent = 0;
  int averageWidth = 0;
};

class FontTables {
 public:
  // The bytes stay where they are (a mapped font file) for the life of the
  // result, which points into them.
  static std::optional<FontTables> Read(const uint8_t* bytes, size_t size);

  const FaceFigures& Figures() const { return figures_; }
  // 0 (the missing glyph) for a character the font does not have.
  uint32_t GlyphIndex(char32_t character) const;
  // In font units.
  int AdvanceUnits(uint32_t glyph) const;

 private:
  FontTables() = default;
  uint32_t Format4Index(char32_t character) const;
  uint32_t Format12Index(char32_t character) const;

  FaceFigures figures_;
  uint32_t glyphCount_ = 0;
  const uint8_t* charMap_ = nullptr;  // the chosen subtable
  size_t charMapSize_ = 0;
  uint16_t charMapFormat_ = 0;
  const uint8_t* advances_ = nullptr;  // hmtx
  size_t advancesSize_ = 0;
  uint32_t longMetrics_ = 0;
};

// FreeType's fixed-point steps, rounded as it rounds them: a / b in 16.16,
// and a * b / c.
int64_t FixedDivide(int64_t a, int64_t b);
int64_t MultiplyDivide(int64_t a, int64_t b, int64_t c);

// The horizontal scale (16.16, font units to 26.6 pixels) that
// FT_Set_Char_Size(width, height, 72, 72) sets, sizes in 26.6 points.
int64_t HorizontalScale(int64_t charWidth, int64_t charHeight, int unitsPerEm);

// A glyph's advance in whole pixels at that scale, as the unhinted advance
// FreeType reports (16.16) rounded once.
int ScaledAdvance(int advanceUnits, int64_t horizontalScale);

}  // namespace twl::gdi
