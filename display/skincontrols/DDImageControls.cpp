/*
 * Input and drawing meet only in the stored value: the mouse handlers keep a point and notify the
 * owner, and nothing here turns that point into a new value by itself. Both concrete controls
 * override HitTestInput with a mask, so the shared press, drag and release rules follow their
 * shape. The slider flood-fills a work mask, keeps the result as runs for one position and copies
 * those from a bitmap into a locked surface, while the tracking image needs a single blit. Draw
 * answers 1 when there is nothing to show, and 0 only after recording a DirectDraw error.
 */
#include "display/skincontrols/DDImageControls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/controls/DDControlServices.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "skins/bars/BarData.h"

// ---------------------------------------------------------------------------
// CDDImageControl

int CDDImageControl::Create(int id, DDControlCallback callback, void* owner, const RECT& rect, int maximum, int value) {
  if (!CDDControl::Create(id, callback, owner, rect)) return 0;
  // Both numbers are stored as given. The drawing code clamps the value, so one outside the range
  // still draws as the nearest end.
  m_Maximum = maximum;
  m_Value = value;
  m_Tracking = false;
  return 1;
}

void CDDImageControl::OnMouseDown(int button, int x, int y) {
  if (button != 0 || !HitTestInput(x, y)) return;
  m_Point = POINT{x, y};
  // Set before the owner is told, so a StopTracking call made inside the callback stays in force.
  m_Tracking = true;
  Notify(DDN_TRACK_BEGIN, &m_Point);
}

void CDDImageControl::OnMouseMove(int x, int y) {
  // The release may have gone to another window: then the move is not a
  // drag.
  if (!m_Tracking || GetAsyncKeyState(VK_LBUTTON) >= 0) return;
  m_Point = POINT{x, y};
  // The search moves m_Point itself onto the control. When nothing is near enough the move goes
  // unreported, but tracking stays on, so the drag resumes once the pointer comes back.
  if (FindNearestInside(m_Point, kNearestLimit)) Notify(DDN_TRACK_MOVE, &m_Point);
}

void CDDImageControl::OnMouseUp(int button, int x, int y) {
  if (button != 0) return;
  if (HitTestInput(x, y)) {
    m_Point = POINT{x, y};
    Notify(DDN_TRACK_END, &m_Point);
  }
  // Cleared after the notification, so the owner still sees IsTracking as it was during the drag.
  m_Tracking = false;
}

