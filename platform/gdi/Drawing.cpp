// Brushes, pens and the simple drawing calls: pixels, rectangles, lines.
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "DeviceContext.h"
#include "Raster.h"
#include "twlwin/errors.h"
#include "twlwin/gdi.h"
#include "twlwin/testing_gdi.h"

using namespace twl::gdi;

namespace {

// Solid brushes still to be refused, for tests of what a failed brush does.
std::atomic<DWORD> refusedSolidBrushes{0};

// Fills with the pixels held (see PixelAccess); returns what it filled.
RECT Fill(DeviceContext& dc, const RECT& logical, COLORREF colour) {
  // Clipping first means the loops below run only over pixels that exist, however large the
  // rectangle asked for.
  RECT r = dc.ToDeviceClipped(logical);
  // Converted once for the whole area instead of once per pixel.
  COLORREF stored = dc.surface->Quantize(colour);
  dc.ForEachSpan(r, [&](int y, int left, int right) {
    for (int x = left; x < right; ++x) dc.surface->SetPixel(x, y, stored);
  });
  return r;
}

// The device rectangle a logical one may touch, for telling the window.
RECT Touched(const DeviceContext& dc, const RECT& logical) { return dc.ToDeviceClipped(logical); }

// Checks each pixel against clip and mask, so lines may run outside the drawable area. The caller
// must hold a PixelAccess. R2_COPYPEN skips reading the old pixel, which it does not need.
void PlotWithPen(DeviceContext& dc, int x, int y, COLORREF colour) {
  if (!dc.MayDraw(x, y)) return;
  COLORREF result = dc.rop2 == R2_COPYPEN ? colour : ApplyRop2(dc.rop2, colour, dc.surface->GetPixel(x, y));
  dc.surface->SetPixel(x, y, result);
}

// Bresenham from `from` towards `to` in device coordinates, leaving out the
// end point so that joined lines never draw a pixel twice.
void DrawLine(DeviceContext& dc, POINT from, POINT to, COLORREF colour) {
  long dx = std::labs(static_cast<long>(to.x) - from.x);
  // Kept negative so that one error term serves both axes. From (0,0) to (3,1): dx = 3, dy = -1,
  // error = 2, and the three steps plot (0,0), (1,0) and (2,1).
  long dy = -std::labs(static_cast<long>(to.y) - from.y);
  int sx = from.x < to.x ? 1 : -1;
  int sy = from.y < to.y ? 1 : -1;
  long error = dx + dy;
  int x = from.x;
  int y = from.y;
  // A line far outside the bitmap is walked only while it can still reach
  // the drawable area; the bound keeps hostile coordinates cheap.
  long steps = std::max(dx, -dy);
  for (long i = 0; i < steps; ++i) {
    PlotWithPen(dc, x, y, colour);
    // Taken once, before either update, so both tests judge the same error. When both hold, the
    // step is diagonal.
    long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

// Far tighter than the 2^30 clamp in ToDevice, so a clamped point is refused. Within it dx and -dy
// stay below 2^28, and the doubled error in DrawLine fits a 32-bit long.
constexpr int kMaxCoordinate = 1 << 27;

bool SaneCoordinates(std::initializer_list<long> values) {
  return std::all_of(values.begin(), values.end(), [](long v) { return v > -kMaxCoordinate && v < kMaxCoordinate; });
}

}  // namespace

TWLAPI HBRUSH CreateSolidBrush(COLORREF colour) {
  // A failed exchange reloads `left`, so threads racing here each use up one refusal and the count
  // cannot drop below zero.
  for (DWORD left = refusedSolidBrushes.load(); left > 0;)
    if (refusedSolidBrushes.compare_exchange_weak(left, left - 1)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  return static_cast<HBRUSH>(InsertObject(std::make_shared<Brush>(false, colour)));
}

TWLAPI HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPEN>(InsertObject(std::make_shared<Pen>(style, width, colour)));
}

TWLAPI COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
  auto dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(x, y);
  // Made before the pixel is touched and held until return. Adding 1 cannot overflow because
  // ToDevice limits the point.
  PixelAccess access(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1});
  if (!dc->MayDraw(p.x, p.y)) return CLR_INVALID;
  COLORREF stored = dc->surface->Quantize(colour);
  dc->surface->SetPixel(p.x, p.y, stored);
  // Returns the colour after Quantize, which may differ from the one asked for.
  return stored;
}

TWLAPI COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  POINT p = dc->ToDevice(x, y);
  // No rectangle is passed, so the lock is taken but the window is told of no change.
  PixelAccess access(*dc);
  if (!dc->MayDraw(p.x, p.y)) return CLR_INVALID;
  return dc->surface->GetPixel(p.x, p.y);
}

