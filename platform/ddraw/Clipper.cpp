/*
 * Keeps a clip region taken either from a window or from a rectangle list, never both: SetHWnd
 * drops the list, and SetClipList refuses while a window is set. A window's visible region is
 * asked for anew on each query, while a list is checked by ReadClipList and stored. ClipRect is
 * the short way for a list of at most one rectangle; when it answers false, ClipRegion gives the
 * region or reports that there is none.
 */
#include "Clipper.h"

#include <cstring>
#include <vector>

#include "platform/user/WindowLayout.h"

namespace twl::ddraw {
namespace {

// Far more rectangles than any window region has; a count beyond it is a
// damaged header, not a list.
constexpr DWORD kMaxClipRects = 1u << 20;

}  // namespace

HRESULT ReadClipList(const RGNDATA& data, Region* region) {
  const RGNDATAHEADER& header = data.rdh;
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES || header.nCount > kMaxClipRects)
    return DDERR_INVALIDCLIPLIST;
  const uint64_t bytes = static_cast<uint64_t>(header.nCount) * sizeof(RECT);
  // A size of 0 passes unchecked; any other must cover the list, so three rectangles need at least
  // 48 bytes.
  if (header.nRgnSize != 0 && header.nRgnSize < bytes) return DDERR_INVALIDCLIPLIST;
  std::vector<RECT> rects(header.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data.Buffer, static_cast<size_t>(bytes));
  // Empty rectangles pass, but one inverted rectangle fails the whole list, and `region` is then
  // left as it was.
  for (const RECT& r : rects)
    if (r.right < r.left || r.bottom < r.top) return DDERR_INVALIDCLIPLIST;
  *region = Region::FromRects(rects);
  return DD_OK;
}

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDirectDrawClipper) return E_NOINTERFACE;
  *object = static_cast<IDirectDrawClipper*>(this);
  AddRef();
  return S_OK;
}

ULONG Clipper::AddRef() { return ++references_; }

ULONG Clipper::Release() {
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT Clipper::GetClipList(LPRECT rect, LPRGNDATA data, LPDWORD size) {
  if (!size) return DDERR_INVALIDPARAMS;
  Region region;
  if (window_) {
    region = user::VisibleRegion(window_);
  } else if (list_) {
    region = *list_;
  } else {
    return DDERR_NOCLIPLIST;
  }
  if (rect) region &= Region(*rect);
  std::vector<RECT> rects = region.Rects();
  // Three rectangles need 32 + 3 * 16 = 80 bytes. A null `data` only asks for this size; a buffer
  // too small gets the size and no data.
  const uint64_t needed = sizeof(RGNDATAHEADER) + static_cast<uint64_t>(rects.size()) * sizeof(RECT);
  if (needed > 0xFFFFFFFFu) return DDERR_OUTOFMEMORY;
  if (!data) {
    *size = static_cast<DWORD>(needed);
    return DD_OK;
  }
  if (*size < needed) {
    *size = static_cast<DWORD>(needed);
    return DDERR_REGIONTOOSMALL;
  }
  RGNDATAHEADER& header = data->rdh;
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  header.rcBound = region.Bounds();
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return DD_OK;
}

HRESULT Clipper::GetHWnd(HWND* window) {
  if (!window) return DDERR_INVALIDPARAMS;
  *window = window_;
  return DD_OK;
}

HRESULT Clipper::SetClipList(LPRGNDATA data, DWORD flags) {
  if (flags != 0) return DDERR_INVALIDPARAMS;
  if (window_) return DDERR_CLIPPERISUSINGHWND;
  if (!data) {
    list_.reset();
    listRect_.reset();
    return DD_OK;
  }
  Region region;
  // Read into a local first, so a bad list leaves the former one in force.
  if (HRESULT result = ReadClipList(*data, &region); FAILED(result)) return result;
  listRect_.reset();
  // Must come before `region` is moved from. An empty list clips everything away, unlike no list
  // at all, and is kept as an empty rectangle.
  if (region.RectCount() <= 1) listRect_ = region.Empty() ? RECT{0, 0, 0, 0} : region.Bounds();
  list_ = std::move(region);
  return DD_OK;
}

HRESULT Clipper::SetHWnd(DWORD flags, HWND window) {
  if (flags != 0 || (window && !IsWindow(window))) return DDERR_INVALIDPARAMS;
  // A null window detaches the present one. The list goes either way, so none is in force until
  // SetClipList is called again.
  window_ = window;
  list_.reset();
  listRect_.reset();
  return DD_OK;
}

HRESULT Clipper::ClipRegion(const RECT& bounds, Region* region) const {
  if (window_) {
    *region = user::VisibleRegion(window_);
  } else if (list_) {
    *region = *list_;
  } else {
    return DDERR_NOCLIPLIST;
  }
  *region &= Region(bounds);
  return DD_OK;
}

// Unlike ClipRegion, this cuts the rectangle to no bounds; on false `rect` is untouched.
bool Clipper::ClipRect(RECT* rect) const {
  if (window_ || !listRect_) return false;
  *rect = *listRect_;
  return true;
}

}  // namespace twl::ddraw
