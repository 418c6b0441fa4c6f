// FreeType, loaded where text is first drawn (or a font file is met that
// the layer's own table reader declines) rather than with the platform
// library: a program that draws no text (a tool's folder listing, a player
// whose windows are hidden) does not load it or the libraries it brings,
// and one that does keeps their symbols out of the scope that every other
// symbol lookup of the process walks first.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include FT_ADVANCES_H

#include "FontTables.h"

namespace twl::gdi {

struct FreeTypeLibrary {
  decltype(&FT_Init_FreeType) initFreeType = nullptr;
  decltype(&FT_New_Memory_Face) newMemoryFace = nullptr;
  decltype(&FT_Done_Face) doneFace = nullptr;
  decltype(&FT_Get_Sfnt_Table) getSfntTable = nullptr;
  decltype(&FT_Set_Char_Size) setCharSize = nullptr;
  decltype(&FT_Get_Char_Index) getCharIndex = nullptr;
  decltype(&FT_Get_Advance) getAdvance = nullptr;
  decltype(&FT_Load_Glyph) loadGlyph = nullptr;
  decltype(&FT_GlyphSlot_Oblique) glyphSlotOblique = nullptr;
  decltype(&FT_Render_Glyph) renderGlyph = nullptr;

  // Loads the library on the first call; null when it or one of its
  // functions is missing. Kept loaded for the program's life.
  static const FreeTypeLibrary* Get();
};

// The loaded library; only where a face exists, which took Get().
const FreeTypeLibrary& FreeType();

// What FreeType makes of a face's figures, as FontTables gives them.
FaceFigures FiguresOf(FT_Face face);

}  // namespace twl::gdi
