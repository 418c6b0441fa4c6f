// "BUTTON": push buttons, check boxes and radio buttons. A click is a
// press and release of the left button inside the control (or Space);
// it sends BN_CLICKED to the parent after the automatic styles changed
// their check.
#include <string>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "twlwin/regions.h"

namespace twl::controls {
namespace {

struct ButtonState {
  HFONT font = nullptr;
  bool pressed = false;   // left button went down inside and is still down
  // Holds BST_CHECKED or BST_UNCHECKED only; BM_SETCHECK turns any other value into unchecked.
  UINT check = BST_UNCHECKED;
};

// The map is never destroyed, so windows that still get messages during exit find their state.
StateMap<ButtonState>& ButtonStates() {
  static auto* states = new StateMap<ButtonState>;
  return *states;
}

// The type bits hold a number, not separate flags, so kinds are compared with == and not tested
// bit by bit.
LONG Kind(HWND window) { return static_cast<LONG>(GetWindowLongPtrA(window, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckKind(LONG kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// BS_CHECKBOX and BS_RADIOBUTTON keep their check here; changing it is left to the parent, through
// BM_SETCHECK.
void Click(HWND window) {
  LONG kind = Kind(window);
  auto state = ButtonStates().Get(window);
  if (kind == BS_AUTOCHECKBOX) state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (kind == BS_AUTORADIOBUTTON) {
    // Checking one automatic radio button clears its automatic siblings.
    for (HWND sibling = GetWindow(GetParent(window), GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
      char name[16] = {};
      GetClassNameA(sibling, name, sizeof name);
      // The class is compared as well, because the same style bits mean other things in other
      // classes.
      if (sibling != window && std::string(name) == "BUTTON" && Kind(sibling) == BS_AUTORADIOBUTTON) {
        ButtonStates().Get(sibling)->check = BST_UNCHECKED;
        InvalidateRect(sibling, nullptr, TRUE);
      }
    }
    state->check = BST_CHECKED;
  }
  InvalidateRect(window, nullptr, TRUE);
  // Sent last, so the parent reads the new check in its handler, and no step here works on the
  // button if that handler destroys it.
  SendCommand(window, BN_CLICKED);
}

void PaintPush(HWND window, HDC dc, const RECT& client, const ButtonState& state, bool enabled) {
  bool down = state.pressed;
  FillColour(dc, client, down ? RGB(204, 228, 247) : GetSysColor(COLOR_BTNFACE));
  Frame(dc, client, down ? RGB(0, 84, 153) : RGB(173, 173, 173));
  SetTextColor(dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::string text = WindowText(window);
  RECT inner = client;
  DrawTextA(dc, text.c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintCheck(HWND window, HDC dc, const RECT& client, const ButtonState& state, LONG kind, bool enabled) {
  HBRUSH brush = ParentBrush(window, dc, WM_CTLCOLORSTATIC);
  if (brush) Fill(dc, client, brush);
  else FillColour(dc, client, GetSysColor(COLOR_BTNFACE));
  int box = 13;
  // Centres the box: a height of 21 gives top 4, so the box covers rows 4 to 16 and the mark,
  // inset by 3, rows 7 to 13.
  int top = (client.bottom - client.top - box) / 2;
  RECT mark{0, top, box, top + box};
  FillColour(dc, mark, GetSysColor(COLOR_WINDOW));
  Frame(dc, mark, RGB(51, 51, 51));
  if (state.check == BST_CHECKED) {
    RECT inner{3, top + 3, box - 3, top + box - 3};
    FillColour(dc, inner, kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX ? RGB(0, 0, 0) : RGB(0, 84, 153));
  }
  // A parent that returned a brush may also have set the text colour in this DC, so the colour is
  // set only without a brush.
  if (!brush) SetTextColor(dc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  std::string text = WindowText(window);
  RECT label{box + 4, client.top, client.right, client.bottom};
  DrawTextA(dc, text.c_str(), -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// A frame with its caption set into the top line; it takes no clicks.
void PaintGroup(HWND window, HDC dc, const RECT& client) {
  HBRUSH brush = ParentBrush(window, dc, WM_CTLCOLORSTATIC);
  const int line = LineHeightIn(window, nullptr) / 2;
  Frame(dc, RECT{client.left, client.top + line, client.right, client.bottom}, GetSysColor(COLOR_BTNSHADOW));
  const std::string text = WindowText(window);
  if (text.empty()) return;
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // Clears the frame line behind the caption with 2 pixels to spare on each side: a text 40 wide
  // gets a label from 6 to 50 and is drawn from 8 to 48.
  RECT label{client.left + 6, client.top, client.left + 10 + extent.cx, client.top + extent.cy};
  if (brush) Fill(dc, label, brush);
  else FillColour(dc, label, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  if (!brush) SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  label.left += 2;
  DrawTextA(dc, text.c_str(), -1, &label, DT_LEFT | DT_TOP | DT_SINGLELINE);
}

// A group box is shaped to its frame and caption, so that the controls it
// groups (its siblings inside it) show through it.
void ShapeGroup(HWND window) {
  // The shape depends on size, font and caption, so it has to be built again whenever one of them
  // changes.
  RECT client{};
  GetClientRect(window, &client);
  const int line = LineHeightIn(window, ButtonStates().Get(window)->font) / 2;
  HRGN shape = CreateRectRgn(0, 0, client.right, client.bottom);
  // With a line height of 16, line is 8: rows 0 to 8 stay, the inside is cut out from row 9, and
  // the caption's region puts rows 9 to 16 back where its text stands.
  HRGN inside = CreateRectRgn(1, line + 1, client.right - 1, client.bottom - 1);
  CombineRgn(shape, shape, inside, RGN_DIFF);
  const std::string text = WindowText(window);
  if (!text.empty()) {
    const int width = TextWidthIn(window, ButtonStates().Get(window)->font, text.c_str());
    HRGN label = CreateRectRgn(6, 0, 10 + width + 2, 2 * line + 1);
    CombineRgn(shape, shape, label, RGN_OR);
    DeleteObject(label);
  }
  DeleteObject(inside);
  // The system owns the region after this call, so unlike the two helper regions it must not be
  // deleted here.
  SetWindowRgn(window, shape, TRUE);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  auto state = ButtonStates().Get(window);
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(state->font));
  LONG kind = Kind(window);
  bool enabled = IsWindowEnabled(window);
  if (kind == BS_GROUPBOX) PaintGroup(window, dc, client);
  else if (IsCheckKind(kind)) PaintCheck(window, dc, client, *state, kind, enabled);
  else PaintPush(window, dc, client, *state, enabled);
  // The earlier font goes back before EndPaint, so the DC is not given up with the control's font
  // still selected.
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased: the push and check painters fill the whole client area
      // themselves, which avoids flicker.
      return 1;
    case WM_SETFONT:
      // Only the handle is kept; the font stays the program's to delete.
      ButtonStates().Get(window)->font = reinterpret_cast<HFONT>(wParam);
      if (Kind(window) == BS_GROUPBOX) ShapeGroup(window);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      if (Kind(window) == BS_GROUPBOX) ShapeGroup(window);
      break;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(ButtonStates().Get(window)->font);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click; handling it like a press
    // makes two fast clicks count twice.
    case WM_LBUTTONDBLCLK:
      if (Kind(window) == BS_GROUPBOX) return 0;
      ButtonStates().Get(window)->pressed = true;
      // With the capture the release arrives here even when the pointer has left the control;
      // otherwise the button could stay pressed.
      SetCapture(window);
      SetFocus(window);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP: {
      auto state = ButtonStates().Get(window);
      bool wasPressed = state->pressed;
      // Cleared before the click is reported, so a parent asking for BM_GETSTATE in its handler no
      // longer sees BST_PUSHED.
      state->pressed = false;
      if (GetCapture() == window) ReleaseCapture();
      RECT client;
      GetClientRect(window, &client);
      // Captured coordinates can be negative, so the words are read as signed: 0xFFFB is -5, left
      // of or above the control, not 65531.
      POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      InvalidateRect(window, nullptr, TRUE);
      if (wasPressed && PtInRect(&client, at)) Click(window);
      return 0;
    }
    case WM_KEYUP:
      // Space acts on release, so holding the key down does not repeat the click.
      if (wParam == VK_SPACE && Kind(window) != BS_GROUPBOX) Click(window);
      return 0;
    case BM_CLICK:
      Click(window);
      return 0;
    case BM_GETCHECK:
      return ButtonStates().Get(window)->check;
    case BM_SETCHECK:
      ButtonStates().Get(window)->check = static_cast<UINT>(wParam) == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case BM_GETSTATE: {
      auto state = ButtonStates().Get(window);
      // Check and press share one value: a checked box held down gives 1 | 4 = 5.
      return state->check | (state->pressed ? BST_PUSHED : 0);
    }
    case WM_SETTEXT: {
      // The default procedure stores the text first, because ShapeGroup measures the caption the
      // window has by then.
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      if (Kind(window) == BS_GROUPBOX) ShapeGroup(window);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_NCDESTROY:
      // This is the last message a window gets. Dropping the state earlier would take it from
      // messages still to come, and keeping it could hand it to a later window with the same
      // handle.
      ButtonStates().Drop(window);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WNDPROC ButtonWindowProc() { return ButtonProc; }

}  // namespace twl::controls
