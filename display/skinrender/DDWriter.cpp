/*
 * Copies a font's glyphs into glyph surfaces in the display format, then draws and measures text
 * from the recorded rectangles. Create runs in two stages: LayOut assigns every glyph a surface
 * and a rectangle without touching DirectDraw, then BuildSurfaces sizes each surface from those
 * rectangles and has FillSurface convert the pixels into it. Drawing and measuring both go through
 * PlacementOfCode, so they agree on which glyph a character selects.
 */
#include "display/skinrender/DDWriter.h"

#include <new>

#include "display/skinrender/DDSkinBase.h"
#include "display/state/DisplayLock.h"
#include "display/state/DisplayState.h"
#include "foundation/bitmaps/BitmapFont.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/bitmaps/PixelConverter.h"
#include "foundation/runtime/MemoryError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CDDWriter, CTypedObject)

namespace {

template <class T>
std::unique_ptr<T[]> NewArray(size_t count) {
  // A count of 0 still allocates one element, so an empty font has a non-null array. The trailing
  // parentheses zero the elements; Release and WriteText rely on this to recognise surface slots
  // that were not filled.
  std::unique_ptr<T[]> array(new (std::nothrow) T[count ? count : 1]());
  if (!array) ThrowMemoryError();
  return array;
}

// Glyphs are copied by whole bytes per pixel; a font of packed sub-byte
// pixels is first widened to 32 bits so that a glyph's left column is the
// start of a byte.
struct GlyphSource {
  // Points either at the font's own bitmap or at the member below, so a copy of this struct would
  // point into the object it was copied from.
  const CDIBitmap* bitmap = nullptr;
  CDIBitmap widened;

  explicit GlyphSource(const CDIBitmap& original) : bitmap(&original) {
    // Whole-byte formats are used in place. With 4 bits per pixel, column 3 would start in the
    // middle of a byte; after widening it starts at byte 12.
    if (original.GetFormat().bitsPerPixel % 8 == 0) return;
    widened.Copy(original);
    CPixelFormat rgb;
    rgb.SetMasks(32, 0xFF, 0xFF00, 0xFF0000);
    widened.ChangeFormat(rgb, nullptr, CDIBitmap::kKeepOrientation, 0);
    bitmap = &widened;
  }
};

}  // namespace

CDDWriter::~CDDWriter() { Release(); }

void CDDWriter::Release() noexcept {
  // Slots may be null, either because the surface was skipped as empty or because building stopped
  // before reaching it.
  for (INT index = 0; m_Surfaces && index < m_SurfaceCount; ++index)
    if (m_Surfaces[index]) m_Surfaces[index]->Release();
  m_Surfaces.reset();
  m_SurfaceCount = 0;
  m_Placements.reset();
}

HRESULT CDDWriter::Create(const CDisplayState* display, const CBitmapFont& font) {
  Release();
  if (!display || !display->GetDirectDraw()) return CDDSkinBase::kNoDisplay;
  try {
    // A negative count becomes 0, since it is used as an array size and as a loop limit.
    m_GlyphCount = font.GetGlyphCount() > 0 ? font.GetGlyphCount() : 0;
    m_GlyphHeight = font.GetGlyphHeight();
    INT maxWidth = 0;
    INT maxHeight = 0;
    {
      DisplayLockScope lock;
      maxWidth = static_cast<INT>(display->GetModeWidth());
      maxHeight = static_cast<INT>(display->GetModeHeight());
    }
    // Must come first: it sets the surface count and the placements that BuildSurfaces reads.
    LayOut(font, maxWidth, maxHeight);
    if (HRESULT result = BuildSurfaces(*display, font); FAILED(result)) {
      Release();
      return result;
    }
  } catch (...) {
    Release();
    throw;
  }
  return DD_OK;
}

