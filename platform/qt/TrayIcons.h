// The model's notification-area icons as real tray icons (an XEmbed tray
// or the desktop's own): each with its picture and tip; a click on one
// sends its callback message to its window with the mouse message in
// lParam, as the shell does. It keeps telling the model whether the
// desktop has a tray at all (one may start or end at any time). Qt thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

#include <windows.h>

class QSystemTrayIcon;

namespace twl::qt {

class TrayIcons {
 public:
  TrayIcons();
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  // Adds, changes and removes real icons until they match the model's.
  void FollowModel();

 private:
  struct Shown;
  class XTrayWatch;
  std::unique_ptr<QObject> names_;
  QTimer watch_;  // asks whether a tray is there
  std::unique_ptr<XTrayWatch> xwatch_;  // on X11: when to ask
  std::map<std::pair<HWND, UINT>, std::unique_ptr<Shown>> shown_;
};

}  // namespace twl::qt
