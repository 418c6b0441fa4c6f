// Device contexts and the objects selected into them.
#include <algorithm>
#include <utility>
#include <cstring>

#include "DeviceContext.h"
#include "Font.h"
#include "StockObjects.h"
#include "platform/user/RegionHandles.h"
#include "twlwin/errors.h"
#include "twlwin/gdi.h"

using namespace twl::gdi;

namespace {

RECT WholeBitmap(const Bitmap& bitmap) { return RECT{0, 0, bitmap.Width(), bitmap.Height()}; }

// Gives up the old bitmap before marking the new one, so reselecting the bitmap already in this DC
// ends with it marked. In the other order the first step would wipe the fresh mark, and
// DeleteObject would then let a selected bitmap go.
void SelectBitmapInto(DeviceContext& dc, HGDIOBJ handle, std::shared_ptr<Bitmap> bitmap) {
  // The stock bitmap stands in every memory DC that holds no bitmap of its
  // own, on any thread at once: it is never marked as selected, and never
  // unmarked either (a write there, even of null, races another thread's).
  if (dc.surface && !dc.surface->stock) dc.surface->selectedIn = nullptr;
  if (!bitmap->stock) bitmap->selectedIn = &dc;
  dc.bitmap = handle;
  // The parameter is empty after this move, which is why the clip below is measured from
  // dc.surface. For a 640 by 480 bitmap it becomes {0, 0, 640, 480}.
  dc.surface = std::move(bitmap);
  // Selecting a bitmap starts a memory DC's drawing area afresh.
  dc.baseClip = WholeBitmap(*dc.surface);
  // Drops whatever IntersectClipRect had cut away. The viewport origin, colours and modes stay as
  // they were.
  dc.clip = dc.baseClip;
}

}  // namespace

TWLAPI HGDIOBJ GetStockObject(int object) {
  HGDIOBJ handle = StockObject(object);
  if (!handle) SetLastError(ERROR_INVALID_PARAMETER);
  return handle;
}

