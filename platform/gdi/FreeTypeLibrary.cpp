#include "FreeTypeLibrary.h"

#include <dlfcn.h>

#include <cassert>

#include "platform/modules/LibraryFunctions.h"

namespace twl::gdi {
namespace {

const FreeTypeLibrary* LoadFreeType() {
  void* library = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static FreeTypeLibrary calls;
  FreeTypeLibrary& c = calls;
  if (BindFunction(library, "FT_Init_FreeType", c.initFreeType) &&
      BindFunction(library, "FT_New_Memory_Face", c.newMemoryFace) &&
      BindFunction(library, "FT_Done_Face", c.doneFace) && BindFunction(library, "FT_Get_Sfnt_Table", c.getSfntTable) &&
      BindFunction(library, "FT_Set_Char_Size", c.setCharSize) &&
      BindFunction(library, "FT_Get_Char_Index", c.getCharIndex) &&
      BindFunction(library, "FT_Get_Advance", c.getAdvance) && BindFunction(library, "FT_Load_Glyph", c.loadGlyph) &&
      BindFunction(library, "FT_GlyphSlot_Oblique", c.glyphSlotOblique) &&
      BindFunction(library, "FT_Render_Glyph", c.renderGlyph))
    return &calls;
  return nullptr;
}

}  // namespace

const FreeTypeLibrary* FreeTypeLibrary::Get() {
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
  if (auto* os2 = static_cast<TT_OS2*>(FreeType().getSfntTable(face, FT_SFNT_OS2))) {
    figures.hasOs2 = true;
    figures.winAscent = os2->usWinAscent;
    figures.winDescent = os2->usWinDescent;
    figures.averageWidth = os2->xAvgCharWidth;
  }
  return figures;
}

}  // namespace twl::gdi
