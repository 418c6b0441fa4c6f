// Where the desktop's pointer is, asked by the model's threads through
// GetCursorPos (TwlSetPointerQuery): a connection to the display of its own,
// so that a question never waits for the Qt thread, and the place of a
// full-screen window's scaled picture, which the Qt thread keeps current,
// so that a point on it is the model's point under it.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <QSize>

#include <mutex>

#include <windows.h>

namespace twl::qt {

class DesktopPointer {
 public:
  DesktopPointer();
  ~DesktopPointer();
  DesktopPointer(const DesktopPointer&) = delete;
  DesktopPointer& operator=(const DesktopPointer&) = delete;

  // Qt thread: the model's full-screen window shows its picture of
  // `modelSize` scaled by `scale` at `picture` (real screen); an empty
  // picture: none shows, and real points are the model's.
  void FollowFullScreen(const QRect& picture, double scale, const QSize& modelSize);

  // Any thread: the model's screen point under the pointer; false when the
  // display cannot say.
  bool Where(POINT* point);
  static BOOL CALLBACK Query(POINT* point, void* context);

 private:
  std::mutex lock_;  // the connection and the picture's place
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  QRect picture_;
  double scale_ = 1.0;
  QSize modelSize_;
};

}  // namespace twl::qt