// Searches square rings of growing distance d, so "nearest" counts the larger of the x and y
// offsets, and the scan order decides within a ring. With a control covering x from 100 and y from
// 0 to 50, the point (97, 20) fails at d = 1 and 2; at d = 3 the top row y = 17 is scanned first
// and gives (100, 17), not (100, 20). A limit of 50 costs up to 10201 hit tests.
bool CDDImageControl::FindNearestInside(POINT& point, int limit) const {
  if (HitTestInput(point.x, point.y)) return true;
  const auto take = [&](int x, int y) {
    if (!HitTestInput(x, y)) return false;
    point = POINT{x, y};
    return true;
  };
  const int px = point.x;
  const int py = point.y;
  for (int d = 1; d <= limit; ++d) {
    for (int x = px - d; x <= px + d; ++x)
      if (take(x, py - d)) return true;
    for (int x = px - d; x <= px + d; ++x)
      if (take(x, py + d)) return true;
    // The side columns leave out the corners, which the top and bottom rows have already tested.
    for (int y = py - d + 1; y <= py + d - 1; ++y)
      if (take(px - d, y)) return true;
    for (int y = py - d + 1; y <= py + d - 1; ++y)
      if (take(px + d, y)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// CDDSlider

namespace {

// A cell whose run is still to be filled. Seeds wait on a vector instead of in recursive calls, so
// a large shape cannot exhaust the call stack.
struct Seed {
  int x;
  int y;
};

}  // namespace

int CDDSlider::Create(int id, DDControlCallback callback, void* owner, const RECT& rect, const BYTE* shapeMask,
                      const CBarData* barData, const CDIBitmap* picture, int value) {
  const int positions = barData ? barData->GetSegmentCount() : 0;
  if (!CDDImageControl::Create(id, callback, owner, rect, positions - 1, value)) return 0;
  m_BarData = barData;
  m_ShapeMask = shapeMask;
  m_Picture = picture;
  m_Width = std::max(0, GetWidth());
  m_Height = std::max(0, GetHeight());
  // This size is also the number of bytes read from the shape mask, so the caller's mask must hold
  // width times height bytes. It has to be set before ComputeRowFlags runs.
  m_WorkMask.assign(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0);
  m_RowFlags.assign(static_cast<size_t>(m_Height), 0);
  ComputeRowFlags();
  // Runs kept from an earlier Create could match the new value by number while belonging to
  // another bar.
  m_Runs.clear();
  m_RunsValue.reset();
  return 1;
}

void CDDSlider::Destroy() {
  m_BarData = nullptr;
  m_ShapeMask = nullptr;
  m_Picture = nullptr;
  m_WorkMask.clear();
  m_RowFlags.clear();
  m_Runs.clear();
  m_RunsValue.reset();
  m_Width = m_Height = 0;
  CDDImageControl::Destroy();
}

int CDDSlider::HitTestInput(int x, int y) const {
  // The rectangle test comes first because it keeps the mask index in range.
  if (!HitTest(x, y)) return 0;
  return !m_ShapeMask || MaskAt(m_ShapeMask, m_Width, x - GetRect().left, y - GetRect().top) ? 1 : 0;
}

int CDDSlider::ValueAt(int x, int y) const {
  if (!m_BarData) return 0;
  // A negative segment index from the bar data becomes position 0.
  return std::max(0, m_BarData->FindNearestSegment(x - GetRect().left, y - GetRect().top));
}

// A scanline fill over the non-zero cells from the bar's fill point. Each
// run is taken whole; the fill goes on into the row above or below when
// `goes(row, direction)` allows it (-1 up, +1 down), and `continued` hears
// of each row it went on from. Every visited cell becomes 0. The fill
// never leaves the control, wherever the bar data puts its fill point.
template <typename Visit>
static void FloodCells(std::vector<BYTE>& cells, int width, int height, POINT start, Visit visit,
                       const std::vector<int>* flags, std::vector<int>* continued) {
  const auto at = [&](int x, int y) -> BYTE& { return cells[static_cast<size_t>(y) * width + x]; };
  if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height) return;
  std::vector<Seed> seeds{Seed{start.x, start.y}};
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    // A cell can be seeded more than once, or be filled through another seed before its own is
    // popped; it is 0 by then.
    if (at(seed.x, seed.y) == 0) continue;
    int left = seed.x;
    while (left > 0 && at(left - 1, seed.y) != 0) --left;
    int right = left;
    while (right < width && at(right, seed.y) != 0) {
      visit(right, seed.y, at(right, seed.y));
      // Clearing the cell is the only record of the visit, and it is what makes the fill end.
      at(right, seed.y) = 0;
      ++right;
    }
    for (const int direction : {-1, 1}) {
      const int row = seed.y + direction;
      if (row < 0 || row >= height) continue;
      if (flags && !((*flags)[seed.y] & (direction < 0 ? 1 : 2))) continue;
      // One seed is pushed for each open stretch touching the run: cells 1 1 0 1 1 give seeds at
      // the first and fourth. A stretch may begin left of its seed, which is why a popped seed
      // first walks left.
      bool inRun = false;
      for (int x = left; x < right; ++x) {
        const bool open = at(x, row) != 0;
        if (open && !inRun) {
          seeds.push_back(Seed{x, row});
          if (continued) (*continued)[seed.y] |= direction < 0 ? 1 : 2;
        }
        inRun = open;
      }
    }
  }
}

// Records in which directions a fill of the whole bar, without a barrier, passes from row to row.
// RunsOfValue later holds the real fill to these directions, so the flags must exist before the
// first drawing.
void CDDSlider::ComputeRowFlags() {
  std::fill(m_RowFlags.begin(), m_RowFlags.end(), 0);
  if (!m_BarData || m_Height == 0) return;
  const POINT fill = m_BarData->GetFillPoint();
  if (m_ShapeMask) {
    // The fill consumes its cells, so it works on a copy and leaves the caller's mask intact.
    std::vector<BYTE> copy(m_ShapeMask, m_ShapeMask + m_WorkMask.size());
    for (BYTE& cell : copy) cell = cell != 0 ? 1 : 0;
    FloodCells(
        copy, m_Width, m_Height, fill, [](int, int, BYTE) {}, nullptr, &m_RowFlags);
    return;
  }
  // Without a mask the fill only moves away from its own row. For height 10 and fill row 5, rows 1
  // to 5 get flag 1 and rows 5 to 8 get flag 2, so row 5 carries both.
  const int fillRow = std::clamp<int>(fill.y, 0, m_Height - 1);
  for (int row = 1; row <= fillRow; ++row) m_RowFlags[row] |= 1;
  for (int row = fillRow; row <= m_Height - 2; ++row) m_RowFlags[row] |= 2;
}

void CDDSlider::ResetWorkMask() {
  if (m_ShapeMask)
    std::transform(m_ShapeMask, m_ShapeMask + m_WorkMask.size(), m_WorkMask.begin(),
                   [](BYTE cell) { return static_cast<BYTE>(cell != 0 ? kPaint : kWall); });
  else
    std::fill(m_WorkMask.begin(), m_WorkMask.end(), static_cast<BYTE>(kPaint));
}

// The current position's edge as a wall of 0 cells: the longer axis is
// stepped one pixel at a time, the other follows the slope, truncated.
// Cells outside the control are left out.
void CDDSlider::DrawBarrier() {
  const int count = m_BarData ? m_BarData->GetSegmentCount() : 0;
  if (count <= 0) return;
  // SetValue accepts any number, so the index is clamped here.
  const BarSegment& edge = m_BarData->GetSegments()[std::clamp(GetValue(), 0, count - 1)];
  const int dx = edge.x2 - edge.x1;
  const int dy = edge.y2 - edge.y1;
  const bool alongX = std::abs(dx) > std::abs(dy);
  const int steps = alongX ? std::abs(dx) : std::abs(dy);
  // An edge from (2, 0) to (5, 6) takes 6 steps along y with slope 0.5, giving x = 2, 2, 3, 3, 4,
  // 4, 5. Such a wall may touch only at corners and still hold, because FloodCells never crosses
  // diagonally. A single-point edge has 0 steps and avoids the division.
  const double slope = steps == 0 ? 0.0 : static_cast<double>(alongX ? dy : dx) / steps;
  const int stepMain = (alongX ? dx : dy) < 0 ? -1 : 1;
  double other = alongX ? edge.y1 : edge.x1;
  int main = alongX ? edge.x1 : edge.y1;
  for (int step = 0; step <= steps; ++step, main += stepMain, other += slope) {
    const int x = alongX ? main : static_cast<int>(other);
    const int y = alongX ? static_cast<int>(other) : main;
    if (IsInside(x, y)) WorkCell(x, y) = kWall;
  }
}

// The fill reaches the same cells whatever the clip, so the runs it paints
// depend on the position alone: they are found once a position, and a
// paint copies the runs' parts inside its clip.
const std::vector<CDDSlider::Run>& CDDSlider::RunsOfValue() {
  const int value = GetValue();
  if (m_RunsValue == value) return m_Runs;
  m_Runs.clear();
  m_RunsValue = value;
  // The last fill left zeros behind, so the mask is rebuilt first; the barrier must follow, or the
  // reset would erase it. Draw has already checked that the bar data and the picture exist.
  ResetWorkMask();
  DrawBarrier();
  const int pictureWidth = static_cast<int>(m_Picture->GetWidth());
  const int pictureHeight = static_cast<int>(m_Picture->GetHeight());
  // The fill visits a row's cells left to right: neighbouring cells are
  // gathered into one run.
  const auto gather = [&](int cx, int cy, BYTE) {
    // Cells beyond the picture are filled but not recorded, so the copy in Draw cannot read past
    // its pixels.
    if (cx >= pictureWidth || cy >= pictureHeight) return;
    if (!m_Runs.empty() && m_Runs.back().y == cy && m_Runs.back().to == cx)
      ++m_Runs.back().to;
    else
      m_Runs.push_back(Run{cy, cx, cx + 1});
  };
  FloodCells(m_WorkMask, m_Width, m_Height, m_BarData->GetFillPoint(), gather, &m_RowFlags, nullptr);
  return m_Runs;
}

int CDDSlider::Draw(IDirectDrawSurface2* surface, int x, int y, const RECT* clip) {
  if (!IsVisible() || !m_BarData || !m_Picture || m_Width == 0 || m_Height == 0) return 1;
  RECT target = GetRect();
  if (clip && !IntersectRect(&target, &target, clip)) return 1;
  // Rounds bits up to whole bytes: 15 and 16 give 2, 24 gives 3.
  const int bytes = (static_cast<int>(m_Picture->GetFormat().bitsPerPixel) - 1) / 8 + 1;
  const std::vector<Run>& runs = RunsOfValue();

  // The clip was applied in the control's coordinates; x and y shift only the surface position.
  // Lock returns the address of this rectangle's top left corner, so the copy below counts from
  // top and left.
  RECT locked{target.left + x, target.top + y, target.right + x, target.bottom + y};
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HRESULT result = surface->Lock(&locked, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  // A picture of another depth than the surface would be copied out of
  // step with it.
  const int surfaceBytes = (static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount) - 1) / 8 + 1;
  if (surfaceBytes != bytes) {
    surface->Unlock(desc.lpSurface);
    ddcontrols::SetDirectDrawError(DDERR_INVALIDPIXELFORMAT);
    return 0;
  }
  const RECT& rect = GetRect();
  // The target's cells, in the control's own coordinates.
  const int left = static_cast<int>(target.left - rect.left), right = static_cast<int>(target.right - rect.left);
  const int top = static_cast<int>(target.top - rect.top), bottom = static_cast<int>(target.bottom - rect.top);
  const int pictureHeight = static_cast<int>(m_Picture->GetHeight());
  const size_t stride = static_cast<size_t>(m_Picture->GetBytesPerRow()) + m_Picture->GetRowPadding();
  const BYTE* pixels = m_Picture->GetPixels();
  auto* base = static_cast<BYTE*>(desc.lpSurface);
  for (const Run& run : runs) {
    // A run of 10 to 40 under a clip of 20 to 30 copies cells 20 to 29, starting at the locked
    // rectangle's first column.
    const int from = std::max(run.from, left), to = std::min(run.to, right);
    if (run.y < top || run.y >= bottom || from >= to) continue;
    // A bottom-up bitmap stores its last row first: in a picture 100 high, row 0 is read from
    // stored row 99.
    const int row = m_Picture->IsTopDown() ? run.y : pictureHeight - 1 - run.y;
    std::memcpy(base + static_cast<ptrdiff_t>(run.y - top) * desc.lPitch + static_cast<ptrdiff_t>(from - left) * bytes,
                pixels + static_cast<size_t>(row) * stride + static_cast<size_t>(from) * bytes,
                static_cast<size_t>(to - from) * static_cast<size_t>(bytes));
  }
  result = surface->Unlock(desc.lpSurface);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// CDDTrackingImage

CDDTrackingImage::~CDDTrackingImage() {
  if (IsCreated()) CDDTrackingImage::Destroy();
}

int CDDTrackingImage::Create(int id, DDControlCallback callback, void* owner, const RECT& rect, const BYTE* hitMask,
                             IDirectDrawSurface2* picture, int maximum, int value) {
  if (!CDDImageControl::Create(id, callback, owner, rect, maximum, value)) return 0;
  m_HitMask = hitMask;
  // The new reference is taken before the old one is dropped, so passing the same picture again
  // cannot destroy it.
  if (picture) picture->AddRef();
  if (m_Picture) m_Picture->Release();
  m_Picture = picture;
  m_BlitFlags = picture ? KeyFlagOf(picture) : 0;
  return 1;
}

void CDDTrackingImage::Destroy() {
  if (m_Picture) m_Picture->Release();
  m_Picture = nullptr;
  m_HitMask = nullptr;
  m_BlitFlags = 0;
  CDDImageControl::Destroy();
}

int CDDTrackingImage::HitTestInput(int x, int y) const {
  if (!HitTest(x, y)) return 0;
  return !m_HitMask || MaskAt(m_HitMask, GetWidth(), x - GetRect().left, y - GetRect().top) ? 1 : 0;
}

int CDDTrackingImage::ValueAt(int x, int y) const {
  const int maximum = GetMaximum();
  if (maximum <= 0 || GetWidth() <= 0) return 0;
  // The proportion alone never reaches the maximum inside the control: with width 200 and maximum
  // 100, column 199 gives 99.
  if (x == GetRect().right - 1) return maximum;
  const long long value = static_cast<long long>(x - GetRect().left) * maximum / GetWidth();
  return static_cast<int>(std::clamp<long long>(value, 0, maximum));
}

int CDDTrackingImage::Draw(IDirectDrawSurface2* surface, int x, int y, const RECT*) {
  const int maximum = GetMaximum();
  if (!IsVisible() || !m_Picture || maximum <= 0) return 1;
  const int value = std::clamp(GetValue(), 0, maximum);
  if (value == 0) return 1;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  HRESULT result = m_Picture->GetSurfaceDesc(&desc);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  // Never more than the picture holds.
  const long long shown = static_cast<long long>(GetWidth()) * value / maximum;
  // Width 200 with value 30 of 100 shows 60 columns. Source and target have the same size, so the
  // picture is cut and not scaled.
  const int width = static_cast<int>(std::min<long long>(shown, desc.dwWidth));
  const int height = std::min<int>(GetHeight(), static_cast<int>(desc.dwHeight));
  // A small value can round down to no columns, as 1 of 100 does at width 50.
  if (width <= 0 || height <= 0) return 1;
  RECT source{0, 0, width, height};
  const RECT& rect = GetRect();
  RECT target{rect.left + x, rect.top + y, rect.left + x + width, rect.top + y + height};
  result = surface->Blt(&target, m_Picture, &source, m_BlitFlags | DDBLT_WAIT, nullptr);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  return 1;
}
