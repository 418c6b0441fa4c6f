// PlgBlt for the parallelograms of whole quarter turns: each source pixel
// lands on one destination pixel, found by mapping its centre, so a turn
// by 90, 180 or 270 degrees copies the picture exactly.
#include <cmath>
#include <cstdlib>

#include "twlwin/gdi.h"

namespace {

// The corners' offsets are those of a turned width-by-height rectangle:
// each edge runs along one axis with the length of a source side.
bool IsQuarterTurn(const POINT* points, int width, int height) {
  const long acrossX = points[1].x - points[0].x, acrossY = points[1].y - points[0].y;
  const long downX = points[2].x - points[0].x, downY = points[2].y - points[0].y;
  const bool acrossAlongX = acrossY == 0 && std::labs(acrossX) == width;
  const bool acrossAlongY = acrossX == 0 && std::labs(acrossY) == width;
  const bool downAlongX = downY == 0 && std::labs(downX) == height;
  const bool downAlongY = downX == 0 && std::labs(downY) == height;
  return (acrossAlongX && downAlongY) || (acrossAlongY && downAlongX);
}

}  // namespace

TWLAPI BOOL PlgBlt(HDC dest, const POINT* points, HDC source, int sourceX, int sourceY, int width, int height,
                   HBITMAP mask, int maskX, int maskY) {
  if (!dest || !source || !points || mask || width <= 0 || height <= 0) return FALSE;
  if (!IsQuarterTurn(points, width, height)) return FALSE;
  const double acrossX = static_cast<double>(points[1].x - points[0].x) / width;
  const double acrossY = static_cast<double>(points[1].y - points[0].y) / width;
  const double downX = static_cast<double>(points[2].x - points[0].x) / height;
  const double downY = static_cast<double>(points[2].y - points[0].y) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(source, sourceX + x, sourceY + y);
      if (colour == CLR_INVALID) continue;
      const double cx = points[0].x + (x + 0.5) * acrossX + (y + 0.5) * downX;
      const double cy = points[0].y + (x + 0.5) * acrossY + (y + 0.5) * downY;
      SetPixel(dest, static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy)), colour);
    }
  }
  return TRUE;
}
