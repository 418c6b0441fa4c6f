// A left press on an item of a list or tree view that becomes a drag once
// the mouse, its button still down, has moved far enough from where the
// press fell. Which item was pressed is the view's own business. Used on
// the view's window thread only.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace twl::controls {

struct DragPress {
  POINT at{};
  bool dragStarted = false;

  void Press(POINT point) {
    at = point;
    dragStarted = false;
  }

  // True, once per press, when the mouse at `point` is far enough from the
  // press for its drag to begin.
  bool BeginsDragAt(POINT point) {
    if (dragStarted) return false;
    if (std::abs(point.x - at.x) < kDistance && std::abs(point.y - at.y) < kDistance) return false;
    dragStarted = true;
    return true;
  }

 private:
  static constexpr int kDistance = 4;
};

}  // namespace twl::controls
