// The library's two entry points, called by libtwlwin's TwlStartPresenter
// and TwlStopPresenter: the Qt thread with its application object and the
// presenter. Qt runs on a thread of its own, so the model's threads keep
// their own message loops as on Windows.
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>

#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "DesktopPresenter.h"
#include "twlwin/presenter.h"

namespace {

struct QtThread {
  std::mutex lock;
  bool running = false;
  std::thread::id id;                   // the Qt thread's
  std::shared_future<void> finished;    // ready once Qt is done on the thread
  QApplication* application = nullptr;  // guarded by lock; lives on the thread
  twl::qt::DesktopPresenter* presenter = nullptr;  // guarded by lock; lives on the thread
  bool displayLost = false;  // guarded by lock; the thread is parked for good
};

QtThread& Running() {
  static auto* running = new QtThread;  // never destroyed: stopped at exit
  return *running;
}

// Qt ends the process when it cannot reach the display: find out first.
bool DisplayReachable() {
  if (!std::getenv("DISPLAY")) return std::getenv("WAYLAND_DISPLAY") != nullptr;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool reachable = connection && !xcb_connection_has_error(connection);
  if (connection) xcb_disconnect(connection);
  return reachable;
}

QtMessageHandler previousHandler = nullptr;

// Qt ends the whole process (exit) from its thread when the connection to
// the display breaks, while the program's threads run on: its exit
// handlers then tear down what they still use. Instead the presenter lets
// the model go, the layer tells the program, which ends in order, and this
// thread, inside Qt, never runs Qt again.
[[noreturn]] void DisplayLost() {
  twl::qt::DesktopPresenter* presenter = nullptr;
  {
    std::lock_guard guard(Running().lock);
    Running().displayLost = true;
    presenter = Running().presenter;
  }
  if (presenter) presenter->Abandon();
  TwlPresenterDisplayLost();
  for (;;) pause();
}

// Once the display is gone, what Qt still says as the process ends (its
// objects torn down on another thread) is no news to the user.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.startsWith(QLatin1String("The X11 connection broke"))) DisplayLost();
  if (TwlIsDisplayLost()) return;
  if (previousHandler) previousHandler(type, context, message);
}

// Qt's application on this thread, until the presenter is stopped.
void RunApplication(std::promise<bool>* started) {
  previousHandler = qInstallMessageHandler(&OnQtMessage);
  // On an X display Qt runs on X even in a Wayland session (through
  // XWayland): shapes and placing windows need it.
  static char name[] = "twl";
  static char platformOption[] = "-platform";
  static char xcb[] = "xcb";
  static char* argv[] = {name, platformOption, xcb, nullptr};
  static int argc = std::getenv("DISPLAY") ? 3 : 1;
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  twl::qt::DesktopPresenter presenter;
  presenter.Attach();
  {
    std::lock_guard guard(Running().lock);
    Running().application = &application;
    Running().presenter = &presenter;
  }
  started->set_value(true);
  application.exec();
  {
    std::lock_guard guard(Running().lock);
    Running().presenter = nullptr;
  }
  presenter.Detach();
  {
    std::lock_guard guard(Running().lock);
    Running().application = nullptr;
  }
  // The handler is this run's: a presenter started again in the process
  // would otherwise find its own handler as the one to pass messages on
  // to, and call itself until the stack ran out.
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

// The thread never ends: objects Qt made on it (its plug-ins' instances)
// are destroyed by the exit handlers on the main thread and still point at
// this thread's data, which Qt frees when the thread ends; the heap was
// corrupted now and then as the program ended. Once Qt is done the thread
// says so and waits for the process to end.
[[noreturn]] void RunQt(std::promise<bool>* started, std::shared_ptr<std::promise<void>> finished) {
  RunApplication(started);
  finished->set_value();
  for (;;) pause();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void TwlQtPresenterStop() {
  QtThread& running = Running();
  std::shared_future<void> finished;
  {
    std::lock_guard guard(running.lock);
    // The thread cannot wait for itself, and after the display went away
    // it never finishes.
    if (!running.running || std::this_thread::get_id() == running.id || running.displayLost) return;
    if (running.application) QMetaObject::invokeMethod(running.application, &QCoreApplication::quit, Qt::QueuedConnection);
    running.running = false;
    finished = running.finished;
  }
  finished.wait();
}

extern "C" __attribute__((visibility("default"))) void TwlQtPresenterDismiss() {
  std::lock_guard guard(Running().lock);
  twl::qt::DesktopPresenter* presenter = Running().presenter;
  if (!presenter) return;
  QMetaObject::invokeMethod(presenter, [presenter] { presenter->DismissPopups(); }, Qt::QueuedConnection);
}

extern "C" __attribute__((visibility("default"))) int TwlQtPresenterStart() {
  QtThread& running = Running();
  {
    std::lock_guard guard(running.lock);
    if (running.running) return 1;
  }
  if (!DisplayReachable()) return 0;
  std::promise<bool> started;
  std::future<bool> ready = started.get_future();
  auto finished = std::make_shared<std::promise<void>>();
  std::shared_future<void> done = finished->get_future().share();
  std::thread thread(RunQt, &started, finished);
  const std::thread::id id = thread.get_id();
  thread.detach();
  bool ok = ready.get();
  {
    std::lock_guard guard(running.lock);
    running.running = true;
    running.id = id;
    running.finished = done;
  }
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(TwlQtPresenterStop); });
  return ok ? 1 : 0;
}
