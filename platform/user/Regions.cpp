// The region calls over HRGN handles, and window shapes (SetWindowRgn).
#include <atomic>
#include <cstring>
#include <mutex>

#include "RegionHandles.h"
#include "ScreenEvents.h"
#include "WindowManager.h"
#include "platform/kernel/IdTable.h"
#include "twlwin/errors.h"
#include "twlwin/regions.h"
#include "twlwin/testing_gdi.h"

namespace twl::user {

namespace {

// Handles share these objects through shared_ptr, so one found by a thread outlives its removal
// from the table. `lock` covers `region` and must be held for every read or change of it.
struct RegionObject {
  std::mutex lock;
  Region region;
};

IdTable<RegionObject>& Table() {
  static auto* table = new IdTable<RegionObject>;
  return *table;
}

// Takes no lock on the object: the caller locks it before touching the region. The returned
// pointer keeps the object alive even if another thread deletes the handle meanwhile.
std::shared_ptr<RegionObject> Find(HRGN handle) {
  auto object = Table().Find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Largest RGNDATA accepted: plenty for any window shape built from a mask.
constexpr DWORD kMaxRegionRects = 1u << 20;
// A lower limit that tests set to make large region data fail.
std::atomic<DWORD> testRectLimit{0xFFFFFFFF};

}  // namespace

// Counts rectangles after banding, not those the region was built from: two that touch side by
// side with equal heights count as one and give SIMPLEREGION, while an L shape needs two bands and
// gives COMPLEXREGION.
int Complexity(const Region& region) {
  if (region.Empty()) return NULLREGION;
  return region.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN NewRegionHandle(Region region) {
  auto object = std::make_shared<RegionObject>();
  object->region = std::move(region);
  uint32_t id = Table().Insert(std::move(object));
  if (!id) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  // A failed insert leaves id 0, which becomes the null handle callers test for.
  return reinterpret_cast<HRGN>(static_cast<uintptr_t>(id));
}

// Hands out a copy so that callers compute with no lock held. CombineRgn relies on this: it never
// holds two region locks at once, so its destination may also be one of its sources.
std::optional<Region> CopyRegion(HRGN handle) {
  auto object = Find(handle);
  if (!object) return std::nullopt;
  std::lock_guard guard(object->lock);
  return object->region;
}

int ReplaceRegion(HRGN handle, const Region& region) {
  auto object = Find(handle);
  if (!object) return ERROR;
  std::lock_guard guard(object->lock);
  object->region = region;
  return Complexity(region);
}

// Once out of the table the handle is dead, but a thread that found the object earlier may still
// be using it, so the move waits for the object's lock. Such a thread arriving later finds an
// empty region.
std::optional<Region> TakeRegion(HRGN handle) {
  auto object = Table().Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  std::lock_guard guard(object->lock);
  return std::move(object->region);
}

}  // namespace twl::user

using namespace twl::user;
using twl::Region;

TWLAPI HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Like Windows, a rectangle given corner-swapped is normalised.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Equal edges, as in 5, 0, 5, 9, make an empty region behind a valid handle, not a failure.
  return NewRegionHandle(Region(RECT{left, top, right, bottom}));
}

TWLAPI HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// The order of the tests matters: `size` must cover the header before its fields are read and
// before the subtraction. With a 32-byte header and 16-byte rectangles, nCount 3 needs a size of
// at least 80. The cap on nCount keeps the product and the allocation bounded.
TWLAPI HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data) {
  if (xform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize != sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES || data->rdh.nCount > kMaxRegionRects || data->rdh.nCount > testRectLimit ||
      size - sizeof(RGNDATAHEADER) < static_cast<size_t>(data->rdh.nCount) * sizeof(RECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> rects(data->rdh.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
  return NewRegionHandle(Region::FromRects(rects));
}

// Can only tighten the limit, since kMaxRegionRects is still tested beside it.
TWLAPI void TwlTestLimitExtCreateRegion(DWORD maxRects) { testRectLimit = maxRects; }

// Each failure returns before ReplaceRegion, so the destination keeps its old region. RGN_COPY
// never looks at source2; the other modes need both sources valid, even when the mode itself then
// proves unknown.
TWLAPI int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  auto a = CopyRegion(source1);
  if (!a) return ERROR;
  if (mode == RGN_COPY) return ReplaceRegion(destination, *a);
  auto b = CopyRegion(source2);
  if (!b) return ERROR;
  Region::Op op;
  switch (mode) {
    case RGN_AND: op = Region::Op::And; break;
    case RGN_OR: op = Region::Op::Or; break;
    case RGN_XOR: op = Region::Op::Xor; break;
    case RGN_DIFF: op = Region::Op::Diff; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
  }
  return ReplaceRegion(destination, Region::Combine(*a, *b, op));
}

TWLAPI BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // An empty rectangle still counts as success: its complexity is NULLREGION, which is 1, while
  // ERROR is 0.
  return ReplaceRegion(region, Region(RECT{left, top, right, bottom})) != ERROR;
}

// Moves the region in place under its lock, not by copy and replace, so two threads offsetting the
// same handle both take effect.
TWLAPI int OffsetRgn(HRGN handle, int dx, int dy) {
  auto object = Find(handle);
  if (!object) return ERROR;
  std::lock_guard guard(object->lock);
  object->region.Offset(dx, dy);
  return Complexity(object->region);
}

TWLAPI int GetRgnBox(HRGN handle, LPRECT rect) {
  auto region = CopyRegion(handle);
  if (!region || !rect) return ERROR;
  *rect = region->Bounds();
  return Complexity(*region);
}

// Right and bottom edges lie outside: a region of 0, 0, 10, 10 holds (9, 9) but not (10, 9).
TWLAPI BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = CopyRegion(handle);
  return region && region->Contains(x, y);
}

