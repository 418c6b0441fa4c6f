// "STATIC": a text label, coloured by the parent through WM_CTLCOLORSTATIC;
// with SS_ICON or SS_BITMAP a picture of the module's resources named by
// its caption ("#128"); SS_SUNKEN draws a sunken edge around it, and with
// SS_NOTIFY a click tells the parent (STN_CLICKED).
#include <string>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "twlwin/resources.h"

namespace twl::controls {
namespace {

// The font belongs to whoever sent WM_SETFONT; the control selects it for painting and does not
// delete it.
struct StaticState {
  HFONT font = nullptr;
};

StateMap<StaticState>& StaticStates() {
  static auto* states = new StateMap<StaticState>;
  return *states;
}

HINSTANCE ModuleOf(HWND window) { return reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)); }

// The picture named by the caption, drawn at the top left.
void PaintPicture(HWND window, HDC dc, LONG kind) {
  // The caption is read and the picture loaded at each paint, so a new caption needs no more than
  // the repaint that WM_SETTEXT asks for.
  const std::string name = WindowText(window);
  if (name.empty()) return;
  if (kind == SS_ICON) {
    // LoadIconA gives a shared icon, which must not be destroyed here, unlike the bitmap below.
    if (HICON icon = LoadIconA(ModuleOf(window), name.c_str())) DrawIcon(dc, 0, 0, icon);
    return;
  }
  auto bitmap = static_cast<HBITMAP>(LoadImageA(ModuleOf(window), name.c_str(), IMAGE_BITMAP, 0, 0, 0));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC before it can be deleted, so the old one goes back in
  // first.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
}

void PaintSunkenEdge(HDC dc, const RECT& client) {
  FillColour(dc, RECT{client.left, client.top, client.right, client.top + 1}, GetSysColor(COLOR_BTNSHADOW));
  FillColour(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, GetSysColor(COLOR_BTNSHADOW));
  // The light lines come after the dark ones and so own the top right and bottom left corners,
  // where they meet.
  FillColour(dc, RECT{client.left, client.bottom - 1, client.right, client.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillColour(dc, RECT{client.right - 1, client.top, client.right, client.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void PaintStatic(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(StaticStates().Get(window)->font));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  // The default colours are set before the parent is asked, so that colours it sets on the DC are
  // not overwritten.
  HBRUSH brush = ParentBrush(window, dc, WM_CTLCOLORSTATIC);
  // Without a brush from the parent, a system colour's index plus one serves as a brush handle, a
  // form Win32 fills accept.
  Fill(dc, client, brush ? brush : reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  SetBkMode(dc, TRANSPARENT);
  LONG style = static_cast<LONG>(GetWindowLongPtrA(window, GWL_STYLE));
  // The low five bits hold one kind as a number, not as flags: SS_ICON is 3, which shares its bits
  // with SS_CENTER (1) and SS_RIGHT (2), so kinds are compared whole.
  const LONG kind = style & 0x1F;
  if (kind == SS_ICON || kind == SS_BITMAP) {
    PaintPicture(window, dc, kind);
    // Drawn after the picture, which starts at the corner and would cover the edge.
    if (style & SS_SUNKEN) PaintSunkenEdge(dc, client);
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
    return;
  }
  // Comes after the parent's turn, so a disabled label is grey whatever text colour the parent
  // chose.
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT textArea = client;
  if (style & SS_SUNKEN) {
    PaintSunkenEdge(dc, client);
    textArea = RECT{client.left + 2, client.top + 1, client.right - 2, client.bottom - 1};
  }
  UINT format = DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
  if ((style & 0x1F) == SS_CENTER) format |= DT_CENTER;
  if ((style & 0x1F) == SS_RIGHT) format |= DT_RIGHT;
  std::string text = WindowText(window);
  DrawTextA(dc, text.c_str(), -1, &textArea, format);
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: PaintStatic(window); return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      StaticStates().Get(window)->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(StaticStates().Get(window)->font);
    case WM_SETTEXT: {
      // The default handling stores the new text first; the repaint then reads it back.
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtrA(window, GWL_STYLE) & SS_NOTIFY) SendCommand(window, STN_CLICKED);
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_NCDESTROY: StaticStates().Drop(window); break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

WNDPROC StaticWindowProc() { return StaticProc; }

}  // namespace twl::controls
