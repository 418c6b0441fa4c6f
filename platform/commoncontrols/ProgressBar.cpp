// "msctls_progress32": a bordered bar whose filled part shows the
// position within the range.
#include <algorithm>

#include "ControlClasses.h"
#include "ControlSupport.h"

namespace twl::controls {
namespace {

// Both range ends belong to the range. MoveTo keeps position between them, and reads a range with
// high below low as the single value low.
struct ProgressState {
  int low = 0;
  int high = 100;
  int position = 0;
};

// The map is made on first use and not destroyed at exit, so a window that goes late in the
// shutdown can still reach it.
StateMap<ProgressState>& ProgressBarStates() {
  static auto* states = new StateMap<ProgressState>;
  return *states;
}

// Sets the position kept within the range; answers the one before.
LRESULT MoveTo(HWND bar, ProgressState& state, int position) {
  const int before = state.position;
  state.position = std::clamp(position, state.low, std::max(state.low, state.high));
  if (state.position != before) InvalidateRect(bar, nullptr, TRUE);
  return before;
}

void PaintProgressBar(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  if (!dc) return;
  auto state = ProgressBarStates().Get(bar);
  RECT client{};
  GetClientRect(bar, &client);
  FillColour(dc, client, GetSysColor(COLOR_BTNFACE));
  // At least 1, as the division below would fail on an empty range.
  const int span = std::max(1, state->high - state->low);
  const int inner = std::max(0, static_cast<int>(client.right - client.left) - 4);
  // Multiplies before dividing, in 64 bits so that the product does not overflow. A client 104
  // wide has 100 inside its 2 pixel margins; position 25 of 0 to 100 fills 25.
  const int filled = static_cast<int>(static_cast<long long>(inner) * (state->position - state->low) / span);
  if (filled > 0)
    FillColour(dc, RECT{client.left + 2, client.top + 2, client.left + 2 + filled, client.bottom - 2},
               GetSysColor(COLOR_HIGHLIGHT));
  Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
  EndPaint(bar, &ps);
}

LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintProgressBar(bar); return 0;
    // Painting covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE: {
      auto state = ProgressBarStates().Get(bar);
      const LRESULT before = MAKELONG(state->low, state->high);
      // The casts to SHORT bring back the sign, so a low word of 0xFFFF is -1.
      state->low = static_cast<SHORT>(LOWORD(lParam));
      state->high = static_cast<SHORT>(HIWORD(lParam));
      // Brings the old position into the new range; the repaint below is still needed, since the
      // same position fills another part of the new range.
      MoveTo(bar, *state, state->position);
      InvalidateRect(bar, nullptr, TRUE);
      return before;
    }
    case PBM_SETPOS: return MoveTo(bar, *ProgressBarStates().Get(bar), static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_DELTAPOS: {
      auto state = ProgressBarStates().Get(bar);
      return MoveTo(bar, *state, state->position + static_cast<int>(static_cast<INT_PTR>(wParam)));
    }
    case PBM_GETPOS: return ProgressBarStates().Get(bar)->position;
    case WM_NCDESTROY: ProgressBarStates().Drop(bar); break;
    default: break;
  }
  return DefWindowProcA(bar, message, wParam, lParam);
}

}  // namespace

WNDPROC ProgressBarWindowProc() { return ProgressProc; }

}  // namespace twl::controls