// The model is only checked for being a live DC, and null is accepted. None of its state is
// copied: the new DC starts with stock objects and the defaults of DeviceContext.
TWLAPI HDC CreateCompatibleDC(HDC model) {
  if (model && !FindDc(model)) return nullptr;
  auto dc = std::make_shared<DeviceContext>();
  dc->isMemory = true;
  auto bitmap = FindObjectAs<Bitmap>(StockBitmap());
  if (!bitmap) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Until the caller selects a bitmap of its own, the drawing area is as large as the stock
  // bitmap.
  SelectBitmapInto(*dc, StockBitmap(), std::move(bitmap));
  // Each selection is a pair: the handle is what SelectObject and GetCurrentObject return, the
  // object is what drawing reads. Change both together.
  dc->brush = StockObject(WHITE_BRUSH);
  dc->brushObject = FindObjectAs<Brush>(dc->brush);
  dc->pen = StockObject(BLACK_PEN);
  dc->penObject = FindObjectAs<Pen>(dc->pen);
  dc->font = StockObject(SYSTEM_FONT);
  dc->fontObject = FindObjectAs<Font>(dc->font);
  HDC handle = InsertDc(dc);
  if (!handle) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

TWLAPI BOOL DeleteDC(HDC handle) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  if (!dc->isMemory) {
    // Window DCs go back through ReleaseDC, which tells their window.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The local shared_ptr keeps the DC alive once its handle is gone, so DeselectAll can still
  // clear the bitmap's selectedIn. Without that the bitmap would go on counting as busy.
  RemoveDc(handle);
  DeselectAll(*dc);
  return TRUE;
}

// Returns the handle that was selected before, so that the caller can put it back later. A failed
// call returns null and leaves the DC's selection unchanged.
TWLAPI HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  auto dc = FindDc(handle);
  if (!dc) return nullptr;
  auto found = FindObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ previous = nullptr;
  switch (found->Type()) {
    case OBJ_BITMAP: {
      auto bitmap = std::static_pointer_cast<Bitmap>(found);
      // A bitmap lives in one memory DC at a time; a window DC has no bitmap.
      if (!dc->isMemory || (bitmap->selectedIn && bitmap->selectedIn != dc.get())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // Read before SelectBitmapInto overwrites dc->bitmap. Reselecting the same bitmap into this
      // DC passes the check above and returns its own handle.
      previous = dc->bitmap;
      SelectBitmapInto(*dc, object, std::move(bitmap));
      return previous;
    }
    // Brushes, pens and fonts carry no selectedIn mark, so one may be selected into several DCs at
    // once, window DCs included.
    case OBJ_BRUSH:
      previous = dc->brush;
      dc->brush = object;
      dc->brushObject = std::static_pointer_cast<Brush>(found);
      return previous;
    case OBJ_PEN:
      previous = dc->pen;
      dc->pen = object;
      dc->penObject = std::static_pointer_cast<Pen>(found);
      return previous;
    case OBJ_FONT:
      previous = dc->font;
      dc->font = object;
      dc->fontObject = std::static_pointer_cast<Font>(found);
      return previous;
    // DCs share the object table, so a DC handle is found above and ends here.
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

TWLAPI BOOL DeleteObject(HGDIOBJ object) {
  auto found = FindObject(object);
  if (!found) {
    // Regions live in the window manager's table.
    if (twl::user::DeleteRegionHandle(object)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reports success but leaves the stock object in the table, so its handle stays usable by
  // everyone.
  if (found->stock) return TRUE;
  // A DC has to go through DeleteDC or ReleaseDC. Removing it here would skip DeselectAll and
  // leave its bitmap marked as selected.
  DWORD type = found->Type();
  if (type == OBJ_DC || type == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A bitmap still selected into a DC cannot go; pens, brushes and fonts
  // can, and the DC keeps drawing with them until something else is
  // selected.
  if (type == OBJ_BITMAP && static_cast<Bitmap&>(*found).selectedIn) {
    SetLastError(ERROR_BUSY);
    return FALSE;
  }
  // Drops only the table's entry. A DC that has the object selected holds its own shared_ptr to
  // it.
  RemoveObject(object);
  return TRUE;
}

TWLAPI DWORD GetObjectType(HGDIOBJ object) {
  auto found = FindObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return found->Type();
}

// Returns the stored handle without looking it up again, so a pen, brush or font deleted while
// selected is still reported.
TWLAPI HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto dc = FindDc(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP:
      return dc->bitmap;
    case OBJ_BRUSH:
      return dc->brush;
    case OBJ_PEN:
      return dc->pen;
    case OBJ_FONT:
      return dc->font;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

TWLAPI COLORREF SetTextColor(HDC handle, COLORREF colour) {
  auto dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  // Masking off the top byte turns 0xFF112233 into 0x00112233. It also keeps CLR_INVALID, which
  // has all bits set, from being stored and later returned as if it were a colour.
  return std::exchange(dc->textColour, colour & 0x00FFFFFF);
}

TWLAPI COLORREF GetTextColor(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->textColour : CLR_INVALID;
}

TWLAPI COLORREF SetBkColor(HDC handle, COLORREF colour) {
  auto dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColour, colour & 0x00FFFFFF);
}

TWLAPI COLORREF GetBkColor(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->bkColour : CLR_INVALID;
}

TWLAPI int SetBkMode(HDC handle, int mode) {
  auto dc = FindDc(handle);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The previous mode is TRANSPARENT or OPAQUE, both nonzero, so a result of 0 can only mean
  // failure.
  return std::exchange(dc->bkMode, mode);
}

TWLAPI int GetBkMode(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->bkMode : 0;
}

TWLAPI int SetROP2(HDC handle, int mode) {
  auto dc = FindDc(handle);
  if (!dc) return 0;
  // The raster operations run without gaps from R2_BLACK (1) to R2_WHITE (16), so a range check is
  // enough. PlotWithPen is where the mode takes effect.
  if (mode < R2_BLACK || mode > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(dc->rop2, mode);
}

TWLAPI int GetROP2(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->rop2 : 0;
}

TWLAPI UINT SetTextAlign(HDC handle, UINT align) {
  auto dc = FindDc(handle);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->textAlign, align);
}

TWLAPI UINT GetTextAlign(HDC handle) {
  auto dc = FindDc(handle);
  return dc ? dc->textAlign : GDI_ERROR;
}

TWLAPI BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = FindDc(handle);
  if (!dc) return FALSE;
  // The origin is kept relative to the DC's own area, as a window DC's
  // logical 0,0 is its client corner.
  POINT base{dc->baseClip.left, dc->baseClip.top};
  if (previous) *previous = POINT{dc->origin.x - base.x, dc->origin.y - base.y};
  // With a base of 8 and x = 5 the device origin becomes 13, and the next call reports 5 as the
  // previous value. The clip is kept in device coordinates and does not move along.
  dc->origin = POINT{base.x + x, base.y + y};
  return TRUE;
}

TWLAPI BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) {
  auto dc = FindDc(handle);
  if (!dc || !origin) return FALSE;
  *origin = POINT{dc->origin.x - dc->baseClip.left, dc->origin.y - dc->baseClip.top};
  return TRUE;
}

// Can only shrink the clip, since each edge is combined with the present one. The rectangle is
// converted with the origin in force now, and later origin changes do not shift the result.
TWLAPI int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = FindDc(handle);
  if (!dc) return 0;
  POINT a = dc->ToDevice(left, top);
  POINT b = dc->ToDevice(right, bottom);
  RECT& c = dc->clip;
  c.left = std::max<LONG>(c.left, a.x);
  c.top = std::max<LONG>(c.top, a.y);
  // Keeps the clip from turning inside out. A clip of 0 to 100 cut with 150 to 200 becomes 150 to
  // 150, which is empty and stays empty under further cuts.
  c.right = std::max<LONG>(c.left, std::min<LONG>(c.right, b.x));
  c.bottom = std::max<LONG>(c.top, std::min<LONG>(c.bottom, b.y));
  return c.right > c.left && c.bottom > c.top ? SIMPLEREGION : NULLREGION;
}

// Answers in logical coordinates: a drawable area from 0 to 100 with the origin at 20 is reported
// as -20 to 80. Unlike IntersectClipRect, it also takes the surface's size into account.
TWLAPI int GetClipBox(HDC handle, LPRECT rect) {
  auto dc = FindDc(handle);
  if (!dc || !rect) return 0;
  RECT area = dc->DrawableArea();
  *rect = RECT{area.left - dc->origin.x, area.top - dc->origin.y, area.right - dc->origin.x,
               area.bottom - dc->origin.y};
  return area.right > area.left && area.bottom > area.top ? SIMPLEREGION : NULLREGION;
}