void CDDWriter::LayOut(const CBitmapFont& font, INT maxWidth, INT maxHeight) {
  m_Placements = NewArray<Placement>(static_cast<size_t>(m_GlyphCount));
  m_SurfaceCount = 1;
  INT x = 0;
  // Bottom edge of the current row of glyphs; the row's top is this minus the glyph height.
  INT bottom = m_GlyphHeight;
  for (INT glyph = 0; glyph < m_GlyphCount; ++glyph) {
    const INT width = font.GetGlyphs()[glyph].width;
    // A row may be filled exactly. With a screen 640 wide and glyphs 10 wide and 16 high, glyph 63
    // ends at 640 and glyph 64 starts the next row, at left 0 and bottom 32. On a height of 480
    // the row that would end at 496 opens a new surface instead.
    if (x + width > maxWidth) {
      bottom += m_GlyphHeight;
      x = 0;
      if (bottom > maxHeight) {
        ++m_SurfaceCount;
        bottom = m_GlyphHeight;
      }
    }
    m_Placements[glyph] = Placement{m_SurfaceCount - 1, x, bottom - m_GlyphHeight, x + width, bottom};
    x += width;
  }
}

HRESULT CDDWriter::BuildSurfaces(const CDisplayState& display, const CBitmapFont& font) {
  m_Surfaces = NewArray<IDirectDrawSurface2*>(static_cast<size_t>(m_SurfaceCount));
  for (INT index = 0; index < m_SurfaceCount; ++index) {
    INT width = 0;
    INT height = 0;
    // The surface gets just the extent its glyphs use, so a short last surface doesn't take up a
    // whole screen of memory.
    for (INT glyph = 0; glyph < m_GlyphCount; ++glyph) {
      const Placement& place = m_Placements[glyph];
      if (place.surface != index) continue;
      if (place.right > width) width = place.right;
      if (place.bottom > height) height = place.bottom;
    }
    // No glyph here has any pixels; the slot stays null and WriteText passes over it.
    if (width == 0 || height == 0) continue;
    if (HRESULT result = CDDSkinBase::CreateOffscreenSurface(display, static_cast<DWORD>(width),
                                                             static_cast<DWORD>(height), &m_Surfaces[index]);
        FAILED(result))
      return result;
    // On failure the surface is already in its slot, and Create releases it together with the
    // others.
    if (HRESULT result = FillSurface(display, font, index, static_cast<DWORD>(width), static_cast<DWORD>(height));
        FAILED(result))
      return result;
  }
  return DD_OK;
}

HRESULT CDDWriter::FillSurface(const CDisplayState& display, const CBitmapFont& font, INT index, DWORD width,
                               DWORD height) {
  const CDIBitmap* original = font.GetBitmap();
  if (!original || !original->HasPixels()) return DDERR_INVALIDPARAMS;
  GlyphSource source(*original);
  const CDIBitmap& bitmap = *source.bitmap;
  CPixelConverter converter;
  DWORD key = 0;
  DWORD destinationBytes = 0;
  {
    // The lock covers reading the display's key, pixel size, format and colour table, so that they
    // belong to the same display state.
    DisplayLockScope lock;
    key = display.GetColorKey();
    destinationBytes = display.GetBytesPerPixel();
    if (bitmap.HasColorKey())
      converter.PrepareColorKeyed(display.GetFormat(), key, bitmap.GetFormat(), bitmap.GetColorKey(),
                                  display.GetColorTable());
    else
      converter.Prepare(display.GetFormat(), bitmap.GetFormat(), display.GetColorTable());
  }
  IDirectDrawSurface2* surface = m_Surfaces[index];
  RECT whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (HRESULT result = surface->Lock(&whole, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr); FAILED(result))
    return result;
  BYTE* pixels = static_cast<BYTE*>(desc.lpSurface);
  const size_t stride = static_cast<size_t>(bitmap.GetBytesPerRow()) + bitmap.GetRowPadding();
  // GlyphSource has seen to it that the depth is a multiple of 8, so this is the exact pixel size,
  // for example 3 for 24 bits.
  const DWORD sourceBytes = (bitmap.GetFormat().bitsPerPixel + 7) / 8;
  // Glyphs side by side in the font's picture usually land side by side
  // on the surface too: each such run is converted a row at a time.
  const auto convertRun = [&](const Placement& run, INT column) {
    for (INT row = 0; row < m_GlyphHeight; ++row) {
      // The glyphs may start below the top of the font's picture. With first row 2 in a bottom-up
      // picture 20 high, glyph row 0 is stored row 17.
      const DWORD imageRow = static_cast<DWORD>(font.GetFirstGlyphRow() + row);
      const DWORD stored = bitmap.IsTopDown() ? imageRow : bitmap.GetHeight() - 1 - imageRow;
      const BYTE* from = bitmap.GetPixels() + stored * stride + static_cast<size_t>(column) * sourceBytes;
      BYTE* to = pixels + static_cast<ptrdiff_t>(run.top + row) * desc.lPitch +
                 static_cast<ptrdiff_t>(run.left) * destinationBytes;
      converter.ConvertRows(to, 0, from, 0, static_cast<DWORD>(run.right - run.left), 1);
    }
  };
  Placement run{};
  INT runColumn = 0;
  bool inRun = false;
  for (INT glyph = 0; glyph < m_GlyphCount; ++glyph) {
    const Placement& place = m_Placements[glyph];
    // A glyph without width is skipped and doesn't end the current run.
    if (place.surface != index || place.right == place.left) continue;
    const INT column = font.GetGlyphs()[glyph].x;
    // A glyph joins the run only if it continues it both on the surface and in the picture. A run
    // at left 0 to 8 from column 0 takes a glyph placed at left 8 from column 8; if its width is
    // 6, the run then ends at 14. A wrap to a new row changes the top and so starts a new run.
    if (inRun && place.top == run.top && place.left == run.right && column == runColumn + (run.right - run.left)) {
      run.right = place.right;
      continue;
    }
    if (inRun) convertRun(run, runColumn);
    run = place;
    runColumn = column;
    inRun = true;
  }
  // The loop converts a run when the next one begins, so the last is still pending here.
  if (inRun) convertRun(run, runColumn);
  if (HRESULT result = surface->Unlock(desc.lpSurface); FAILED(result)) return result;
  DDCOLORKEY colorKey{key, key};
  return surface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
}

