// What the controls share: per-window state kept beside the window, the
// font a control draws with, and the ways a control talks to its parent
// (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*). A control's state is used on the
// control's thread; the maps themselves are thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "twlwin/controls.h"

namespace twl::controls {

// State of one kind of control per window: made on first use, dropped at
// WM_NCDESTROY.
template <class T>
class StateMap {
 public:
  std::shared_ptr<T> Get(HWND window) {
    std::lock_guard guard(lock_);
    auto& slot = states_[window];
    if (!slot) slot = std::make_shared<T>();
    return slot;
  }
  void Drop(HWND window) {
    std::lock_guard guard(lock_);
    states_.erase(window);
  }

 private:
  std::mutex lock_;
  std::unordered_map<HWND, std::shared_ptr<T>> states_;
};

// The font WM_SETFONT gave, or the default GUI font.
HFONT FontOr(HFONT font);

// WM_COMMAND to the parent with the control's id and `code`.
void SendCommand(HWND control, WORD code);
// WM_NOTIFY to the parent; fills in the header and returns the answer.
LRESULT SendNotify(HWND control, NMHDR* header, UINT code);
// Asks the parent for the control's colours with `message` (one of the
// WM_CTLCOLOR* messages); null when the parent leaves them to the default.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message);

// Copies a text into a caller's buffer of `size` bytes, cut to fit and
// ended by a zero; nothing without a buffer.
void CopyText(std::string_view text, LPSTR buffer, int size);
// The colour, or the system colour while it is CLR_DEFAULT.
COLORREF ColourOr(COLORREF colour, int systemColour);
// A device context to measure text in a font on (null: the default), made
// for the scope: a memory one, as text measures the same on every DC, and a
// window's DC would bring the window's pixels up to date first (a list that
// takes lines one by one measures at every line). Null when none could be
// made.
class MeasuringDc {
 public:
  explicit MeasuringDc(HFONT font);
  ~MeasuringDc();
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Measured in the font (null: the default): a text's width (0 when it
// cannot be measured) and a line's height (16 when it cannot be measured,
// or the window is gone).
int TextWidthIn(HWND window, HFONT font, const char* text);
int LineHeightIn(HWND window, HFONT font);

// Text of the window as DefWindowProc keeps it.
std::string WindowText(HWND window);

// Fills with a brush value that may be a system colour (COLOR_x + 1).
void Fill(HDC dc, const RECT& rect, HBRUSH brush);
void FillColour(HDC dc, const RECT& rect, COLORREF colour);
void Frame(HDC dc, const RECT& rect, COLORREF colour);

// Draws the border of a control whose style gives it one (WS_BORDER,
// WS_EX_CLIENTEDGE): a thin grey line around the window.
void PaintBorder(HWND window);

// The wheel's turn (WM_MOUSEWHEEL's wParam) as rows to scroll, down
// positive: the system's step of three rows a notch. Parts of a notch (a
// fine wheel or a touchpad) add up in `rest` until they make a row.
int WheelRows(WPARAM wParam, int& rest);

// The background of a selected row while its list has not the focus: a
// quarter of the way from the list's background to its text colour, so
// that the row's own text stays readable on it whatever colours the list
// was given (light grey under black text on the system's white, a lighter
// shade under white text on a dark skin).
COLORREF InactiveSelectionColour(COLORREF background, COLORREF text);

}  // namespace twl::controls
