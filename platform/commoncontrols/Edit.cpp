// "EDIT": single- and multi-line text entry. Typed characters replace the
// selection and send EN_CHANGE; a read-only edit ignores them. Shift with
// the arrows, Home and End, a drag, a double click (a word) and Ctrl+A
// select, and Ctrl with the arrows moves by words; Ctrl+C/X/V (and
// Ctrl+Insert, Shift+Delete, Shift+Insert) copy, cut and paste through the
// clipboard, and Ctrl+Z takes back the last change. A right click offers
// the same as a menu. A single-line edit draws its selection and keeps
// the caret in view, scrolling its text sideways.
// Multi-line text wraps at the client width unless ES_AUTOHSCROLL is set,
// and EM_GETLINECOUNT counts the wrapped lines.
#include <cstring>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "EditModel.h"
#include "twlwin/clipboard.h"
#include "twlwin/keyboard.h"
#include "twlwin/memory.h"
#include "twlwin/menus.h"
#include "twlwin/messagebox.h"

namespace twl::controls {
namespace {

constexpr int kMargin = 2;

struct EditState {
  HFONT font = nullptr;
  EditModel model;
  bool focused = false;
  bool selecting = false;  // the left button went down inside and is held
  int scroll = 0;          // pixels of a single line's text left of the field
};

StateMap<EditState>& EditStates() {
  static auto* states = new StateMap<EditState>;
  return *states;
}

LONG EditStyle(HWND window) { return static_cast<LONG>(GetWindowLongPtrA(window, GWL_STYLE)); }

bool Has(HWND window, LONG style) { return (EditStyle(window) & style) != 0; }

RECT TextArea(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  InflateRect(&r, -kMargin, 0);
  return r;
}

UINT Format(HWND window) {
  LONG style = EditStyle(window);
  UINT format = DT_NOPREFIX | DT_EDITCONTROL;
  if (!(style & ES_MULTILINE)) format |= DT_SINGLELINE;
  else if (!(style & ES_AUTOHSCROLL)) format |= DT_WORDBREAK;
  if (style & ES_CENTER) format |= DT_CENTER;
  else if (style & ES_RIGHT) format |= DT_RIGHT;
  return format;
}

bool IsContinuationByte(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// What the field shows: a password field one asterisk per character,
// never the text.
std::string Shown(HWND window, const EditModel& model) {
  if (!Has(window, ES_PASSWORD)) return model.Text();
  size_t characters = 0;
  for (char ch : model.Text()) characters += !IsContinuationByte(ch);
  return std::string(characters, '*');
}

// Where a position of the text falls in what the field shows.
size_t ShownOffset(HWND window, const EditModel& model, size_t position) {
  if (!Has(window, ES_PASSWORD)) return position;
  size_t characters = 0;
  for (size_t i = 0; i < position && i < model.Text().size(); ++i) characters += !IsContinuationByte(model.Text()[i]);
  return characters;
}

// Measures what a single-line field shows in its font.
class LineMeasure {
 public:
  LineMeasure(HWND window, const EditState& state)
      : window_(window), model_(state.model), shown_(Shown(window, state.model)), dc_(state.font) {}
  // Pixels from the text's start to a position of the text.
  int X(size_t position) const {
    SIZE size{};
    const size_t offset = ShownOffset(window_, model_, position);
    if (dc_.Get() && offset > 0) GetTextExtentPoint32A(dc_.Get(), shown_.c_str(), static_cast<int>(offset), &size);
    return size.cx;
  }
  int Width() const { return X(model_.Text().size()); }
  // The boundary nearest to `x` pixels from the text's start.
  size_t Nearest(int x) const {
    const std::string& text = model_.Text();
    std::vector<size_t> boundaries;
    for (size_t i = 0; i <= text.size(); ++i)
      if (model_.Boundary(i) == i) boundaries.push_back(i);
    // The first boundary at or right of x, then the nearer of it and the
    // one before.
    size_t low = 0, high = boundaries.size();
    while (low < high) {
      const size_t middle = (low + high) / 2;
      if (X(boundaries[middle]) < x) low = middle + 1;
      else high = middle;
    }
    if (low == boundaries.size()) return text.size();
    if (low == 0) return 0;
    const int after = X(boundaries[low]);
    const int before = X(boundaries[low - 1]);
    return x - before < after - x ? boundaries[low - 1] : boundaries[low];
  }
  const std::string& ShownText() const { return shown_; }

 private:
  HWND window_;
  const EditModel& model_;
  std::string shown_;
  MeasuringDc dc_;
};

// Where a single line's text starts, client coordinates: scrolled, or
// placed by its alignment while it fits.
int LineStart(HWND window, const EditState& state, const LineMeasure& measure) {
  const RECT area = TextArea(window);
  const int room = area.right - area.left;
  const int width = measure.Width();
  if (width < room && Has(window, ES_RIGHT)) return area.right - width - 1;
  if (width < room && Has(window, ES_CENTER)) return area.left + (room - width) / 2;
  return area.left - state.scroll;
}

// Scrolls a single line so that the caret shows: by a quarter of the
// field past the edge it left, as far back as the text allows.
void KeepCaretInView(HWND window, EditState& state) {
  if (Has(window, ES_MULTILINE)) return;
  const LineMeasure measure(window, state);
  const RECT area = TextArea(window);
  const int room = std::max<int>(1, area.right - area.left);
  const int caret = measure.X(state.model.Caret());
  if (caret < state.scroll) state.scroll = std::max(0, caret - room / 4);
  else if (caret > state.scroll + room - 1) state.scroll = caret - room + 1 + room / 4;
  // No blank room on the right while text is scrolled off the left.
  state.scroll = std::max(0, std::min(state.scroll, measure.Width() + 1 - room));
}

// Keeps DefWindowProc's copy of the text (WM_GETTEXT, GetWindowText) the
// same as the model's.
void StoreText(HWND window, const std::string& text) {
  DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Changed(HWND window, EditState& state) {
  StoreText(window, state.model.Text());
  KeepCaretInView(window, state);
  InvalidateRect(window, nullptr, TRUE);
  SendCommand(window, EN_CHANGE);
}

// The caret or selection moved.
void Moved(HWND window, EditState& state) {
  KeepCaretInView(window, state);
  InvalidateRect(window, nullptr, FALSE);
}

int LineCount(HWND window, const EditState& state) {
  if (!Has(window, ES_MULTILINE)) return 1;
  MeasuringDc measuring(state.font);
  if (!measuring.Get()) return 1;
  TEXTMETRICA metrics{};
  GetTextMetricsA(measuring.Get(), &metrics);
  RECT area = TextArea(window);
  RECT measured{0, 0, std::max<LONG>(1, area.right - area.left), 0};
  int height = DrawTextA(measuring.Get(), state.model.Text().c_str(), -1, &measured, Format(window) | DT_CALCRECT);
  return metrics.tmHeight > 0 ? std::max(1, height / metrics.tmHeight) : 1;
}

// A single line: the text from where it starts, the selection on the
// highlight colour while the field has the focus (or keeps it shown), and
// the caret.
void PaintLine(HWND window, HDC dc, const EditState& state, bool caretShown) {
  const RECT area = TextArea(window);
  const LineMeasure measure(window, state);
  const std::string& shown = measure.ShownText();
  const int start = LineStart(window, state, measure);
  // The caret takes the text's colour, which the parent may have set.
  const COLORREF textColour = GetTextColor(dc);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  TextOutA(dc, start, area.top, shown.c_str(), static_cast<int>(shown.size()));
  const EditModel& model = state.model;
  if (model.HasSelection() && (state.focused || Has(window, ES_NOHIDESEL))) {
    const int from = measure.X(model.SelectionStart());
    const int to = measure.X(model.SelectionEnd());
    RECT band{start + from, area.top, start + to, area.top + metrics.tmHeight};
    FillColour(dc, band, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const size_t first = ShownOffset(window, model, model.SelectionStart());
    const size_t last = ShownOffset(window, model, model.SelectionEnd());
    TextOutA(dc, band.left, area.top, shown.c_str() + first, static_cast<int>(last - first));
  }
  if (caretShown) {
    const int x = start + measure.X(model.Caret());
    RECT caret{x, area.top, x + 1, area.top + metrics.tmHeight};
    FillColour(dc, caret, textColour);
  }
}

void PaintEdit(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  auto state = EditStates().Get(window);
  RECT client;
  GetClientRect(window, &client);
  bool readOnly = Has(window, ES_READONLY);
  bool enabled = IsWindowEnabled(window);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(state->font));
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  COLORREF background = GetSysColor(readOnly || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
  SetBkColor(dc, background);
  // Read-only and disabled edits ask for the colours of static text.
  HBRUSH brush = ParentBrush(window, dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  if (brush) Fill(dc, client, brush);
  else FillColour(dc, client, background);
  SetBkMode(dc, TRANSPARENT);
  if (Has(window, ES_MULTILINE)) {
    RECT area = TextArea(window);
    const std::string shown = Shown(window, state->model);
    DrawTextA(dc, shown.c_str(), -1, &area, Format(window));
  } else {
    PaintLine(window, dc, *state, state->focused && !readOnly);
  }
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
  PaintBorder(window);
}

// ---- The clipboard ----------------------------------------------------------

bool PutOnClipboard(HWND window, const std::string& text) {
  if (!OpenClipboard(window)) return false;
  EmptyClipboard();
  bool put = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
      std::memcpy(bytes, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      put = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!put) GlobalFree(block);
  }
  CloseClipboard();
  return put;
}

// The clipboard's text, to its zero or its block's end; empty when it
// holds none.
std::string ClipboardText(HWND window) {
  if (!OpenClipboard(window)) return std::string();
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

// A password never leaves its field.
bool Copy(HWND window, const EditState& state) {
  if (Has(window, ES_PASSWORD) || !state.model.HasSelection()) return false;
  return PutOnClipboard(window, state.model.SelectedText());
}

bool Clear(HWND window, EditState& state) {
  if (Has(window, ES_READONLY)) return false;
  return state.model.ReplaceSelection(std::string());
}

bool Cut(HWND window, EditState& state) {
  if (Has(window, ES_READONLY)) return false;
  return Copy(window, state) && Clear(window, state);
}

// Whether a number field takes the text: digits only, up to where a
// single line is cut.
bool NumberTakes(HWND window, const std::string& text) {
  if (!Has(window, ES_NUMBER)) return true;
  for (char ch : text) {
    if ((ch == '\r' || ch == '\n') && !Has(window, ES_MULTILINE)) break;
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

bool Undo(HWND window, EditState& state) { return !Has(window, ES_READONLY) && state.model.Undo(); }

bool Paste(HWND window, EditState& state) {
  if (Has(window, ES_READONLY)) return false;
  const std::string text = ClipboardText(window);
  if (text.empty()) return false;
  if (!NumberTakes(window, text)) {
    MessageBeep(MB_OK);
    return false;
  }
  return state.model.ReplaceSelection(text);
}

// ---- Keys and the mouse -------------------------------------------------------

bool Held(int key) { return GetKeyState(key) < 0; }

// A key down: true when the text changed.
bool HandleKey(HWND window, EditState& state, WPARAM key) {
  const bool shift = Held(VK_SHIFT);
  const bool control = Held(VK_CONTROL);
  EditModel& model = state.model;
  // A password field is one word to Ctrl with the arrows: its blanks
  // would tell where the words of the hidden text are.
  const bool password = Has(window, ES_PASSWORD);
  switch (key) {
    case VK_LEFT:
      if (!control) model.MoveLeft(shift);
      else if (password) model.MoveHome(shift);
      else model.MoveWordLeft(shift);
      return false;
    case VK_RIGHT:
      if (!control) model.MoveRight(shift);
      else if (password) model.MoveEnd(shift);
      else model.MoveWordRight(shift);
      return false;
    case VK_HOME: model.MoveHome(shift); return false;
    case VK_END: model.MoveEnd(shift); return false;
    case VK_DELETE:
      if (shift) return Cut(window, state);
      return !Has(window, ES_READONLY) && model.DeleteForward();
    case VK_INSERT:
      if (control) Copy(window, state);
      else if (shift) return Paste(window, state);
      return false;
    default: break;
  }
  if (!control || shift) return false;
  switch (key) {
    case 'A': model.SelectAll(); return false;
    case 'C': Copy(window, state); return false;
    case 'X': return Cut(window, state);
    case 'V': return Paste(window, state);
    case 'Z': return Undo(window, state);
    default: return false;
  }
}

// ---- The right-click menu -------------------------------------------------------

// The menu's items carry the messages they send; Select All has none of
// its own.
constexpr UINT kSelectAll = EM_SETSEL;

HMENU MakeEditMenu(HWND window, const EditState& state) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const EditModel& model = state.model;
  const bool readOnly = Has(window, ES_READONLY);
  const bool hidden = Has(window, ES_PASSWORD);
  const bool selected = model.HasSelection();
  auto add = [&](UINT id, const char* text, bool enabled) {
    AppendMenuA(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, text);
  };
  add(WM_UNDO, "&Undo", !readOnly && model.CanUndo());
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  add(WM_CUT, "Cu&t", !readOnly && !hidden && selected);
  add(WM_COPY, "&Copy", !hidden && selected);
  add(WM_PASTE, "&Paste", !readOnly && IsClipboardFormatAvailable(CF_TEXT));
  add(WM_CLEAR, "&Delete", !readOnly && selected);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAll, "Select &All", model.SelectionEnd() - model.SelectionStart() < model.Text().size());
  return menu;
}

// Shows the menu at a point of the screen and carries out the choice.
void ShowEditMenu(HWND window, POINT at) {
  HMENU menu = MakeEditMenu(window, *EditStates().Get(window));
  if (!menu) return;
  const UINT choice = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr));
  DestroyMenu(menu);
  if (choice == kSelectAll) SendMessageA(window, EM_SETSEL, 0, -1);
  else if (choice != 0) SendMessageA(window, choice, 0, 0);
}

// The text position under a point of the client area: a single line's by
// the text's measure; a multi-line field's caret stays.
size_t PositionAt(HWND window, const EditState& state, LPARAM point) {
  if (Has(window, ES_MULTILINE)) return state.model.Caret();
  const LineMeasure measure(window, state);
  return measure.Nearest(GET_X_LPARAM(point) - LineStart(window, state, measure));
}

LRESULT Selection(const EditModel& model, WPARAM startOut, LPARAM endOut) {
  const size_t start = model.SelectionStart();
  const size_t end = model.SelectionEnd();
  if (startOut) *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(start);
  if (endOut) *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(end);
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

void SetSelection(EditModel& model, WPARAM startIn, LPARAM endIn) {
  const int start = static_cast<int>(startIn);
  const int end = static_cast<int>(endIn);
  if (start < 0) return model.MoveTo(model.Caret(), false);
  const size_t length = model.Text().size();
  model.Select(static_cast<size_t>(start), end < 0 ? length : static_cast<size_t>(end));
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto state = EditStates().Get(window);
      state->model = EditModel(Has(window, ES_MULTILINE));
      state->model.SetText(WindowText(window));
      state->model.MoveHome();
      break;
    }
    case WM_PAINT: PaintEdit(window); return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      EditStates().Get(window)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(EditStates().Get(window)->font);
    case WM_SETTEXT: {
      auto state = EditStates().Get(window);
      state->model.SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
      state->model.MoveHome();
      state->scroll = 0;
      Changed(window, *state);
      return TRUE;
    }
    case WM_CHAR: {
      auto state = EditStates().Get(window);
      if (Has(window, ES_READONLY)) return 0;
      const char typed = static_cast<char>(wParam);
      if (Has(window, ES_NUMBER) && static_cast<unsigned char>(typed) >= 0x20 && (typed < '0' || typed > '9')) {
        MessageBeep(MB_OK);
        return 0;
      }
      if (state->model.Type(typed)) Changed(window, *state);
      return 0;
    }
    case WM_KEYDOWN: {
      auto state = EditStates().Get(window);
      if (HandleKey(window, *state, wParam)) Changed(window, *state);
      else Moved(window, *state);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      auto state = EditStates().Get(window);
      state->model.MoveTo(PositionAt(window, *state, lParam), (wParam & MK_SHIFT) != 0);
      state->selecting = true;
      SetCapture(window);
      Moved(window, *state);
      return 0;
    }
    case WM_MOUSEMOVE: {
      auto state = EditStates().Get(window);
      if (!state->selecting || !(wParam & MK_LBUTTON)) return 0;
      state->model.MoveTo(PositionAt(window, *state, lParam), true);
      Moved(window, *state);
      return 0;
    }
    case WM_LBUTTONUP: {
      auto state = EditStates().Get(window);
      if (state->selecting) {
        state->selecting = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      EditStates().Get(window)->selecting = false;
      return 0;
    case WM_RBUTTONDOWN: SetFocus(window); return 0;
    case WM_RBUTTONUP: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(window, &at);
      ShowEditMenu(window, at);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      SetFocus(window);
      auto state = EditStates().Get(window);
      if (!Has(window, ES_MULTILINE)) state->model.SelectWordAt(PositionAt(window, *state, lParam));
      Moved(window, *state);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      EditStates().Get(window)->focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_COPY: Copy(window, *EditStates().Get(window)); return 0;
    case WM_CUT:
    case WM_CLEAR:
    case WM_PASTE: {
      auto state = EditStates().Get(window);
      const bool changed = message == WM_CUT     ? Cut(window, *state)
                           : message == WM_CLEAR ? Clear(window, *state)
                                                 : Paste(window, *state);
      if (changed) Changed(window, *state);
      return 0;
    }
    case WM_UNDO:
    case EM_UNDO: {
      auto state = EditStates().Get(window);
      const bool could = !Has(window, ES_READONLY) && state->model.CanUndo();
      if (Undo(window, *state)) Changed(window, *state);
      else Moved(window, *state);
      return could;
    }
    case EM_CANUNDO: return !Has(window, ES_READONLY) && EditStates().Get(window)->model.CanUndo();
    case EM_EMPTYUNDOBUFFER: EditStates().Get(window)->model.ForgetUndo(); return 0;
    case EM_GETSEL: return Selection(EditStates().Get(window)->model, wParam, lParam);
    case EM_SETSEL: {
      auto state = EditStates().Get(window);
      SetSelection(state->model, wParam, lParam);
      Moved(window, *state);
      return 0;
    }
    case EM_REPLACESEL: {
      auto state = EditStates().Get(window);
      if (state->model.ReplaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "")) Changed(window, *state);
      return 0;
    }
    case EM_LIMITTEXT: EditStates().Get(window)->model.SetLimit(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(EditStates().Get(window)->model.Limit());
    case EM_GETLINECOUNT: return LineCount(window, *EditStates().Get(window));
    case EM_SETREADONLY: {
      LONG style = EditStyle(window);
      SetWindowLongPtrA(window, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case WM_NCDESTROY: EditStates().Drop(window); break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WNDPROC EditWindowProc() { return EditProc; }

}  // namespace twl::controls
