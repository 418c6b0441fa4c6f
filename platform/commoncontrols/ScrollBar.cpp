// "SCROLLBAR": a bar control with an arrow box at each end and a thumb in
// the track between them. The bar only reports what the user asks for
// (WM_VSCROLL or WM_HSCROLL to the parent); the parent moves the thumb
// with SBM_SETPOS.
#include <algorithm>
#include <string>

#include "ControlClasses.h"
#include "ControlSupport.h"

namespace twl::controls {
namespace {

// The thumb's least length in pixels, unless the track itself is shorter.
constexpr int kSmallestThumb = 8;

// The range and position change by messages from outside; the last three fields matter only
// between a press on the thumb and the end of its drag. A drag leaves `position` alone until the
// parent sends SBM_SETPOS.
struct ScrollBarState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  bool dragging = false;
  int grip = 0;         // where in the thumb the drag took it
  int dragPosition = 0;  // the position the drag reached
};

StateMap<ScrollBarState>& ScrollBarStates() {
  static auto* states = new StateMap<ScrollBarState>;
  return *states;
}

bool IsVertical(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & SBS_VERT) != 0; }

// The bar along its axis: the arrow boxes' length, the track between them
// and the thumb in it.
struct BarGeometry {
  int length = 0;
  int arrow = 0;
  int trackStart = 0;
  int trackLength = 0;
  int thumbStart = 0;
  int thumbLength = 0;
};

// Painting and mouse handling both measure through here, so what is drawn and what is hit agree. A
// bar 100 long and 20 broad has arrows of 20 and a track of 60; the thumb takes a quarter, 15,
// leaving 45 to move in. Position 20 of 0 to 100 then puts the thumb at 20 + 9 = 29.
BarGeometry Measure(HWND window, const ScrollBarState& state) {
  RECT client;
  GetClientRect(window, &client);
  const bool vertical = IsVertical(window);
  BarGeometry bar;
  bar.length = vertical ? client.bottom - client.top : client.right - client.left;
  const int breadth = vertical ? client.right - client.left : client.bottom - client.top;
  // Half the length is the limit, so the two arrow boxes do not overlap on a short bar; they then
  // leave next to no track.
  bar.arrow = std::max(0, std::min(breadth, bar.length / 2));
  bar.trackStart = bar.arrow;
  bar.trackLength = std::max(0, bar.length - 2 * bar.arrow);
  // Taken in 64 bits, since the distance between two ints may not fit an int.
  const long long range = static_cast<long long>(state.maximum) - state.minimum;
  // With nothing to scroll the thumb fills the track, and the division by `range` below is not
  // reached.
  if (range <= 0) {
    bar.thumbStart = bar.trackStart;
    bar.thumbLength = bar.trackLength;
    return bar;
  }
  bar.thumbLength = std::min(bar.trackLength, std::max(kSmallestThumb, bar.trackLength / 4));
  const long long room = bar.trackLength - bar.thumbLength;
  bar.thumbStart = bar.trackStart + static_cast<int>(room * (state.position - state.minimum) / range);
  return bar;
}

// The position a thumb starting at `thumbStart` stands for.
int PositionAt(const BarGeometry& bar, const ScrollBarState& state, int thumbStart) {
  const long long room = bar.trackLength - bar.thumbLength;
  // A thumb as long as its track has one place only, which also keeps the division below from
  // failing.
  if (room <= 0) return state.minimum;
  const long long offset = std::clamp<long long>(thumbStart - bar.trackStart, 0, room);
  const long long range = static_cast<long long>(state.maximum) - state.minimum;
  // Half of `room` is added to round to the nearest position. With 45 to move in and a range of 0
  // to 100, an offset of 9 gives (900 + 22) / 45 = 20, the inverse of the example in Measure.
  return state.minimum + static_cast<int>((offset * range + room / 2) / room);
}

RECT AlongAxis(HWND window, int start, int length) {
  RECT client;
  GetClientRect(window, &client);
  if (IsVertical(window)) return RECT{client.left, start, client.right, start + length};
  return RECT{start, client.top, start + length, client.bottom};
}

