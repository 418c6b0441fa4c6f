/*
 * Loads FreeType at run time and hands out its functions through one table of pointers, so nothing
 * here needs the library at program start. FreeTypeLibrary::Get() loads on first use and may
 * return null; FreeType() is the shorter way in for code that already holds a face.
 */
#include "FreeTypeLibrary.h"

#include <cassert>

#include "platform/modules/LibraryFunctions.h"

namespace twl::gdi {
namespace {

const FreeTypeLibrary* LoadFreeType() {
  static FreeTypeLibrary calls;
  const LibraryFunction functions[] = {
      {"FT_Init_FreeType", calls.initFreeType},
      {"FT_New_Memory_Face", calls.newMemoryFace},
      {"FT_Done_Face", calls.doneFace},
      {"FT_Get_Sfnt_Table", calls.getSfntTable},
      {"FT_Set_Char_Size", calls.setCharSize},
      {"FT_Get_Char_Index", calls.getCharIndex},
      {"FT_Get_Advance", calls.getAdvance},
      {"FT_Load_Glyph", calls.loadGlyph},
      {"FT_GlyphSlot_Oblique", calls.glyphSlotOblique},
      {"FT_Render_Glyph", calls.renderGlyph},
  };
  return BindLibrary("libfreetype.so.6", functions) ? &calls : nullptr;
}

}  // namespace

const FreeTypeLibrary* FreeTypeLibrary::Get() {
  // The static is set once, even when threads arrive together. A failed load is kept as null too,
  // so it is not tried again.
  static const FreeTypeLibrary* const loaded = LoadFreeType();
  return loaded;
}

const FreeTypeLibrary& FreeType() {
  const FreeTypeLibrary* loaded = FreeTypeLibrary::Get();
  assert(loaded && "a face exists only once the library is loaded");
  return *loaded;
}

FaceFigures FiguresOf(FT_Face face) {
  FaceFigures figures;
  figures.unitsPerEm = face->units_per_EM;
  figures.ascender = face->ascender;
  figures.descender = face->descender;
  figures.maxAdvanceWidth = face->max_advance_width;
  figures.fixedWidth = FT_IS_FIXED_WIDTH(face);
  // A font without this table gives null, and the three OS/2 figures stay 0 with hasOs2 false.
  if (auto* os2 = static_cast<TT_OS2*>(FreeType().getSfntTable(face, FT_SFNT_OS2))) {
    figures.hasOs2 = true;
    figures.winAscent = os2->usWinAscent;
    figures.winDescent = os2->usWinDescent;
    figures.averageWidth = os2->xAvgCharWidth;
  }
  return figures;
}

}  // namespace twl::gdi