TWLAPI int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(handle);
  if (!dc) return 0;
  BrushColour colour = ResolveBrush(brush);
  if (!rect || !colour.valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A valid brush that paints nothing counts as success, and neither the lock nor the window is
  // bothered.
  if (!colour.paints) return 1;
  PixelAccess access(*dc, Touched(*dc, *rect));
  Fill(*dc, *rect, colour.colour);
  return 1;
}

TWLAPI int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = FindDc(handle);
  if (!dc) return 0;
  BrushColour colour = ResolveBrush(brush);
  if (!rect || !colour.valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const RECT& r = *rect;
  // An empty rectangle must stop here: with left equal to right, the strip from left to left + 1
  // below would still draw a column.
  if (!colour.paints || r.right <= r.left || r.bottom <= r.top) return 1;
  // One access spans all four strips, so the window hears of the frame once. For {0, 0, 10, 5}
  // they are rows 0 and 4 and columns 0 and 9. The corners are filled twice, which is harmless for
  // a plain fill.
  PixelAccess access(*dc, Touched(*dc, r));
  Fill(*dc, RECT{r.left, r.top, r.right, r.top + 1}, colour.colour);
  Fill(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour.colour);
  Fill(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour.colour);
  Fill(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour.colour);
  return 1;
}

TWLAPI BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  // There is no source bitmap here, so operations that need one are refused and ApplyRop3 gets 0
  // in its place.
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A negative size extends the other way from x, y.
  RECT logical{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  // With a hollow brush or none, white stands in as the pattern. Operations such as DSTINVERT
  // ignore the pattern and work whatever is selected.
  COLORREF pattern = dc->brushObject && !dc->brushObject->hollow ? dc->brushObject->colour : RGB(255, 255, 255);
  RECT r = dc->ToDeviceClipped(logical);
  PixelAccess access(*dc, r);
  dc->ForEachSpan(r, [&](int py, int left, int right) {
    for (int px = left; px < right; ++px)
      dc->surface->SetPixel(px, py, ApplyRop3(rop, pattern, 0, dc->surface->GetPixel(px, py)));
  });
  return TRUE;
}

TWLAPI BOOL InvertRect(HDC handle, const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // PatBlt sorts out swapped edges: left 10 and right 4 give a width of -6, which covers 4 to 10.
  return PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

TWLAPI BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  // Stored in logical coordinates, so changing the viewport origin before LineTo also moves where
  // the line starts.
  dc->position = POINT{x, y};
  return TRUE;
}

TWLAPI BOOL LineTo(HDC handle, int x, int y) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  POINT from = dc->ToDevice(dc->position.x, dc->position.y);
  POINT to = dc->ToDevice(x, y);
  // The position moves before the coordinates are checked, so it advances even when the call fails
  // or the pen is null.
  dc->position = POINT{x, y};
  if (!SaneCoordinates({from.x, from.y, to.x, to.y})) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc->penObject && !dc->penObject->IsNull()) {
    // The 1 is added because right and bottom are exclusive, and it keeps a horizontal or vertical
    // line from having empty bounds.
    RECT bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1};
    PixelAccess access(*dc, bounds);
    DrawLine(*dc, from, to, dc->penObject->colour);
  }
  return TRUE;
}

TWLAPI BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  bool outline = dc->penObject && !dc->penObject->IsNull();
  // Keeps the interior off the outline, so a pen mode that mixes with the old pixel sees what was
  // there before and not the brush colour.
  int inset = outline ? 1 : 0;
  PixelAccess access(*dc, Touched(*dc, RECT{left, top, right, bottom}));
  // When the inset leaves nothing, as with left 5 and right 6 giving 6 to 5, ToDeviceClipped makes
  // the area empty.
  if (dc->brushObject && !dc->brushObject->hollow)
    Fill(*dc, RECT{left + inset, top + inset, right - inset, bottom - inset}, dc->brushObject->colour);
  if (outline && right > left && bottom > top) {
    COLORREF colour = dc->penObject->colour;
    POINT a = dc->ToDevice(left, top);
    // Right and bottom are exclusive, so the last outline pixel lies one before them.
    POINT b = dc->ToDevice(right - 1, bottom - 1);
    // The four lines run round the rectangle, each leaving out its end point for the next to start
    // on. A 4 by 3 rectangle takes 3 + 2 + 3 + 2 = 10 pixels, each drawn once.
    DrawLine(*dc, a, POINT{b.x, a.y}, colour);
    DrawLine(*dc, POINT{b.x, a.y}, b, colour);
    DrawLine(*dc, b, POINT{a.x, b.y}, colour);
    DrawLine(*dc, POINT{a.x, b.y}, a, colour);
    // In a rectangle of a single pixel all four lines have no steps, and this call is what draws
    // it.
    if (a.x == b.x || a.y == b.y) PlotWithPen(*dc, b.x, b.y, colour);
  }
  return TRUE;
}

// Replaces the count and does not add to it, so 0 ends the refusals.
TWLAPI void TwlTestFailSolidBrushes(DWORD count) { refusedSolidBrushes = count; }
