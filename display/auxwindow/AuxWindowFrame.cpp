// What the aux window takes from the skin's frame: margins, colours, part
// sizes and steps; the size rules; the mapping between window and frame
// picture coordinates; transparency and the border hit test.
#include <cmath>

#include "display/auxwindow/AuxWindow.h"
#include "display/frames/FrameGeometry.h"
#include "display/skinrender/DDSkin.h"
#include "display/state/DisplayLock.h"
#include "display/window/WindowHost.h"
#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "skins/masks/Mask.h"

namespace {

// Skin colour set entries: text and background of each control colour index.
constexpr int kTextEntries[CAuxWindow::kColorCount] = {12, 21, 15, 24, 18};
// Each background entry sits directly before its text entry in the skin's colour set: index 0
// pairs text 12 with background 11. Both tables must keep the same order.
constexpr int kBackEntries[CAuxWindow::kColorCount] = {11, 20, 14, 23, 17};

// Gives null unless every part is present, so callers can use the parts without testing each one.
// The pointer leads into the host's skin, so callers hold the display lock while they use it.
const CDDAuxWindowSkin* FrameOfSkin(CWindowHost& host) {
  const CDDAuxWindowSkin& skin = host.GetDDSkin().GetAuxWindowSkin();
  for (int index = 0; index < CDDAuxWindowSkin::kPartCount; ++index)
    if (!skin.GetPart(index)) return nullptr;
  return &skin;
}

// Dereferences the part unchecked, so the skin must have passed FrameOfSkin.
int WidthOf(const CDDAuxWindowSkin& skin, int part) { return static_cast<int>(skin.GetPart(part)->GetWidth()); }
int HeightOf(const CDDAuxWindowSkin& skin, int part) { return static_cast<int>(skin.GetPart(part)->GetHeight()); }

void SetSkinLostError() {
  SetThreadError(1, 0,
                 LocalText("CAuxWindow::ConvertCoordToUnstretched.SkinLost",
                           "Unable to convert coordinates because skin data is lost.")
                     .c_str());
}

}  // namespace

