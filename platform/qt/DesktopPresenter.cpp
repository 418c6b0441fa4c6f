#include "DesktopPresenter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include <unistd.h>

#include <future>
#include <utility>
#include <vector>

#include "DesktopClipboard.h"
#include "DragMime.h"
#include "FileDialogPopup.h"
#include "IconImages.h"
#include "MenuPopup.h"
#include "RealWindow.h"

namespace twl::qt {

namespace {

const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 1);

BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM list) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == static_cast<DWORD>(getpid())) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

DesktopPresenter::DesktopPresenter()
    : inbox_([this] { QCoreApplication::postEvent(this, new QEvent(kWake)); }),
      focus_([this](HWND model) {
        auto found = windows_.find(model);
        if (found != windows_.end()) found->second->RaiseAsModel();
      }),
      tray_(std::make_unique<TrayIcons>()) {}

DesktopPresenter::~DesktopPresenter() { Detach(); }

void DesktopPresenter::Attach() {
  cookie_ = TwlAddScreenListener(&DesktopPresenter::OnScreenChange, this);
  TwlSetMenuPresenter(&DesktopPresenter::OnMenu, this);
  TwlSetFileDialogPresenter(&DesktopPresenter::OnFileDialog, this);
  TwlSetBeeper(&DesktopPresenter::OnBeep, this);
  TwlSetDragPresenter(&DesktopPresenter::OnDrag, this);
  TwlSetClipboardPresenter(&OfferToDesktopClipboard, &FetchDesktopClipboard, this);
  TwlSetPointerQuery(&DesktopPointer::Query, &pointer_);
  std::vector<HWND> existing;
  EnumWindows(&CollectOwnWindow, reinterpret_cast<LPARAM>(&existing));
  // EnumWindows goes from the top: raise from the bottom up.
  for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
    RealWindow* window = Ensure(*it);
    FollowOwner(window);
    window->FollowModel();
    window->RaiseAsModel();
  }
  tray_->FollowModel();
}

void DesktopPresenter::Detach() {
  if (!cookie_) return;
  LetModelGo();
  DismissPopups();
}

// The model shows, asks and beeps headless again.
void DesktopPresenter::LetModelGo() {
  if (!cookie_) return;
  TwlSetMenuPresenter(nullptr, nullptr);
  TwlSetFileDialogPresenter(nullptr, nullptr);
  TwlSetBeeper(nullptr, nullptr);
  TwlSetDragPresenter(nullptr, nullptr);
  TwlSetClipboardPresenter(nullptr, nullptr, nullptr);
  TwlSetPointerQuery(nullptr, nullptr);
  TwlRemoveScreenListener(cookie_);
  cookie_ = 0;
}

void DesktopPresenter::DismissPopups() {
  // The program is ending: a menu or dialog asked from now on (a key
  // pressed before the end was asked) is answered at once, so that none
  // holds the end up waiting for a user.
  ending_ = true;
  // Menus still open answer "dismissed" as they go.
  for (QPointer<QMenu>& menu : menus_) delete menu.data();
  menus_.clear();
  // So do file dialogs: cancelled.
  for (QPointer<QFileDialog>& dialog : dialogs_) delete dialog.data();
  dialogs_.clear();
  // A drag out of the program ends as dropped nowhere.
  QDrag::cancel();
}

void CALLBACK DesktopPresenter::OnScreenChange(const TWLSCREENEVENT* event, void* context) {
  static_cast<DesktopPresenter*>(context)->inbox_.File(*event);
}

namespace {

// An answer given once on the Qt thread while another thread waits for it.
// The Qt thread never waits for that one, so the wait ends when the user
// answers, or when the presenter goes: destroying the last holder unanswered
// (the presenter's loop ended before running the call) answers 0.
}  // namespace

class OnceAnswer {
 public:
  explicit OnceAnswer(std::shared_ptr<std::promise<int>> promise) : promise_(std::move(promise)) {}
  ~OnceAnswer() { Give(0); }
  void Give(int value) {
    if (given_) return;
    given_ = true;
    promise_->set_value(value);
  }

 private:
  // Shared: the waiting thread may end the moment the value is set.
  std::shared_ptr<std::promise<int>> promise_;
  bool given_ = false;
};

namespace {

// Runs `show` on the Qt thread and waits for the answer it gives; -1 when
// it could not be queued.
template <typename Show>
int AskOnQtThread(DesktopPresenter* presenter, std::vector<std::weak_ptr<OnceAnswer>>& asked, Show show) {
  auto promise = std::make_shared<std::promise<int>>();
  std::future<int> answer = promise->get_future();
  auto once = std::make_shared<OnceAnswer>(promise);
  const bool queued = QMetaObject::invokeMethod(
      presenter,
      [show, once, &asked] {
        std::erase_if(asked, [](const std::weak_ptr<OnceAnswer>& gone) { return gone.expired(); });
        asked.push_back(once);
        show(once);
      },
      Qt::QueuedConnection);
  once.reset();
  if (!queued) return -1;
  return answer.get();
}

}  // namespace

