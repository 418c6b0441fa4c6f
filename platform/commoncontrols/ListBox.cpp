// "ListBox" and "ComboLBox" (the drop-down list of a combo box): text lines,
// one of them selected, painted in the colours the parent answers to
// WM_CTLCOLORLISTBOX.
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"

namespace twl::controls {
namespace {

// What one list box window keeps between messages. `selected` is an index into `items` or LB_ERR
// (-1), and each change to `items` has to keep it in step.
struct ListBoxState {
  HFONT font = nullptr;
  std::vector<std::string> items;
  int selected = LB_ERR;
};

StateMap<ListBoxState>& ListBoxStates() {
  // Created on first use and not destroyed at exit, so no static destructor runs while a window
  // might still look up its state.
  static auto* states = new StateMap<ListBoxState>;
  return *states;
}

void PaintListBox(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  const auto state = ListBoxStates().Get(window);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(state->font));
  // The system colours are set before the parent is asked, so they hold wherever the parent sets
  // none of its own.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = ParentBrush(window, dc, WM_CTLCOLORLISTBOX);
  // Without a brush from the parent, a system colour index plus one stands in for a brush handle,
  // as Win32 allows.
  Fill(dc, client, brush ? brush : reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
  // Read back after the parent's answer, because the loop below overwrites the DC's text colour
  // for the selected line.
  const COLORREF text = GetTextColor(dc);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  // Otherwise the text would paint its own background over the highlight.
  SetBkMode(dc, TRANSPARENT);
  RECT line{client.left, client.top, client.right, client.top + lineHeight};
  // Lines start at the first item and stop once one would begin at or below the client's bottom.
  // With a line height of 16 and a client height of 40, lines at 0, 16 and 32 are drawn, the last
  // one clipped.
  for (size_t index = 0; index < state->items.size() && line.top < client.bottom; ++index) {
    const bool selected = static_cast<int>(index) == state->selected;
    if (selected) FillColour(dc, line, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    DrawTextA(dc, state->items[index].c_str(), -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    line.top += lineHeight;
    line.bottom += lineHeight;
  }
  // The DC gets its old font back before EndPaint releases it.
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

// Shared by adding and inserting: a negative index appends, one beyond the count fails. The text
// is copied into a string, so the caller's buffer is not needed afterwards.
LRESULT Insert(HWND window, ListBoxState& state, WPARAM at, LPARAM text) {
  if (!text) return LB_ERR;
  const int count = static_cast<int>(state.items.size());
  const int index = static_cast<int>(at);
  if (index > count) return LB_ERR;
  const int place = index < 0 ? count : index;
  state.items.insert(state.items.begin() + place, reinterpret_cast<const char*>(text));
  // Keeps the same item selected: with item 1 selected, inserting at 1 makes it 2. LB_ERR stays as
  // it is, since place is not negative.
  if (state.selected >= place) ++state.selected;
  InvalidateRect(window, nullptr, TRUE);
  return place;
}

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintListBox(window); return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased without drawing; PaintListBox fills the whole client area
      // itself, which avoids flicker.
      return 1;
    case WM_SETFONT:
      ListBoxStates().Get(window)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ListBoxStates().Get(window)->font);
    case LB_ADDSTRING: return Insert(window, *ListBoxStates().Get(window), static_cast<WPARAM>(-1), lParam);
    case LB_INSERTSTRING: return Insert(window, *ListBoxStates().Get(window), wParam, lParam);
    case LB_DELETESTRING: {
      const auto state = ListBoxStates().Get(window);
      // wParam is unsigned, so an index of -1 arrives as a huge value and fails this check too.
      if (wParam >= state->items.size()) return LB_ERR;
      state->items.erase(state->items.begin() + static_cast<ptrdiff_t>(wParam));
      // With item 2 selected, deleting 0 makes it 1, deleting 2 clears the selection, and deleting
      // 3 changes nothing.
      if (state->selected == static_cast<int>(wParam)) state->selected = LB_ERR;
      else if (state->selected > static_cast<int>(wParam)) --state->selected;
      InvalidateRect(window, nullptr, TRUE);
      return static_cast<LRESULT>(state->items.size());
    }
    case LB_RESETCONTENT: {
      const auto state = ListBoxStates().Get(window);
      state->items.clear();
      state->selected = LB_ERR;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case LB_GETCOUNT: return static_cast<LRESULT>(ListBoxStates().Get(window)->items.size());
    case LB_SETCURSEL: {
      const auto state = ListBoxStates().Get(window);
      const int index = static_cast<int>(wParam);
      // An index outside the items, -1 included, clears the selection, so `selected` cannot point
      // past the list.
      state->selected = index >= 0 && index < static_cast<int>(state->items.size()) ? index : LB_ERR;
      InvalidateRect(window, nullptr, TRUE);
      return index == -1 || state->selected != LB_ERR ? state->selected : LB_ERR;
    }
    case LB_GETCURSEL: return ListBoxStates().Get(window)->selected;
    case LB_GETTEXTLEN:
    case LB_GETTEXT: {
      const auto state = ListBoxStates().Get(window);
      // Both messages return the length without the terminator, so a caller of LB_GETTEXT needs a
      // buffer one byte larger than LB_GETTEXTLEN reports.
      if (wParam >= state->items.size()) return LB_ERR;
      const std::string& item = state->items[wParam];
      if (message == LB_GETTEXT) {
        if (!lParam) return LB_ERR;
        // std::string::copy writes no terminator, hence the line after it.
        item.copy(reinterpret_cast<char*>(lParam), item.size());
        reinterpret_cast<char*>(lParam)[item.size()] = '\0';
      }
      return static_cast<LRESULT>(item.size());
    }
    // The last message a window gets, so its state can go here; default handling still follows.
    case WM_NCDESTROY: ListBoxStates().Drop(window); break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WNDPROC ListBoxWindowProc() { return ListBoxProc; }

}  // namespace twl::controls
