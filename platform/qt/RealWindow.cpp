#include "RealWindow.h"

#include <QCursor>
#include <QDropEvent>
#include <QEventLoop>
#include <QExposeEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "DragMime.h"
#include "IconImages.h"
#include "KeyCodes.h"
#include "TaskbarHint.h"
#include "twlwin/presenter.h"

namespace twl::qt {

namespace {

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QRegion RegionOf(HRGN region) {
  DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<unsigned char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (GetRegionData(region, size, data) != size) return {};
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  DWORD count = std::min<DWORD>(data->rdh.nCount, (size - sizeof(RGNDATAHEADER)) / sizeof(RECT));
  QRegion result;
  for (DWORD i = 0; i < count; ++i) result += ToQRect(rects[i]);
  return result;
}

int ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
  }
}

// Keys Qt names but whose keysym says nothing (synthesised events).
unsigned VirtualKeyOf(const QKeyEvent& event) {
  if (unsigned vk = VirtualKeyOfKeysym(event.nativeVirtualKey())) return vk;
  switch (event.key()) {
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
  }
  int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<unsigned>(key);
  return 0;
}

}  // namespace

RealWindow::RealWindow(HWND window, std::function<void(HWND)> mapped, FocusHandOver& focus)
    : model_(window), store_(this), mapped_(std::move(mapped)), focus_(focus) {
  setSurfaceType(QSurface::RasterSurface);
}

RealWindow::~RealWindow() {
  if (MayHoldDesktopFocus()) focus_.FocusedWindowGone();
}

void RealWindow::FollowKind(DWORD style, DWORD exStyle) {
  // A window transient for its owner's real window is a dialog to the
  // desktop: only then does Qt name the owner to the window manager.
  Qt::WindowFlags flags = transientParent() ? Qt::Dialog : Qt::Window;
  framed_ = (style & WS_CAPTION) == WS_CAPTION;
  if (!framed_) flags |= Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  // A frameless topmost tool window (a tooltip, an open drop-down list)
  // floats above the others, never takes the focus and has no task-list
  // entry.
  if (!framed_ && (exStyle & WS_EX_TOOLWINDOW) && (exStyle & WS_EX_TOPMOST))
    flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  if (flags != this->flags()) setFlags(flags);
  if (kindChosen_) return;
  kindChosen_ = true;
  // An owned window stays off the task list, unless its owner shows
  // nowhere (the program's owner window): then it is the program's entry
  // and carries the owner's text and icon.
  HWND owner = GetWindow(model_, GW_OWNER);
  RECT ownerRect{};
  bool ownerShows = owner && GetWindowRect(owner, &ownerRect) && ownerRect.right > ownerRect.left &&
                    ownerRect.bottom > ownerRect.top;
  // A full-screen window keeps its own title: the task list's entry is the
  // main window's.
  titleFrom_ = ownerShows || !owner || fullScreen_ ? model_ : owner;
  FollowTitle();
  if (owner && !ownerShows) {
    HICON icon = reinterpret_cast<HICON>(GetClassLongA(owner, GCL_HICON));
    QImage image = IconImage(icon);
    if (!image.isNull()) setIcon(QIcon(QPixmap::fromImage(image)));
  }
  create();
  if (ownerShows) KeepOffTaskList(this);
}

void RealWindow::FollowTitle() {
  if (!titleFrom_) return;
  char text[256] = "";
  GetWindowTextA(titleFrom_, text, sizeof text);
  const QString title = QString::fromUtf8(text);
  if (title != this->title()) setTitle(title);
}

