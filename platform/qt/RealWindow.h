// The real window of one top-level window of the model. It shows the
// model's pixels and shape at the model's place, and hands what the user
// does with it (mouse, keys, activation, the frame's close box and moves)
// to the model as input; every decision stays the model's. Pop-up windows
// are frameless and shaped; captioned windows get the desktop's frame,
// which stands in for the model's own non-client area, so the real window
// shows the client area. A minimised window is an iconified one, which
// the desktop's task list brings back. A captionless pop-up maximised over
// the model's whole screen is a full-screen window: it covers the real
// screen, with the model's picture scaled to fit and centred on black,
// since the model's display mode never changes the real screen's. Qt
// thread only.
#pragma once

#include <QBackingStore>
#include <QWindow>

#include <functional>
#include <memory>

#include <windows.h>

#include "FocusHandOver.h"

class QDragMoveEvent;
class QDropEvent;
class QInputMethodEvent;

namespace twl::qt {

struct TargetAnswer;

class RealWindow : public QWindow {
 public:
  // `mapped` hears the model's window each time the window manager has
  // mapped its real window after a show; `focus` is shared by the
  // presenter's windows.
  RealWindow(HWND window, std::function<void(HWND)> mapped, FocusHandOver& focus);
  ~RealWindow() override;
  RealWindow(const RealWindow&) = delete;
  RealWindow& operator=(const RealWindow&) = delete;

  HWND Model() const { return model_; }
  // Takes the model's place, size, shape and kind of window; shows the
  // real window when the model's is visible and has an area.
  void FollowModel();
  // The title from the text of the window it is taken from (its own, or
  // its owner's for a task-list entry standing for a hidden owner).
  void FollowTitle();
  HWND TitleFrom() const { return titleFrom_; }
  // Copies the model's pixels of `area` (window coordinates) to the screen.
  void Present(const RECT& area);
  // Takes the model's z-order place and, for the foreground window, the
  // desktop's activation.
  void RaiseAsModel();
  // Whether the window shows as a full-screen window, and if so where on
  // the real screen its picture (the model's window scaled) lies.
  bool ShowsFullScreen(QRect* picture, double* scale, QSize* modelSize) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Drags and drops of other programs (local files and folders, or one
  // URL) and of players (formats of ours), to the model's drop targets.
  bool event(QEvent* event) override;

 private:
  void FollowKind(DWORD style, DWORD exStyle);
  void FollowIconic();
  bool FollowFullScreen(const RECT& rect, DWORD style);
  void PresentScaled(const RECT& area);
  void PaintBorders();
  QPoint ModelPoint(const QPoint& global) const;
  void FollowShape();
  void ReportFrameGeometry();
  bool HasDesktopFocus() const;
  bool MayHoldDesktopFocus() const;
  void Key(QKeyEvent* event, bool down);
  void Composed(const QInputMethodEvent& event);
  void DragOfFormats(QDragMoveEvent* drag, bool entering);
  void DropOfFormats(QDropEvent* drop);

  HWND model_;
  QBackingStore store_;
  bool framed_ = false;      // the desktop's frame stands in for the model's caption
  QPoint contentOrigin_;     // where the shown part starts in the model's window
  QRect placed_;             // the geometry last taken from the model
  bool kindChosen_ = false;
  HWND titleFrom_ = nullptr;  // chosen with the kind
  bool fullScreen_ = false;
  QSize modelSize_;          // full screen: the model's window size
  QRect picture_;            // full screen: where its picture shows, real window coordinates
  double scale_ = 1.0;       // full screen: real pixels per model pixel
  std::shared_ptr<TargetAnswer> dragAnswer_;  // the drag over it: its target's last answer
  std::function<void(HWND)> mapped_;
  FocusHandOver& focus_;
  bool awaitingMap_ = false;    // shown, not yet exposed
  bool activateWhenMapped_ = false;  // the model activated it before it was exposed
  bool focusAsked_ = false;  // shown as the model's active window, no focus-in or -out since
  bool focusedByDesktop_ = false;  // shown, and no input or focus since
};

}  // namespace twl::qt
