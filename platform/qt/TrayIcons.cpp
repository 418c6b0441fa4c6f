#include "TrayIcons.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QIcon>
#include <QWidget>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "IconImages.h"
#include "TaskbarHint.h"
#include "twlwin/presenter.h"

namespace twl::qt {

struct TrayIcons::Shown {
  TWLNOTIFYICON model{};
  QSystemTrayIcon icon;
};

namespace {

QIcon IconOf(HICON handle) {
  QImage image = IconImage(handle);
  if (image.isNull()) {
    // A tray shows nothing for an icon without a picture: a clear square
    // keeps the place, as the shell does.
    image = QImage(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  }
  return QIcon(QPixmap::fromImage(image));
}

void Tell(const TWLNOTIFYICON& icon, std::initializer_list<UINT> mouseMessages) {
  if (!icon.uCallbackMessage) return;
  for (UINT message : mouseMessages)
    PostMessageA(icon.hWnd, icon.uCallbackMessage, static_cast<WPARAM>(icon.uID), static_cast<LPARAM>(message));
}

// Qt's XEmbed tray windows carry no name and appear when a tray takes
// them; naming each after its tip as it shows or its tip changes lets the
// desktop's tools (and screen readers) tell the icons apart.
class TrayWindowNames : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::ToolTipChange) return false;
    if (!watched->isWidgetType() || watched->objectName() != QLatin1String("QSystemTrayIconSys")) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->windowTitle() != widget->toolTip()) widget->setWindowTitle(widget->toolTip());
    return false;
  }
};

void Connect(QSystemTrayIcon& shown, const TWLNOTIFYICON* model) {
  QObject::connect(&shown, &QSystemTrayIcon::activated, [model](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Trigger: Tell(*model, {WM_LBUTTONDOWN, WM_LBUTTONUP}); break;
      case QSystemTrayIcon::DoubleClick: Tell(*model, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}); break;
      case QSystemTrayIcon::Context: Tell(*model, {WM_RBUTTONDOWN, WM_RBUTTONUP}); break;
      case QSystemTrayIcon::MiddleClick: Tell(*model, {WM_MBUTTONDOWN, WM_MBUTTONUP}); break;
      default: break;
    }
  });
}

}  // namespace

namespace {

void TellWhetherATrayIsThere() { TwlSetNotifyAreaPresent(QSystemTrayIcon::isSystemTrayAvailable() ? TRUE : FALSE); }

}  // namespace

// An X11 tray owns the selection _NET_SYSTEM_TRAY_S<screen> and announces
// itself with a MANAGER message to the root window; its end is the end of
// the selection owner's window. Seeing both among the events the
// presenter reads anyway tells when the answer may have changed, so an
// idle presenter does not wake to ask the server again and again.
class TrayIcons::XTrayWatch : public QAbstractNativeEventFilter {
 public:
  XTrayWatch(xcb_connection_t* connection, QTimer& ask) : connection_(connection), ask_(ask) {
    char* host = nullptr;
    int display = 0, screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; screens.rem && index < screenNumber; ++index) xcb_screen_next(&screens);
    if (!screens.rem) return;
    root_ = screens.data->root;
    manager_ = Atom(connection, "MANAGER");
    selection_ = Atom(connection, ("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
    // The announcement goes to those following the root's structure.
    if (xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr)) {
      const uint32_t mask = attributes->your_event_mask;
      std::free(attributes);
      if (!(mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        const uint32_t wanted = mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &wanted);
      }
    }
    FollowOwner();
  }
  bool Usable() const { return root_ != XCB_WINDOW_NONE && manager_ != XCB_ATOM_NONE && selection_ != XCB_ATOM_NONE; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type == manager_ && client->format == 32 && client->data.data32[1] == selection_) {
          FollowOwner();
          ask_.start();
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        if (owner_ != XCB_WINDOW_NONE && static_cast<const xcb_destroy_notify_event_t*>(message)->window == owner_) {
          owner_ = XCB_WINDOW_NONE;
          ask_.start();
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  // Asks to hear of the end of the tray's window, when there is one.
  void FollowOwner() {
    owner_ = XCB_WINDOW_NONE;
    if (!Usable()) return;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    if (!reply) return;
    owner_ = reply->owner;
    std::free(reply);
    if (owner_ == XCB_WINDOW_NONE) return;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  QTimer& ask_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
};

TrayIcons::TrayIcons() : names_(std::make_unique<TrayWindowNames>()) {
  qApp->installEventFilter(names_.get());
  TellWhetherATrayIsThere();
  QObject::connect(&watch_, &QTimer::timeout, [] { TellWhetherATrayIsThere(); });
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) {
    xwatch_ = std::make_unique<XTrayWatch>(x11->connection(), watch_);
    if (!xwatch_->Usable()) xwatch_.reset();
  }
  if (xwatch_) {
    // Asked once the event that told of a change is handled: Qt's own
    // handling of the tray's window comes with it.
    watch_.setSingleShot(true);
    watch_.setInterval(0);
    qApp->installNativeEventFilter(xwatch_.get());
  } else {
    watch_.start(1000);  // no way to hear of a tray: asked every second
  }
}

// Without a presenter the model's icons are taken again.
TrayIcons::~TrayIcons() {
  if (xwatch_) qApp->removeNativeEventFilter(xwatch_.get());
  watch_.stop();
  shown_.clear();
  TwlSetNotifyAreaPresent(TRUE);
}

void TrayIcons::FollowModel() {
  std::set<std::pair<HWND, UINT>> present;
  UINT count = TwlGetNotifyIconCount();
  for (UINT i = 0; i < count; ++i) {
    TWLNOTIFYICON model{};
    if (!TwlGetNotifyIcon(i, &model)) continue;
    auto key = std::make_pair(model.hWnd, model.uID);
    present.insert(key);
    auto& entry = shown_[key];
    bool fresh = !entry;
    if (fresh) {
      entry = std::make_unique<Shown>();
      Connect(entry->icon, &entry->model);
    }
    if (fresh || entry->model.hIcon != model.hIcon) entry->icon.setIcon(IconOf(model.hIcon));
    if (fresh || std::strcmp(entry->model.szTip, model.szTip) != 0) entry->icon.setToolTip(QString::fromUtf8(model.szTip));
    entry->model = model;
    if (fresh) entry->icon.show();
  }
  for (auto it = shown_.begin(); it != shown_.end();) it = present.count(it->first) ? std::next(it) : shown_.erase(it);
}

}  // namespace twl::qt