int CALLBACK DesktopPresenter::OnMenu(HMENU menu, UINT, int x, int y, HWND, void* context) {
  auto* presenter = static_cast<DesktopPresenter*>(context);
  return AskOnQtThread(presenter, presenter->asked_, [presenter, menu, x, y](const std::shared_ptr<OnceAnswer>& once) {
    if (presenter->ending_) {
      once->Give(0);  // dismissed
      return;
    }
    QMenu* shown = PopUpModelMenu(menu, QPoint(x, y), [once](int id) { once->Give(id); });
    std::erase_if(presenter->menus_, [](const QPointer<QMenu>& gone) { return gone.isNull(); });
    if (shown) presenter->menus_.emplace_back(shown);
  });
}

// The question's texts stay valid while the asking thread waits; the
// answer is written before the wait ends.
int CALLBACK DesktopPresenter::OnFileDialog(const TWLFILEDIALOG* dialog, TWLFILEANSWER* answer, void* context) {
  auto* presenter = static_cast<DesktopPresenter*>(context);
  return AskOnQtThread(presenter, presenter->asked_, [presenter, dialog, answer](const std::shared_ptr<OnceAnswer>& once) {
    if (presenter->ending_) {
      once->Give(0);  // cancelled
      return;
    }
    auto owner = presenter->windows_.find(dialog->owner);
    QWindow* real = owner != presenter->windows_.end() && owner->second->isVisible() ? owner->second.get() : nullptr;
    QFileDialog* shown =
        ShowModelFileDialog(*dialog, real, [answer, once](const std::vector<std::string>& paths, DWORD filter) {
          for (const std::string& path : paths) TwlFileAnswerAddPath(answer, path.c_str());
          TwlFileAnswerSetFilter(answer, filter);
          once->Give(paths.empty() ? 0 : 1);
        });
    std::erase_if(presenter->dialogs_, [](const QPointer<QFileDialog>& gone) { return gone.isNull(); });
    presenter->dialogs_.emplace_back(shown);
  });
}

void CALLBACK DesktopPresenter::OnBeep(UINT, void* context) {
  QMetaObject::invokeMethod(static_cast<DesktopPresenter*>(context), [] { QApplication::beep(); }, Qt::QueuedConnection);
}

// The dragging thread's answer, given once: a drag that never ran (the
// presenter went first) answers none as it goes, so the thread never waits
// for ever.
class DragEnd {
 public:
  DragEnd(TWLDRAGANSWER done, void* context) : done_(done), context_(context) {}
  ~DragEnd() { Give(DROPEFFECT_NONE); }
  DragEnd(const DragEnd&) = delete;
  DragEnd& operator=(const DragEnd&) = delete;
  void Give(DWORD effect) {
    if (!done_) return;
    TWLDRAGANSWER done = std::exchange(done_, nullptr);
    done(effect, context_);
  }

 private:
  TWLDRAGANSWER done_;
  void* context_;
};

// The model's drag left the program: it goes on as the desktop's, which
// takes the pointer and the button until the drop. Qt's drag sees the
// button go up; the model hears of it afterwards, so that it does not
// think the button still held.
BOOL CALLBACK DesktopPresenter::OnDrag(const TWLDRAGFORMAT* formats, int count, DWORD allowedEffects,
                                       TWLDRAGANSWER done, void* doneContext, void* context) {
  auto* presenter = static_cast<DesktopPresenter*>(context);
  std::vector<DragFormat> copied;
  for (int i = 0; i < count; ++i)
    copied.push_back(DragFormat{QByteArray(formats[i].name ? formats[i].name : ""),
                                QByteArray(reinterpret_cast<const char*>(formats[i].bytes),
                                           static_cast<qsizetype>(formats[i].size))});
  auto end = std::make_shared<DragEnd>(done, doneContext);
  const Qt::DropActions actions = ActionsOfEffects(allowedEffects);
  return QMetaObject::invokeMethod(
      presenter,
      [presenter, copied = std::move(copied), actions, end] {
        presenter->dragging_ = end;
        auto* drag = new QDrag(presenter);
        drag->setMimeData(MimeDataOf(copied).release());
        const Qt::DropAction action = drag->exec(actions);
        const QPoint at = QCursor::pos();
        TwlInputMouseButton(VK_LBUTTON, FALSE, at.x(), at.y());
        end->Give(EffectsOfActions(action));
      },
      Qt::QueuedConnection);
}

// The display is gone, and Qt with it: nothing of Qt may run again. The
// model is let go (what it shows next goes nowhere, its menus and file
// dialogs are answered headless) and every thread waiting on the user
// here is answered as if the user had dismissed what it waits on.
void DesktopPresenter::Abandon() {
  LetModelGo();
  for (const std::weak_ptr<OnceAnswer>& waiting : asked_)
    if (auto once = waiting.lock()) once->Give(0);
  asked_.clear();
  if (auto end = dragging_.lock()) end->Give(DROPEFFECT_NONE);
}

bool DesktopPresenter::event(QEvent* event) {
  if (event->type() != kWake) return QObject::event(event);
  Drain();
  return true;
}

