// A finished off-screen picture handed to a window as its pixels: the
// surface and the window's buffer trade their memory instead of a copy
// through the primary surface.
#include "Surface.h"
#include "ScreenWords.h"
#include "platform/displaymode/PixelFormats.h"
#include "platform/gdi/Screen.h"
#include "twlwin/api.h"

namespace twl::ddraw {

HRESULT Surface::HandToWindow(HWND window) {
  if (HRESULT result = Unavailable(); FAILED(result)) return result;
  if (!window || !IsWindow(window)) return DDERR_INVALIDPARAMS;
  // The window's buffer holds 32-bit screen words in packed rows; only a
  // surface laid out the same can trade with it.
  if (primary_ || display::BytesPerPixel(format_) != 4 || !HoldsWords(format_) ||
      PitchFor(width_, format_) != static_cast<ptrdiff_t>(width_) * 4)
    return DD_FALSE;
  std::vector<uint8_t>* memory = store_->Memory();
  if (!memory) return DD_FALSE;
  return gdi::TradeWindowPixels(window, *memory, width_, height_) ? DD_OK : DD_FALSE;
}

}  // namespace twl::ddraw

TWLAPI HRESULT TwlHandSurfaceToWindow(IDirectDrawSurface* surface, HWND window) {
  twl::ddraw::Surface* own = twl::ddraw::SurfaceOf(surface);
  if (!own) return DDERR_INVALIDPARAMS;
  return own->HandToWindow(window);
}