// Reads everything it needs under the display lock, then rebuilds the region and asks for a
// repaint once the new values are in place.
void CAuxWindow::ApplySkin() {
  {
    DisplayLockScope lock;
    CDDSkin& skin = GetHost().GetDDSkin();
    const CDDAuxWindowSkin& aux = skin.GetAuxWindowSkin();
    // Margins 0 and 2 count towards the width and 1 and 3 towards the height, as SetMinClientSize
    // adds them.
    for (int index = 0; index < 4; ++index) m_Margins[index] = aux.GetMargin(index);
    for (int index = 0; index < kColorCount; ++index) {
      m_TextColors[index] = skin.GetColorSet().GetSourceColor(kTextEntries[index]);
      m_BackColors[index] = skin.GetColorSet().GetSourceColor(kBackEntries[index]);
      m_Brushes[index] = GetHost().GetBrush(index);
    }
    // The nine parts are numbered row * 3 + column, so 3, 4 and 5 are the middle row and 1, 4 and
    // 7 the middle column.
    if (const CDDAuxWindowSkin* frame = FrameOfSkin(GetHost())) {
      m_LeftPartWidth = WidthOf(*frame, 3);
      m_RightPartWidth = WidthOf(*frame, 5);
      m_TopPartHeight = HeightOf(*frame, 1);
      m_BottomPartHeight = HeightOf(*frame, 7);
      const bool tileAcross = frame->GetHorzExpansionType() == 1 && !frame->GetHorzExpansionCut();
      const bool tileDown = frame->GetVertExpansionType() == 1 && !frame->GetVertExpansionCut();
      // When the centre is tiled and not cut, the window may only grow by whole tiles. The lower
      // bound of 1 keeps an empty part from giving AdjustSize a zero divisor.
      m_HorizontalStep = tileAcross ? std::max(WidthOf(*frame, 4), 1) : 1;
      m_VerticalStep = tileDown ? std::max(HeightOf(*frame, 4), 1) : 1;
    } else {
      // Without a complete frame a step of 1 turns rounding off, and AdjustSize applies only the
      // minimum size.
      m_LeftPartWidth = m_RightPartWidth = m_TopPartHeight = m_BottomPartHeight = 1;
      m_HorizontalStep = m_VerticalStep = 1;
    }
  }
  UpdateWindowRegion();
  InvalidateRect(nullptr);
  PostMessageA(GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
  m_SkinApplied = true;
}

// The brushes came from the host and are only forgotten here, not deleted. Sizes and steps fall
// back to the values ApplySkin uses for an incomplete frame.
void CAuxWindow::ReleaseSkin(int) {
  for (int& margin : m_Margins) margin = 0;
  for (HBRUSH& brush : m_Brushes) brush = nullptr;
  m_LeftPartWidth = m_RightPartWidth = m_TopPartHeight = m_BottomPartHeight = 1;
  m_HorizontalStep = m_VerticalStep = 1;
  m_SkinApplied = false;
}

// Changes the sizes in place and tells whether either differs. The minimum comes first and the
// rounding only goes up, so the result cannot drop below it again.
bool CAuxWindow::AdjustSize(int& width, int& height) const {
  const int oldWidth = width, oldHeight = height;
  if (width < m_MinWidth) width = m_MinWidth;
  if (height < m_MinHeight) height = m_MinHeight;
  auto toStep = [](int& size, int sides, int step) {
    if (step <= 1) return;
    // With sides of 20 and a step of 16, size 105 leaves 85 % 16 = 5 and grows by 11 to 116. Below
    // the sides the remainder is negative: size 10 gives -10 and grows to 20.
    const int remainder = (size - sides) % step;
    if (remainder > 0) size += step - remainder;
    else if (remainder < 0) size -= remainder;
  };
  toStep(width, m_LeftPartWidth + m_RightPartWidth, m_HorizontalStep);
  toStep(height, m_TopPartHeight + m_BottomPartHeight, m_VerticalStep);
  return width != oldWidth || height != oldHeight;
}

// Twice the search depth keeps the border zones of opposite edges from overlapping. The result
// tells whether the window was resized; false is not a failure.
bool CAuxWindow::SetMinSize(int width, int height) {
  m_MinWidth = std::max(width, 2 * m_BorderSearchDepth);
  m_MinHeight = std::max(height, 2 * m_BorderSearchDepth);
  int newWidth = GetWidth(), newHeight = GetHeight();
  if (!AdjustSize(newWidth, newHeight)) return false;
  SetSize(newWidth, newHeight);
  return true;
}

// Uses the margins in force at the time of the call; after ReleaseSkin they are zero and the
// client size counts alone.
bool CAuxWindow::SetMinClientSize(int width, int height) {
  return SetMinSize(width + m_Margins[0] + m_Margins[2], height + m_Margins[1] + m_Margins[3]);
}

// Widths come from parts 3, 4 and 5 and heights from 1, 4 and 7. The caller must hold the display
// lock, and false leaves the arrays unset.
bool CAuxWindow::FrameParts(int (&widths)[3], int (&heights)[3]) const {
  const CDDAuxWindowSkin* frame = FrameOfSkin(GetHost());
  if (!frame) return false;
  for (int index = 0; index < 3; ++index) {
    widths[index] = WidthOf(*frame, 3 + index);
    heights[index] = HeightOf(*frame, 1 + 3 * index);
  }
  return true;
}

// Maps a point in a window of the given size back to the frame picture at its natural size. On
// failure the coordinates are unchanged and the thread error is set.
bool CAuxWindow::ConvertCoordToUnstretched(int& x, int& y, int width, int height) const {
  DisplayLockScope lock;
  int widths[3], heights[3];
  if (!FrameParts(widths, heights)) {
    SetSkinLostError();
    return false;
  }
  x = FrameToUnstretched(x, {widths[0], widths[1], widths[2]}, width);
  y = FrameToUnstretched(y, {heights[0], heights[1], heights[2]}, height);
  return true;
}

// The opposite direction of ConvertCoordToUnstretched, with the same part sizes and the same
// failure behaviour.
bool CAuxWindow::ConvertCoordToStretched(int& x, int& y, int width, int height) const {
  DisplayLockScope lock;
  int widths[3], heights[3];
  if (!FrameParts(widths, heights)) {
    SetSkinLostError();
    return false;
  }
  x = FrameToStretched(x, {widths[0], widths[1], widths[2]}, width);
  y = FrameToStretched(y, {heights[0], heights[1], heights[2]}, height);
  return true;
}

bool CAuxWindow::IsTransparentAt(int x, int y) const {
  const int width = GetWidth(), height = GetHeight();
  // Everything outside the window counts as transparent, which gives even a rectangular window a
  // border for HitTestBorder to find.
  if (x < 0 || y < 0 || x >= width || y >= height) return true;
  // ConvertCoordToUnstretched takes this lock again on the same thread, so it has to be
  // re-entrant.
  DisplayLockScope lock;
  const CDDAuxWindowSkin* frame = FrameOfSkin(GetHost());
  if (!frame) return false;
  int px = x, py = y;
  if (!ConvertCoordToUnstretched(px, py, width, height)) return false;
  const int wl = WidthOf(*frame, 3), wc = WidthOf(*frame, 4);
  const int ht = HeightOf(*frame, 1), hm = HeightOf(*frame, 4);
  const int column = px < wl ? 0 : px < wl + wc ? 1 : 2;
  const int row = py < ht ? 0 : py < ht + hm ? 1 : 2;
  // Makes the point relative to its part. With a left part 10 wide and a centre 16 wide, picture
  // column 30 falls in the right part at 30 - 26 = 4.
  px -= column == 0 ? 0 : column == 1 ? wl : wl + wc;
  py -= row == 0 ? 0 : row == 1 ? ht : ht + hm;
  const CMask* mask = frame->GetMask(row * 3 + column);
  // A mask smaller than its part keeps the rest opaque.
  if (!mask || !mask->GetBytes() || px < 0 || py < 0 || px >= mask->GetWidth() || py >= mask->GetHeight())
    return false;
  return !mask->IsInside(px, py);
}

// A point is on the border when it is opaque itself but has a transparent point close by, so the
// test follows the skin's outline. The edge is written only when the result is true.
bool CAuxWindow::HitTestBorder(int x, int y, int& edge) const {
  if (IsTransparentAt(x, y)) return false;
  const int depth = m_BorderSearchDepth;
  bool found = false;
  // Searches the four quadrants around the point up to depth - 1 pixels away. With a depth of 4,
  // column 2 of a rectangular window reaches -1 and is border, while column 3 only reaches 0 and
  // is not.
  for (int i = 0; i < depth && !found; ++i)
    for (int j = 0; j < depth && !found; ++j)
      found = IsTransparentAt(x + j, y + i) || IsTransparentAt(x - j, y + i) || IsTransparentAt(x - j, y - i) ||
              IsTransparentAt(x + j, y - i);
  if (!found) return false;
  const int width = GetWidth(), height = GetHeight();
  const int rx = width - x, ry = height - y;
  // Distances to the diagonal from (0, 0) with slope height / width.
  const double slope = width > 0 ? static_cast<double>(height) / width : 0.0;
  // Turns a vertical distance to the diagonal into a perpendicular one.
  const double norm = std::sqrt(1.0 + slope * slope);
  const double d1 = std::fabs(slope * x - y) / norm;
  // The same distance for the other diagonal, mirrored in x: the top right pixel, where rx is 1
  // and y is 0, gives 0.
  const double d2 = std::fabs(slope * (rx - 1) - y) / norm;
  // Closer to the diagonal than this counts as the corner, otherwise the nearer side wins. In a
  // 200 by 200 window with a zone of 10, (5, 2) lies about 2 away and is top left, while (40, 2)
  // lies about 27 away and is top.
  const double zone = m_CornerZone;
  if (x < rx && y < ry)
    edge = d1 < zone ? kTopLeft : x >= y ? kTop : kLeft;
  else if (x < rx)
    edge = d2 < zone ? kBottomLeft : x < ry ? kLeft : kBottom;
  else if (y < ry)
    edge = d2 < zone ? kTopRight : rx < y ? kRight : kTop;
  else
    edge = d1 < zone ? kBottomRight : rx >= ry ? kBottom : kRight;
  return true;
}