void Report(HWND window, WORD request, int position) {
  const UINT message = IsVertical(window) ? WM_VSCROLL : WM_HSCROLL;
  // The position shares wParam with the request, so its low 16 bits are what the parent gets. The
  // call returns after the parent has handled it, and the parent may have sent SBM_SETPOS by then.
  SendMessageA(GetParent(window), message, MAKEWPARAM(request, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(window));
}

int SetPosition(ScrollBarState& state, int position) {
  const int old = state.position;
  // The upper bound is raised to the minimum if it lies below, because std::clamp requires its
  // bounds in order.
  state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
  return old;
}

void PaintScrollBar(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  // Works on a copy, so the measuring and the test for a thumb below see the same values.
  const ScrollBarState state = *ScrollBarStates().Get(window);
  const BarGeometry bar = Measure(window, state);
  RECT client;
  GetClientRect(window, &client);
  FillColour(dc, client, RGB(240, 240, 240));
  for (int start : {0, bar.length - bar.arrow}) {
    const RECT box = AlongAxis(window, start, bar.arrow);
    FillColour(dc, box, GetSysColor(COLOR_BTNFACE));
    Frame(dc, box, RGB(173, 173, 173));
  }
  if (state.maximum > state.minimum) FillColour(dc, AlongAxis(window, bar.thumbStart, bar.thumbLength), RGB(192, 192, 192));
  EndPaint(window, &ps);
}

void OnButtonDown(HWND window, int along) {
  auto state = ScrollBarStates().Get(window);
  const BarGeometry bar = Measure(window, *state);
  // Capture brings the button's release here even when the mouse has left the bar, so that
  // OnButtonUp can end the drag and report SB_ENDSCROLL.
  SetCapture(window);
  if (along < bar.arrow) {
    Report(window, SB_LINEUP, 0);
  } else if (along >= bar.length - bar.arrow) {
    Report(window, SB_LINEDOWN, 0);
  } else if (state->maximum <= state->minimum) {
    return;  // nothing to scroll
  } else if (along < bar.thumbStart) {
    Report(window, SB_PAGEUP, 0);
  } else if (along >= bar.thumbStart + bar.thumbLength) {
    Report(window, SB_PAGEDOWN, 0);
  } else {
    state->dragging = true;
    // Remembering the place inside the thumb keeps it from jumping under the mouse: a press at 34
    // on a thumb at 29 gives a grip of 5, and a move to 40 asks for a thumb at 35.
    state->grip = along - bar.thumbStart;
    state->dragPosition = state->position;
  }
}

void OnMouseMove(HWND window, int along) {
  auto state = ScrollBarStates().Get(window);
  if (!state->dragging) return;
  const BarGeometry bar = Measure(window, *state);
  // PositionAt uses the track and the thumb's length, not where the thumb is now, so the result is
  // the same whether or not the parent has followed with SBM_SETPOS.
  const int position = PositionAt(bar, *state, along - state->grip);
  // Several pixels can stand for one position; the parent hears only of a different one.
  if (position == state->dragPosition) return;
  state->dragPosition = position;
  Report(window, SB_THUMBTRACK, position);
}

void OnButtonUp(HWND window) {
  auto state = ScrollBarStates().Get(window);
  // The drag ends here, before letting the mouse go: losing the capture
  // drops a drag without a final position.
  const bool dragged = state->dragging;
  state->dragging = false;
  if (GetCapture() == window) ReleaseCapture();
  if (dragged) Report(window, SB_THUMBPOSITION, state->dragPosition);
  Report(window, SB_ENDSCROLL, 0);
}

int Along(HWND window, LPARAM lParam) {
  // The cast to SHORT keeps the sign: under capture the mouse may be left of or above the bar,
  // where coordinates are negative.
  return IsVertical(window) ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam));
}

LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintScrollBar(window); return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(window, Along(window, lParam));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, Along(window, lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(window);
      return 0;
    // Also arrives from within ReleaseCapture, which is why OnButtonUp copies the flag first. A
    // drag cut off by another window taking the capture ends without SB_THUMBPOSITION.
    case WM_CAPTURECHANGED: ScrollBarStates().Get(window)->dragging = false; return 0;
    case SBM_SETPOS: {
      const int old = SetPosition(*ScrollBarStates().Get(window), static_cast<int>(wParam));
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return ScrollBarStates().Get(window)->position;
    case SBM_SETRANGE: {
      auto state = ScrollBarStates().Get(window);
      state->minimum = static_cast<int>(wParam);
      state->maximum = static_cast<int>(lParam);
      // Clamps the position to the new range. The result is the position before the change, not
      // the old range.
      const int old = SetPosition(*state, state->position);
      InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE: {
      auto state = ScrollBarStates().Get(window);
      // Either pointer may be null when the caller wants only one end.
      if (auto* minimum = reinterpret_cast<int*>(wParam)) *minimum = state->minimum;
      if (auto* maximum = reinterpret_cast<int*>(lParam)) *maximum = state->maximum;
      return 0;
    }
    case WM_NCDESTROY: ScrollBarStates().Drop(window); break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool IsScrollBar(HWND window) {
  char name[16] = {};
  // A longer class name is cut to 15 characters and still differs, and a failed call leaves the
  // buffer empty. The comparison below minds case.
  GetClassNameA(window, name, sizeof name);
  return std::string(name) == WC_SCROLLBARA;
}

}  // namespace

WNDPROC ScrollBarWindowProc() { return ScrollBarProc; }

}  // namespace twl::controls

using twl::controls::IsScrollBar;

TWLAPI int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  // Only bar controls are served: for a window's own scroll bars (SB_HORZ, SB_VERT) or a window of
  // another class the answer is 0, which can also be a real position.
  if (bar != SB_CTL || !IsScrollBar(window)) return 0;
  return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

TWLAPI int GetScrollPos(HWND window, int bar) {
  if (bar != SB_CTL || !IsScrollBar(window)) return 0;
  return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
}

// The unnamed redraw argument has no effect, since SBM_SETRANGE repaints in any case.
TWLAPI BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
  if (bar != SB_CTL || !IsScrollBar(window)) return FALSE;
  SendMessageA(window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

TWLAPI BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  if (bar != SB_CTL || !IsScrollBar(window)) return FALSE;
  SendMessageA(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  return TRUE;
}