const CDDWriter::Placement* CDDWriter::GetPlacement(INT glyph) const {
  if (!m_Placements || glyph < 0 || glyph >= m_GlyphCount) return nullptr;
  return &m_Placements[glyph];
}

const CDDWriter::Placement* CDDWriter::PlacementOfCode(unsigned code) const {
  // Needed because the fallback to glyph 0 below requires at least one glyph.
  if (!m_Placements || m_GlyphCount == 0) return nullptr;
  return &m_Placements[code < static_cast<unsigned>(m_GlyphCount) ? code : 0];
}

HRESULT CDDWriter::WriteText(IDirectDrawSurface2* surface, INT x, INT y, const char* text, DWORD flags,
                             DDBLTFX* effects) const {
  if (!text) return DD_OK;
  RECT target{x, y, x, y + m_GlyphHeight};
  for (const char* at = text; *at; ++at) {
    // Where char is signed, a byte such as 0xE4 is negative. Without the cast it would become a
    // huge code and select glyph 0.
    const Placement* place = PlacementOfCode(static_cast<unsigned char>(*at));
    if (!place) return DD_OK;
    const INT width = place->right - place->left;
    // A glyph of width 0 has no pixels, and may lie on no surface at all.
    IDirectDrawSurface2* glyphs = m_Surfaces ? m_Surfaces[place->surface] : nullptr;
    if (width == 0 || !glyphs) continue;
    // Source and target have equal size, so the blit doesn't stretch. Text at x 10 with widths 8
    // and 6 fills 10 to 18, then 18 to 24.
    target.right = target.left + width;
    RECT source{place->left, place->top, place->right, place->bottom};
    if (HRESULT result = surface->Blt(&target, glyphs, &source, flags, effects); FAILED(result)) return result;
    target.left = target.right;
  }
  return DD_OK;
}

INT CDDWriter::GetTextWidth(const char* text) const {
  INT width = 0;
  // Null text measures 0, like empty text.
  for (const char* at = text; at && *at; ++at) {
    const Placement* place = PlacementOfCode(static_cast<unsigned char>(*at));
    if (!place) return 0;
    width += place->right - place->left;
  }
  return width;
}

INT CDDWriter::GetCharWidth(INT code) const {
  // A signed character of -28 becomes 228. A code below -256 stays negative, turns into a large
  // unsigned value and measures glyph 0.
  if (code < 0) code += 256;
  const Placement* place = PlacementOfCode(static_cast<unsigned>(code));
  return place ? place->right - place->left : 0;
}
