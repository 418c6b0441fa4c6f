// The desktop's focus as the presenter's windows share it. When a real
// window that holds the focus goes (the model hid or destroyed it: a box
// that was answered), the window manager hands the focus to a window of
// its own choice, maybe another window of the program; that focus-in is no
// choice of the user's, and the model's active window (the box's owner,
// activated as the box went) takes the focus back instead. The hand-over
// is one focus-in: the first one after the window went, or none once the
// user presses a key or a button. Qt thread only.
#pragma once

#include <functional>
#include <utility>

#include <windows.h>

namespace twl::qt {

class FocusHandOver {
 public:
  // `giveBack` gives the desktop's focus to the real window of a model
  // window again.
  explicit FocusHandOver(std::function<void(HWND)> giveBack) : giveBack_(std::move(giveBack)) {}
  FocusHandOver(const FocusHandOver&) = delete;
  FocusHandOver& operator=(const FocusHandOver&) = delete;

  void FocusedWindowGone() { pending_ = true; }
  // Whether a focus-in now is the window manager's hand-over; forgets it.
  bool TakeHandOver() { return std::exchange(pending_, false); }
  void UserActed() { pending_ = false; }
  void GiveBack(HWND model) const {
    if (giveBack_) giveBack_(model);
  }

 private:
  std::function<void(HWND)> giveBack_;
  bool pending_ = false;
};

}  // namespace twl::qt
