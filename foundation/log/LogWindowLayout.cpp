/*
 * Splits the client area among the log window's controls and works out the smallest window that
 * holds them. The top text and the buttons are anchored to the top and bottom edges, and the list
 * gets the height that the other controls leave. Both functions use the same metrics and margin,
 * so a changed button row has to be changed in both.
 */
#include "foundation/log/LogWindowLayout.h"

#include <algorithm>

namespace {

constexpr int kMargin = 5;
constexpr int kAdvancedLayout = 0;
constexpr int kSimpleLayout = 1;

}  // namespace

LogWindowPlacement PlaceLogWindowControls(DWORD mode, int clientWidth, int clientHeight,
                                          const LogWindowMetrics& metrics, LogWindowTextBlock top,
                                          LogWindowTextBlock bottom) {
  const int w = clientWidth;
  const int h = clientHeight;
  const int bh = metrics.buttonHeight;
  const int inner = w - 2 * kMargin;
  // A nonzero mode counts as simple, which keeps the index within the two widths.
  const int modeWidth = metrics.modeWidths[mode == kAdvancedLayout ? kAdvancedLayout : kSimpleLayout];
  LogWindowPlacement p;
  p.topText = {kMargin, kMargin, inner, top.height};
  const int listTop = top.gap + top.height + kMargin;
  if (mode != kAdvancedLayout) {
    p.bottomText = {kMargin, h - bh - bottom.gap - bottom.height - kMargin, inner, bottom.height};
    p.list = {kMargin, listTop, inner, h - bh - bottom.gap - bottom.height - top.gap - top.height - 4 * kMargin};
    p.modeButton = {w - modeWidth - kMargin, h - bh - kMargin, modeWidth, bh};
    // The hide button fills the row up to the mode button: 400 wide with a mode width of 100 gives
    // 285, ending at 290, and the mode button starts at 295.
    p.hideButton = {kMargin, h - bh - kMargin, w - modeWidth - 3 * kMargin, bh};
    p.quitButton = {kMargin, h - bh - kMargin, 0, bh};
    return p;
  }
  p.bottomText = {kMargin, h - 2 * bh - bottom.height - 3 * kMargin, inner, bottom.height};
  p.list = {kMargin, listTop, inner, h - 2 * bh - bottom.gap - bottom.height - top.gap - top.height - 4 * kMargin};
  p.modeButton = {w - modeWidth - kMargin, h - 2 * bh - 2 * kMargin, modeWidth, bh};
  // Integer division drops an odd pixel at the right: width 400 gives halves of 192, at 5 and at
  // 202.
  const int half = (w - 3 * kMargin) / 2;
  p.hideButton = {kMargin, h - bh - kMargin, half, bh};
  p.quitButton = {half + 2 * kMargin, h - bh - kMargin, half, bh};
  return p;
}

SIZE LogWindowMinimumSize(const LogWindowMetrics& metrics, int topTextThird, int bottomTextThird) {
  // Hide and quit get equal halves in the advanced face, so the hide width counts twice there; in
  // the simple face hide and mode share one row.
  const int contentWidth = std::max(
      {2 * metrics.hideWidths[kAdvancedLayout] + kMargin, metrics.modeWidths[kAdvancedLayout],
       metrics.modeWidths[kSimpleLayout] + metrics.hideWidths[kSimpleLayout] + kMargin, topTextThird, bottomTextThird});
  const int width = contentWidth + 2 * kMargin + 2 * GetSystemMetrics(SM_CXBORDER) + 8;
  const int height = 6 * metrics.lineHeight + 2 * metrics.buttonHeight + 40 + GetSystemMetrics(SM_CYCAPTION) +
                     2 * GetSystemMetrics(SM_CYBORDER) + 8;
  return SIZE{width, height};
}