TWLAPI BOOL RectInRegion(HRGN handle, const RECT* rect) {
  auto region = CopyRegion(handle);
  return region && rect && region->Intersects(*rect);
}

// Regions with the same pixels have the same bands however they were built, so comparing bands is
// enough. A bad handle equals nothing, not even itself.
TWLAPI BOOL EqualRgn(HRGN handle1, HRGN handle2) {
  auto a = CopyRegion(handle1);
  auto b = CopyRegion(handle2);
  return a && b && *a == *b;
}

// Returns the needed size both when it copies and when the buffer is null or too small, so callers
// compare the result with their own `size`. Two rectangles need 32 + 2 * 16 = 64 bytes; a smaller
// buffer is left untouched.
TWLAPI DWORD GetRegionData(HRGN handle, DWORD size, LPRGNDATA data) {
  auto region = CopyRegion(handle);
  if (!region) return 0;
  std::vector<RECT> rects = region->Rects();
  DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data || size < needed) return needed;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = region->Bounds();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

namespace twl::user {

// Unlike TakeRegion, sets no last error for an object that is not in the table; the false result
// alone says so.
bool DeleteRegionHandle(HGDIOBJ object) {
  if (!object) return false;
  return Table().Remove(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object))) != nullptr;
}

}  // namespace twl::user

TWLAPI int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  {
    // Looked up before the region is taken, so that a bad window leaves the caller's handle still
    // usable.
    Guard guard(Lock());
    if (!FindLocked(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  std::optional<Region> shape;
  if (region) {
    // The window owns the region from now on; the caller's handle is gone.
    shape = TakeRegion(region);
    if (!shape) return 0;
  }
  ScreenChanges changes;
  {
    Guard guard(Lock());
    // The lock was let go while the region was taken, so the window may have been destroyed since
    // and the earlier lookup can't be reused.
    Window* w = FindLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // With a null `region` this clears the shape, and the window is its plain rectangle again.
    w->shape = std::move(shape);
    LayoutChangedLocked();
    changes.AddLocked(TWL_SCREEN_RESHAPED, *w, ScreenRectLocked(*w));
  }
  // Listeners run inside Tell, so it comes after the guard's scope has ended.
  changes.Tell();
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

TWLAPI int GetWindowRgn(HWND window, HRGN region) {
  std::optional<Region> shape;
  {
    Guard guard(Lock());
    Window* w = FindLocked(window);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return ERROR;
    }
    // Copied out so that the window manager's lock and the region's own lock are never held
    // together. The window keeps its shape; the caller's region receives a copy.
    shape = w->shape;
  }
  if (!shape) return ERROR;  // no shape set: the window is its rectangle
  return ReplaceRegion(region, *shape);
}