void RealWindow::FollowShape() {
  if (framed_ || fullScreen_) {
    setMask(QRegion());
    return;
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  QRegion shape;
  if (GetWindowRgn(model_, region) != ERROR) shape = RegionOf(region);
  DeleteObject(region);
  setMask(shape);
}

// A minimised window of the model is an iconified real window, at the
// place it will come back to: the desktop keeps it in its task list, from
// where the user brings it back.
void RealWindow::FollowIconic() {
  if (windowStates().testFlag(Qt::WindowMinimized) && isVisible()) return;
  FollowKind(static_cast<DWORD>(GetWindowLongA(model_, GWL_STYLE)), static_cast<DWORD>(GetWindowLongA(model_, GWL_EXSTYLE)));
  setWindowStates(windowStates() | Qt::WindowMinimized);
  if (!isVisible()) {
    setProperty("_q_showWithoutActivating", true);
    setVisible(true);
  }
}

void RealWindow::FollowModel() {
  RECT rect{};
  if (!GetWindowRect(model_, &rect)) return;
  if (IsIconic(model_) && IsWindowVisible(model_)) {
    FollowIconic();
    return;
  }
  if (windowStates().testFlag(Qt::WindowMinimized)) setWindowStates(windowStates() & ~Qt::WindowMinimized);
  // A window that never shows (message windows, the owner window) never
  // gets a real one.
  bool wanted = IsWindowVisible(model_) && rect.right > rect.left && rect.bottom > rect.top;
  if (!wanted && !isVisible()) return;
  fullScreen_ = FollowFullScreen(rect, static_cast<DWORD>(GetWindowLongA(model_, GWL_STYLE)));
  FollowKind(static_cast<DWORD>(GetWindowLongA(model_, GWL_STYLE)), static_cast<DWORD>(GetWindowLongA(model_, GWL_EXSTYLE)));
  QRect shown = ToQRect(rect);
  contentOrigin_ = QPoint(0, 0);
  if (framed_) {
    RECT client{};
    POINT corner{0, 0};
    GetClientRect(model_, &client);
    ClientToScreen(model_, &corner);
    shown = QRect(corner.x, corner.y, client.right, client.bottom);
    contentOrigin_ = QPoint(corner.x - rect.left, corner.y - rect.top);
  }
  if (fullScreen_ && screen()) shown = screen()->geometry();
  placed_ = shown;
  if (geometry() != shown && !shown.isEmpty()) setGeometry(shown);
  FollowShape();
  bool show = IsWindowVisible(model_) && !shown.isEmpty();
  // The desktop's full-screen state puts the window above every other,
  // panels included, with no frame.
  if (fullScreen_ != windowStates().testFlag(Qt::WindowFullScreen))
    setWindowStates(fullScreen_ ? Qt::WindowFullScreen : Qt::WindowNoState);
  if (show && !isVisible()) {
    setCursor(CursorOnShow());
    // Only the model's foreground window may take the desktop's focus as it
    // maps: a window manager that focuses every new window would otherwise
    // hand a late-mapped background window a focus-in, which reaches the
    // model as the user's activation and raises it over the one in front.
    setProperty("_q_showWithoutActivating", GetForegroundWindow() != model_);
    focusAsked_ = GetForegroundWindow() == model_;
    setVisible(true);
  } else if (!show && isVisible()) {
    if (MayHoldDesktopFocus()) focus_.FocusedWindowGone();
    setVisible(false);
  }
}

// Whether the model's window is a full-screen one, and if so where its
// picture shows on the real screen: scaled to fit, keeping its aspect
// ratio, centred.
bool RealWindow::FollowFullScreen(const RECT& rect, DWORD style) {
  const bool covers = rect.left == 0 && rect.top == 0 && rect.right == GetSystemMetrics(SM_CXSCREEN) &&
                      rect.bottom == GetSystemMetrics(SM_CYSCREEN);
  if (!covers || !(style & WS_MAXIMIZE) || (style & WS_CHILD) || (style & WS_CAPTION) == WS_CAPTION || !screen())
    return false;
  const QSize real = screen()->geometry().size();
  modelSize_ = QSize(rect.right, rect.bottom);
  if (real.isEmpty() || modelSize_.isEmpty()) return false;
  scale_ = std::min(static_cast<double>(real.width()) / modelSize_.width(),
                    static_cast<double>(real.height()) / modelSize_.height());
  const QSize fitted(std::max(1, static_cast<int>(modelSize_.width() * scale_ + 0.5)),
                     std::max(1, static_cast<int>(modelSize_.height() * scale_ + 0.5)));
  picture_ = QRect(QPoint((real.width() - fitted.width()) / 2, (real.height() - fitted.height()) / 2), fitted);
  return true;
}

// Full screen: the model's pixels of `area` (window coordinates), scaled
// into the picture's place. A pixel or so around the area is read too, so
// that the smoothing at the area's edges blends with the true neighbours.
void RealWindow::PresentScaled(const RECT& area) {
  const QRect model(QPoint(0, 0), modelSize_);
  const QRect changed = ToQRect(area) & model;
  const QRect source = changed.adjusted(-1, -1, 1, 1) & model;
  if (changed.isEmpty()) return;
  auto place = [&](const QRect& r) {
    return QRectF(picture_.x() + r.x() * scale_, picture_.y() + r.y() * scale_, r.width() * scale_, r.height() * scale_);
  };
  const QRect painted = place(changed).toAlignedRect() & picture_;
  if (painted.isEmpty()) return;
  QImage pixels(source.size(), QImage::Format_RGB32);
  RECT read{source.left(), source.top(), source.right() + 1, source.bottom() + 1};
  if (!TwlReadWindowPixels(model_, &read, reinterpret_cast<DWORD*>(pixels.bits()), static_cast<int>(pixels.bytesPerLine())))
    return;
  if (store_.size() != size()) store_.resize(size());
  store_.beginPaint(painted);
  {
    QPainter painter(store_.paintDevice());
    painter.setClipRect(painted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(place(source), pixels);
  }
  store_.endPaint();
  store_.flush(painted);
}

// Full screen: black where the scaled picture does not reach.
void RealWindow::PaintBorders() {
  const QRegion borders = QRegion(QRect(QPoint(0, 0), size())) - QRegion(picture_);
  if (borders.isEmpty()) return;
  if (store_.size() != size()) store_.resize(size());
  store_.beginPaint(borders);
  {
    QPainter painter(store_.paintDevice());
    for (const QRect& part : borders) painter.fillRect(part, Qt::black);
  }
  store_.endPaint();
  store_.flush(borders);
}

// The model's screen point under a real one: a full-screen window's
// picture is scaled, and its black borders belong to its nearest edge.
QPoint RealWindow::ModelPoint(const QPoint& global) const {
  if (!fullScreen_) return global;
  const QPointF inPicture = QPointF(global - geometry().topLeft() - picture_.topLeft()) / scale_;
  return QPoint(std::clamp(static_cast<int>(inPicture.x()), 0, modelSize_.width() - 1),
                std::clamp(static_cast<int>(inPicture.y()), 0, modelSize_.height() - 1));
}

bool RealWindow::ShowsFullScreen(QRect* picture, double* scale, QSize* modelSize) const {
  if (!fullScreen_ || !isVisible()) return false;
  *picture = picture_.translated(geometry().topLeft());
  *scale = scale_;
  *modelSize = modelSize_;
  return true;
}

// Whether the desktop's focus is on this very window. Qt counts a window
// active while a window transient for it has the focus too, but the owner
// of a box that goes must take the focus itself, or the window manager
// hands it on as it likes.
bool RealWindow::HasDesktopFocus() const { return QGuiApplication::focusWindow() == this; }

// Whether the desktop's focus is here or on its way: a window shown as the
// model's active one may go before its focus-in has reached the program,
// and the window manager hands that focus on all the same.
bool RealWindow::MayHoldDesktopFocus() const { return HasDesktopFocus() || focusAsked_; }

void RealWindow::RaiseAsModel() {
  if (!isVisible()) return;
  FollowKind(static_cast<DWORD>(GetWindowLongA(model_, GWL_STYLE)), static_cast<DWORD>(GetWindowLongA(model_, GWL_EXSTYLE)));
  raise();
  if (GetForegroundWindow() != model_ || HasDesktopFocus()) return;
  // Qt holds an activation asked before the map until the map comes, when
  // the model may have activated another window: that stale activation
  // would take the desktop's focus and come back to the model as the
  // user's. It is asked once the window shows, if it still holds then.
  if (isExposed())
    requestActivate();
  else
    activateWhenMapped_ = true;
}

void RealWindow::Present(const RECT& area) {
  if (!isExposed()) return;
  if (fullScreen_) {
    PresentScaled(area);
    return;
  }
  QRect wanted = ToQRect(area).translated(-contentOrigin_) & QRect(QPoint(0, 0), size());
  if (wanted.isEmpty()) return;
  if (store_.size() != size()) store_.resize(size());
  store_.beginPaint(wanted);
  QPaintDevice* device = store_.paintDevice();
  auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  bool direct = image && image->depth() == 32 && image->devicePixelRatio() == 1.0 &&
                image->rect().contains(wanted);
  RECT read{wanted.left() + contentOrigin_.x(), wanted.top() + contentOrigin_.y(),
            wanted.right() + 1 + contentOrigin_.x(), wanted.bottom() + 1 + contentOrigin_.y()};
  if (direct) {
    // The model's words are 0x00RRGGBB, the layout of Qt's 32-bit RGB:
    // read straight into the backing store, with no copy between.
    auto* corner = reinterpret_cast<DWORD*>(image->scanLine(wanted.top())) + wanted.left();
    TwlReadWindowPixels(model_, &read, corner, static_cast<int>(image->bytesPerLine()));
  } else {
    QImage pixels(wanted.size(), QImage::Format_RGB32);
    if (TwlReadWindowPixels(model_, &read, reinterpret_cast<DWORD*>(pixels.bits()), static_cast<int>(pixels.bytesPerLine()))) {
      QPainter painter(device);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(wanted.topLeft(), pixels);
    }
  }
  store_.endPaint();
  store_.flush(wanted);
}

void RealWindow::showEvent(QShowEvent*) {
  awaitingMap_ = true;
  focusedByDesktop_ = true;
}

void RealWindow::exposeEvent(QExposeEvent*) {
  if (!isExposed()) return;
  // The window manager stacks a window as it maps it, which may come after
  // the model's later changes of order: the model's order is shown again.
  if (std::exchange(awaitingMap_, false) && mapped_) mapped_(model_);
  if (std::exchange(activateWhenMapped_, false) && GetForegroundWindow() == model_ && !HasDesktopFocus())
    requestActivate();
  if (fullScreen_) {
    // The picture is the model's whole window scaled down or up: its area
    // is the model's size, not the real window's.
    PaintBorders();
    Present(RECT{0, 0, modelSize_.width(), modelSize_.height()});
    return;
  }
  Present(RECT{contentOrigin_.x(), contentOrigin_.y(), contentOrigin_.x() + width(), contentOrigin_.y() + height()});
}

void RealWindow::resizeEvent(QResizeEvent*) {
  store_.resize(size());
  ReportFrameGeometry();
}

void RealWindow::moveEvent(QMoveEvent*) { ReportFrameGeometry(); }

// The desktop's frame moved or sized a captioned window: the model takes
// the new place. Geometry the model itself asked for is not sent back.
void RealWindow::ReportFrameGeometry() {
  if (!framed_ || !isVisible()) return;
  QRect now = geometry();
  if (now == placed_ || now.isEmpty()) return;
  RECT rect{}, client{};
  if (!GetWindowRect(model_, &rect) || !GetClientRect(model_, &client)) return;
  int extraWidth = (rect.right - rect.left) - client.right;
  int extraHeight = (rect.bottom - rect.top) - client.bottom;
  RECT wanted{now.left() - contentOrigin_.x(), now.top() - contentOrigin_.y(), 0, 0};
  wanted.right = wanted.left + now.width() + extraWidth;
  wanted.bottom = wanted.top + now.height() + extraHeight;
  placed_ = now;
  TwlInputPlaceWindow(model_, &wanted);
}

void RealWindow::mousePressEvent(QMouseEvent* event) {
  focusedByDesktop_ = false;
  focus_.UserActed();
  QPoint at = ModelPoint(event->globalPosition().toPoint());
  if (int button = ButtonOf(event->button())) TwlInputMouseButton(button, TRUE, at.x(), at.y());
}

void RealWindow::mouseDoubleClickEvent(QMouseEvent*) {
  // The model makes double clicks itself (for classes that want them) from
  // the second press, which Qt has delivered already: passed on, this would
  // be a third press, a single click again that undoes what the double
  // click did (a word an edit field selected).
}

void RealWindow::mouseReleaseEvent(QMouseEvent* event) {
  QPoint at = ModelPoint(event->globalPosition().toPoint());
  if (int button = ButtonOf(event->button())) TwlInputMouseButton(button, FALSE, at.x(), at.y());
}

void RealWindow::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = ModelPoint(event->globalPosition().toPoint());
  TwlInputMouseMove(at.x(), at.y());
}

void RealWindow::wheelEvent(QWheelEvent* event) {
  QPoint at = ModelPoint(event->globalPosition().toPoint());
  if (int delta = event->angleDelta().y()) TwlInputMouseWheel(at.x(), at.y(), delta);
}

// The key goes with the text the user's keyboard layout made of it, so
// that the fields get that layout's characters; a key the model has no
// virtual key for still types its text.
void RealWindow::Key(QKeyEvent* event, bool down) {
  // A held key repeats as presses alone; the model sets the repeat bit.
  if (!down && event->isAutoRepeat()) return;
  focus_.UserActed();
  const QByteArray typed = event->text().toUtf8();
  TwlInputTypedKey(VirtualKeyOf(*event), down ? TRUE : FALSE, typed.constData());
}

// What an input method composed (a dead key and its letter, a compose
// sequence) arrives as one key that typed it.
void RealWindow::Composed(const QInputMethodEvent& event) {
  const QByteArray typed = event.commitString().toUtf8();
  if (typed.isEmpty()) return;
  TwlInputTypedKey(0, TRUE, typed.constData());
  TwlInputTypedKey(0, FALSE, typed.constData());
}

// A drop target's answer as the Qt thread reads it: the effect, and
// whether it came.
struct TargetAnswer {
  std::atomic<DWORD> effect{DROPEFFECT_NONE};
  std::atomic<bool> given{false};
};

namespace {

// A drag or drop answered with a target's effect.
void AnswerWith(QDropEvent& event, DWORD effect) {
  const Qt::DropAction action = ActionOfEffect(effect);
  if (action == Qt::IgnoreAction) {
    event.ignore();
    return;
  }
  event.setDropAction(action);
  event.accept();
}

DWORD KeyStateOf(const QDropEvent& event) {
  DWORD keys = 0;
  if (event.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (event.buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  if (event.modifiers() & Qt::AltModifier) keys |= MK_ALT;
  return keys;
}

void CALLBACK KeepAnswer(DWORD effect, void* context) {
  std::unique_ptr<std::shared_ptr<TargetAnswer>> holder(static_cast<std::shared_ptr<TargetAnswer>*>(context));
  (*holder)->effect = effect;
  (*holder)->given = true;
}

void* AnswerContext(const std::shared_ptr<TargetAnswer>& answer) { return new std::shared_ptr<TargetAnswer>(answer); }

void ReleaseAnswerContext(void* context) { delete static_cast<std::shared_ptr<TargetAnswer>*>(context); }

}  // namespace

// Drags carrying formats of ours (of another player, or of this one coming
// back) go to the model's drop targets as they move: the drag is answered
// with what the target there said last, since it answers on its own thread.
void RealWindow::DragOfFormats(QDragMoveEvent* drag, bool entering) {
  if (entering || !dragAnswer_) {
    const std::vector<DragFormat> formats = FormatsOf(*drag->mimeData());
    std::vector<TWLDRAGFORMAT> offered;
    for (const DragFormat& format : formats)
      offered.push_back(TWLDRAGFORMAT{format.name.isEmpty() ? nullptr : format.name.constData(),
                                      reinterpret_cast<const BYTE*>(format.bytes.constData()),
                                      static_cast<DWORD>(format.bytes.size())});
    TwlInputDragEnter(offered.data(), static_cast<int>(offered.size()));
    dragAnswer_ = std::make_shared<TargetAnswer>();
  }
  const QPoint at = ModelPoint(mapToGlobal(drag->position().toPoint()));
  void* context = AnswerContext(dragAnswer_);
  if (!TwlInputDragOver(at.x(), at.y(), KeyStateOf(*drag), EffectsOfActions(drag->possibleActions()), &KeepAnswer, context)) {
    ReleaseAnswerContext(context);
    drag->ignore();
    return;
  }
  // Until the target first answers, the drag is let through as proposed
  // (a drop then asks the target itself), so that a busy target does not
  // lose a quick drop.
  if (!dragAnswer_->given) {
    drag->acceptProposedAction();
    return;
  }
  AnswerWith(*drag, dragAnswer_->effect);
}

// The drop waits for the target's answer, which it reports to the drag's
// source; the desktop goes on meanwhile (the target may ask the user).
void RealWindow::DropOfFormats(QDropEvent* drop) {
  const QPoint at = ModelPoint(mapToGlobal(drop->position().toPoint()));
  auto answer = std::make_shared<TargetAnswer>();
  void* context = AnswerContext(answer);
  if (!TwlInputDragDrop(at.x(), at.y(), KeyStateOf(*drop), EffectsOfActions(drop->possibleActions()), &KeepAnswer, context)) {
    ReleaseAnswerContext(context);
    drop->ignore();
    return;
  }
  QPointer<RealWindow> self(this);
  QEventLoop wait;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &wait, [&wait, answer] {
    if (answer->given) wait.quit();
  });
  poll.start(10);
  if (!answer->given) wait.exec();
  if (!self) return;
  AnswerWith(*drop, answer->effect);
}

// Whatever names files or links is taken; the model's target decides
// what becomes of it when it is dropped.
bool RealWindow::event(QEvent* event) {
  switch (event->type()) {
    // Taking an input method's text lets dead keys and compose sequences
    // through to the model as the characters they make.
    case QEvent::InputMethodQuery: {
      auto* query = static_cast<QInputMethodQueryEvent*>(event);
      query->setValue(Qt::ImEnabled, true);
      query->setValue(Qt::ImHints, static_cast<int>(Qt::ImhNone));
      query->accept();
      return true;
    }
    case QEvent::InputMethod:
      Composed(*static_cast<QInputMethodEvent*>(event));
      return true;
    // The desktop iconified the window or brought it back (its task list,
    // its frame's button): the model decides, as for its own commands.
    case QEvent::WindowStateChange: {
      const bool iconified = windowStates().testFlag(Qt::WindowMinimized);
      if (iconified != (IsIconic(model_) != FALSE))
        PostMessageA(model_, WM_SYSCOMMAND, iconified ? SC_MINIMIZE : SC_RESTORE, 0);
      return QWindow::event(event);
    }
    // The pointer left for the bare desktop or another program: the model
    // learns where it is, so that what follows the pointer over its windows
    // (tooltips, hover pictures) knows it is gone.
    case QEvent::Leave: {
      const QPoint at = ModelPoint(QCursor::pos());
      TwlInputMouseMove(at.x(), at.y());
      return QWindow::event(event);
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (CarriesFormats(*drag->mimeData())) {
        DragOfFormats(drag, event->type() == QEvent::DragEnter);
        return true;
      }
      if (!drag->mimeData()->hasUrls()) return QWindow::event(event);
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::DragLeave:
      TwlInputDragLeave();
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (CarriesFormats(*drop->mimeData())) {
        DropOfFormats(drop);
        return true;
      }
      const QList<QUrl> urls = drop->mimeData()->urls();
      const QPoint at = ModelPoint(mapToGlobal(drop->position().toPoint()));
      const bool files =
          !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
      bool taken = false;
      if (files) {
        std::vector<QByteArray> paths;
        for (const QUrl& url : urls) paths.push_back(url.toLocalFile().toUtf8());
        std::vector<const char*> texts;
        for (const QByteArray& path : paths) texts.push_back(path.constData());
        taken = TwlInputDropFiles(at.x(), at.y(), texts.data(), static_cast<int>(texts.size())) != FALSE;
      } else if (urls.size() == 1) {
        taken = TwlInputDropUrl(at.x(), at.y(), urls.front().toString().toUtf8().constData()) != FALSE;
      }
      drop->setDropAction(Qt::CopyAction);
      if (taken)
        drop->accept();
      else
        drop->ignore();
      return true;
    }
    default: return QWindow::event(event);
  }
}

void RealWindow::keyPressEvent(QKeyEvent* event) { Key(event, true); }
void RealWindow::keyReleaseEvent(QKeyEvent* event) { Key(event, false); }

// The window manager focuses a window as it maps it, and another as the
// focused one goes: neither focus is the user's choice, and the model's
// active window stays active (a window the model shows without activating
// it stays inactive, as on Windows); after a hand-over it takes the
// desktop's focus back.
void RealWindow::focusInEvent(QFocusEvent*) {
  focusAsked_ = false;
  // A focus-in that reaches a window already hidden is stale: the hand-over
  // its going brought is for the window the focus goes to next.
  if (!isVisible()) return;
  const bool onMap = std::exchange(focusedByDesktop_, false);
  const bool handedOver = focus_.TakeHandOver();
  const HWND foreground = GetForegroundWindow();
  if (foreground == model_) return;
  if ((onMap || handedOver) && foreground && IsWindowVisible(foreground)) {
    if (handedOver) focus_.GiveBack(foreground);
    return;
  }
  TwlInputActivate(model_);
}

// A full-screen window the desktop takes the focus from (the window
// manager's Alt+Tab, which the program never sees as a key, a click on
// another window, the window manager's list) is deactivated in the model
// as another program's activation deactivates it on Windows: the program
// leaves full screen as it decides. The model's own moves of the focus (it
// hid the window leaving full screen, a menu of its own) are not the
// desktop's.
void RealWindow::focusOutEvent(QFocusEvent* event) {
  focusAsked_ = false;
  if (!fullScreen_ || event->reason() == Qt::PopupFocusReason || GetForegroundWindow() != model_ ||
      !IsWindowVisible(model_))
    return;
  TwlInputDeactivate();
}

void RealWindow::closeEvent(QCloseEvent* event) {
  // The frame's close box is the system menu's Close: the model decides.
  event->ignore();
  PostMessageA(model_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace twl::qt
