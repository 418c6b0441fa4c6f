// A model drag leaving the program on a desktop: while a drag presenter is
// installed, DoDragDrop holds the mouse capture with a tracking window of
// its thread, so that the pointer's moves outside the program's windows
// still reach it; once the pointer is outside them all, the data object's
// formats go to the presenter as a real drag, and DoDragDrop waits for its
// end. The dragging thread only.
#pragma once

#include "twlwin/dragdrop.h"

namespace twl::shell {

class DesktopDragOut {
 public:
  // Takes the capture when a drag presenter is installed.
  DesktopDragOut();
  ~DesktopDragOut();
  DesktopDragOut(const DesktopDragOut&) = delete;
  DesktopDragOut& operator=(const DesktopDragOut&) = delete;

  // Whether the pointer at a screen point has left the program's windows
  // for a desktop that can take the drag.
  bool LeavesProgram(POINT point) const;
  // Hands the drag to the presenter; false when it did not take it (then
  // the pointer never leaves the program for this drag).
  bool Start(IDataObject* data, DWORD allowedEffects);
  // Waits for the real drag's end, dispatching what is not input:
  // DRAGDROP_S_DROP with the effect the receiver chose, or
  // DRAGDROP_S_CANCEL; WM_QUIT ends the wait and is posted again.
  HRESULT Wait(DWORD allowedEffects, DWORD* effect);

 private:
  HWND m_Tracker = nullptr;
  bool m_Refused = false;  // the presenter did not take this drag
};

}  // namespace twl::shell
