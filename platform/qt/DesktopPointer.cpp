/*
 * Asks the X server where the pointer is and converts the answer to a model point. The constructor
 * connects and finds the root window, and Where queries that window on each call. The picture,
 * scale and size change together under the lock, so a query never mixes two placements.
 */
#include "DesktopPointer.h"

#include <algorithm>
#include <cstdlib>

namespace twl::qt {

DesktopPointer::DesktopPointer() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  // root_ stays 0 on failure, which makes Where answer false.
  if (!connection_ || xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int index = 0; screens.rem > 0; xcb_screen_next(&screens), ++index)
    if (index == screenNumber) root_ = screens.data->root;
}

DesktopPointer::~DesktopPointer() {
  std::lock_guard guard(lock_);
  if (connection_) xcb_disconnect(connection_);
  connection_ = nullptr;
}

void DesktopPointer::FollowFullScreen(const QRect& picture, double scale, const QSize& modelSize) {
  std::lock_guard guard(lock_);
  picture_ = picture;
  // Where divides by the scale, so it must stay above zero.
  scale_ = scale > 0 ? scale : 1.0;
  modelSize_ = modelSize;
}

bool DesktopPointer::Where(POINT* point) {
  std::lock_guard guard(lock_);
  if (!connection_ || !root_ || xcb_connection_has_error(connection_)) return false;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
  if (!reply) return false;
  const int x = reply->root_x, y = reply->root_y;
  std::free(reply);
  // With the picture at x 100 and scale 2, pointer x 300 gives 100, while 50 gives -25, clamped to
  // 0. Empty sizes leave here, so the clamp's upper bound is never negative.
  if (picture_.isEmpty() || modelSize_.isEmpty()) {
    *point = POINT{x, y};
    return true;
  }
  // On the black borders the pointer is at the picture's nearest edge.
  const double inX = (x - picture_.x()) / scale_, inY = (y - picture_.y()) / scale_;
  *point = POINT{std::clamp(static_cast<int>(inX), 0, modelSize_.width() - 1),
                 std::clamp(static_cast<int>(inY), 0, modelSize_.height() - 1)};
  return true;
}

BOOL CALLBACK DesktopPointer::Query(POINT* point, void* context) {
  return point && static_cast<DesktopPointer*>(context)->Where(point) ? TRUE : FALSE;
}

}  // namespace twl::qt
