// The font tables reader on arbitrary bytes: a file is declined or read,
// and a read one answers every character and glyph from inside its bounds.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/FontTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<twl::gdi::FontTables> tables = twl::gdi::FontTables::Read(data, size);
  if (!tables) return 0;
  const twl::gdi::FaceFigures& figures = tables->Figures();
  if (figures.unitsPerEm < 16 || figures.unitsPerEm > 16384) __builtin_trap();
  const int64_t scale = twl::gdi::HorizontalScale(figures.unitsPerEm * 64, 0, figures.unitsPerEm);
  for (char32_t c :
       {0u, 0x20u, 0x41u, 0xE9u, 0x3A9u, 0x2014u, 0xFFFDu, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu, 0xFFFFFFFFu}) {
    const int advance = tables->AdvanceUnits(tables->GlyphIndex(c));
    if (advance < 0 || advance > 0xFFFF || twl::gdi::ScaledAdvance(advance, scale) < 0) __builtin_trap();
  }
  for (uint32_t glyph : {1u, 255u, 65535u, 0xFFFFFFFFu}) (void)tables->AdvanceUnits(glyph);
  return 0;
}