void DesktopPresenter::Drain() {
  ScreenInbox::Batch batch = inbox_.TakeAll();
  for (const TWLSCREENEVENT& change : batch.changes) Apply(change);
  for (const auto& [window, area] : batch.pixels) {
    auto found = windows_.find(window);
    if (found != windows_.end()) found->second->Present(area);
  }
  if (batch.cursor) FollowCursor();
  if (batch.tray) tray_->FollowModel();
  if (!batch.changes.empty()) FollowFullScreenPicture();
}

// A point on a full-screen window's picture is the model's point under it.
void DesktopPresenter::FollowFullScreenPicture() {
  for (auto& [model, window] : windows_) {
    QRect picture;
    double scale = 1.0;
    QSize modelSize;
    if (!window->ShowsFullScreen(&picture, &scale, &modelSize)) continue;
    pointer_.FollowFullScreen(picture, scale, modelSize);
    return;
  }
  pointer_.FollowFullScreen(QRect(), 1.0, QSize());
}

RealWindow* DesktopPresenter::Ensure(HWND window) {
  auto& entry = windows_[window];
  if (!entry) entry = std::make_unique<RealWindow>(window, [this](HWND mapped) { RestackMapped(mapped); }, focus_);
  return entry.get();
}

void DesktopPresenter::Apply(const TWLSCREENEVENT& change) {
  if (change.kind == TWL_SCREEN_CAPTURE) {
    FollowCapture(change.window);
    return;
  }
  if (change.kind == TWL_SCREEN_DESTROYED) {
    if (grabbing_ == change.window) grabbing_ = nullptr;
    windows_.erase(change.window);
    return;
  }
  if (!IsWindow(change.window)) return;  // gone since: its DESTROYED follows
  if (change.kind == TWL_SCREEN_TEXT) {
    for (auto& [model, window] : windows_)
      if (window->TitleFrom() == change.window) window->FollowTitle();
    return;
  }
  RealWindow* window = Ensure(change.window);
  switch (change.kind) {
    case TWL_SCREEN_CREATED:
    case TWL_SCREEN_SHOWN:
    case TWL_SCREEN_HIDDEN:
    case TWL_SCREEN_MOVED:
    case TWL_SCREEN_RESIZED:
    case TWL_SCREEN_RESHAPED: {
      FollowOwner(window);
      const bool shownBefore = window->isVisible();
      window->FollowModel();
      if (!shownBefore && window->isVisible()) RaiseWindowsAbove(change.window);
      break;
    }
    case TWL_SCREEN_ZORDER:
      FollowOwner(window);
      window->RaiseAsModel();
      break;
  }
}

// The window manager stacks a window it maps as it sees fit, usually on
// top of all others, but the model may hold windows above it that were
// shown earlier: those go back over it, nearest first, so that the desktop
// never waits for a later change of order to match the model.
void DesktopPresenter::RaiseWindowsAbove(HWND model) {
  std::vector<RealWindow*> above;
  for (HWND higher = GetWindow(model, GW_HWNDPREV); higher; higher = GetWindow(higher, GW_HWNDPREV)) {
    auto found = windows_.find(higher);
    if (found != windows_.end()) above.push_back(found->second.get());
  }
  for (RealWindow* window : above) window->RaiseAsModel();
}

// A window the desktop has just mapped stands where the window manager put
// it, which need not be the model's place: a new window the window manager
// would not give the focus goes under the focused one, and a raise the
// model asked for before the window showed was never sent. It is raised,
// and the model's windows above it go back over it, so that it stands over
// those below it in the model without burying those above.
void DesktopPresenter::RestackMapped(HWND model) {
  auto found = windows_.find(model);
  if (found != windows_.end()) found->second->RaiseAsModel();
  RaiseWindowsAbove(model);
}

// An owned window stands above its owner on the desktop too: the window
// manager keeps a transient window above the one it is transient for,
// even when the user raises the owner there before the model hears of it.
void DesktopPresenter::FollowOwner(RealWindow* window) {
  HWND owner = GetWindow(window->Model(), GW_OWNER);
  auto found = owner ? windows_.find(owner) : windows_.end();
  RealWindow* shown = found != windows_.end() && found->second->isVisible() ? found->second.get() : nullptr;
  if (window->transientParent() != shown) window->setTransientParent(shown);
}

// The model's capture holds the pointer: its window gets every mouse
// event, wherever the pointer is, until the model lets go.
void DesktopPresenter::FollowCapture(HWND window) {
  auto real = [&](HWND model) -> RealWindow* {
    auto found = windows_.find(model);
    return found != windows_.end() && found->second->isVisible() ? found->second.get() : nullptr;
  };
  if (grabbing_ == window) return;
  if (RealWindow* previous = real(grabbing_)) previous->setMouseGrabEnabled(false);
  grabbing_ = nullptr;
  if (RealWindow* next = real(window); next && next->setMouseGrabEnabled(true)) grabbing_ = window;
}

void DesktopPresenter::FollowCursor() {
  QCursor cursor = CursorOnShow();
  for (auto& [model, window] : windows_) window->setCursor(cursor);
}

}  // namespace twl::qt
