// DrawEdge: the outer and inner lines of a 3D border in the system's
// highlight and shadow colours, each a pixel wide.
#include "twlwin/gdi.h"

namespace {

void Line(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  if (right <= left || bottom <= top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  RECT line{left, top, right, bottom};
  FillRect(dc, &line, brush);
  DeleteObject(brush);
}

// One ring of the border: `topLeft` colours the left and top sides,
// `bottomRight` the others.
void Ring(HDC dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  if (flags & BF_LEFT) Line(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (flags & BF_TOP) Line(dc, r.left, r.top, r.right, r.top + 1, topLeft);
  if (flags & BF_RIGHT) Line(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  if (flags & BF_BOTTOM) Line(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
}

}  // namespace

TWLAPI BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!dc || !rect) return FALSE;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  RECT ring = *rect;
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    const bool raised = edge & BDR_RAISEDOUTER;
    Ring(dc, ring, flags, raised ? light : shadow, raised ? shadow : light);
    ring = RECT{ring.left + 1, ring.top + 1, ring.right - 1, ring.bottom - 1};
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    const bool raised = edge & BDR_RAISEDINNER;
    Ring(dc, ring, flags, raised ? light : shadow, raised ? shadow : light);
  }
  return TRUE;
}
