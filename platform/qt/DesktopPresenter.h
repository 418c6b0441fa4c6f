// The presenter's heart, living on the Qt thread: it hears the window
// model's changes (through a ScreenInbox, so the model's threads never wait
// for Qt), keeps one real window per top-level window of the model, shows
// tracked menus as real menus, file dialogs as real ones and the tray
// icons as real ones, drags that leave the program as real drags, and the
// clipboard's text as the desktop's. The model's
// threads reach it only by filing events and by asking for a menu; it
// reaches the model only through the presenter seam's calls, which take
// the model's locks briefly and never wait for a window's thread.
#pragma once

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

#include <windows.h>

#include "DesktopPointer.h"
#include "FocusHandOver.h"
#include "ScreenInbox.h"

#include "TrayIcons.h"

class QFileDialog;
class QMenu;

namespace twl::qt {

class RealWindow;
class OnceAnswer;
class DragEnd;

class DesktopPresenter : public QObject {
 public:
  DesktopPresenter();
  ~DesktopPresenter() override;

  // Starts listening and takes on the windows that exist already.
  void Attach();
  // Stops listening; menus still open are answered as dismissed.
  void Detach();
  // Dismisses the menus shown, cancels the file dialogs and a drag out of
  // the program, so that no thread of the program waits on the user.
  void DismissPopups();
  // The display went away: lets the model go and answers every thread
  // waiting here, running nothing of Qt.
  void Abandon();

 protected:
  bool event(QEvent* event) override;

 private:
  static void CALLBACK OnScreenChange(const TWLSCREENEVENT* event, void* context);
  static int CALLBACK OnMenu(HMENU menu, UINT flags, int x, int y, HWND owner, void* context);
  static int CALLBACK OnFileDialog(const TWLFILEDIALOG* dialog, TWLFILEANSWER* answer, void* context);
  static void CALLBACK OnBeep(UINT type, void* context);
  static BOOL CALLBACK OnDrag(const TWLDRAGFORMAT* formats, int count, DWORD allowedEffects, TWLDRAGANSWER done,
                              void* doneContext, void* context);
  void LetModelGo();
  void Drain();
  void Apply(const TWLSCREENEVENT& change);
  RealWindow* Ensure(HWND window);
  void FollowOwner(RealWindow* window);
  void RaiseWindowsAbove(HWND model);
  void RestackMapped(HWND model);
  void FollowCursor();
  void FollowCapture(HWND window);
  void FollowFullScreenPicture();

  ScreenInbox inbox_;
  DWORD cookie_ = 0;
  FocusHandOver focus_;  // before the windows, which hold it
  std::map<HWND, std::unique_ptr<RealWindow>> windows_;
  std::unique_ptr<TrayIcons> tray_;
  DesktopPointer pointer_;  // GetCursorPos's answer
  std::vector<QPointer<QMenu>> menus_;  // menus shown; null once gone
  std::vector<QPointer<QFileDialog>> dialogs_;  // file dialogs shown; null once gone
  bool ending_ = false;  // popups were dismissed for the end: later ones are answered at once
  HWND grabbing_ = nullptr;  // the model window whose real one holds the pointer
  std::vector<std::weak_ptr<OnceAnswer>> asked_;  // menus and file dialogs a thread waits on
  std::weak_ptr<DragEnd> dragging_;  // the drag out of the program a thread waits on
};

}  // namespace twl::qt
