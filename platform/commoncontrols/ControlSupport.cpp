/*
 * Stateless helpers that the controls call while handling messages: they report to the parent,
 * measure text, read window text and paint. Measuring goes through a short-lived memory DC, so it
 * needs no paint in progress. Painting helpers draw on the caller's DC, except the border, which
 * fetches its own.
 */
#include "ControlSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace twl::controls {

HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void SendCommand(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

// The header is filled in before the parent is looked up, so it is complete even when there is no
// parent and the answer is 0.
LRESULT SendNotify(HWND control, NMHDR* header, UINT code) {
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message) {
  HWND parent = GetParent(control);
  if (!parent) return nullptr;
  return reinterpret_cast<HBRUSH>(SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(control)));
}

void CopyText(std::string_view text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  // One byte is held back for the zero: "hello" into a size of 4 becomes "hel".
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

COLORREF ColourOr(COLORREF colour, int systemColour) {
  return colour == CLR_DEFAULT ? GetSysColor(systemColour) : colour;
}

MeasuringDc::MeasuringDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_) old_ = SelectObject(dc_, FontOr(font));
}

MeasuringDc::~MeasuringDc() {
  if (!dc_) return;
  // The font belongs to the caller, so it is selected out again before the DC goes.
  SelectObject(dc_, old_);
  DeleteDC(dc_);
}

int TextWidthIn(HWND /*window*/, HFONT font, const char* text) {
  if (!text) return 0;
  MeasuringDc measuring(font);
  if (!measuring.Get()) return 0;
  SIZE size{};
  GetTextExtentPoint32A(measuring.Get(), text, static_cast<int>(std::strlen(text)), &size);
  return size.cx;
}

// The screen's DC would not do either: it stands on a screen-sized scratch
// bitmap, megabytes cleared and kept for the life of the process by the
// first control that measures a line.
int LineHeightIn(HWND window, HFONT font) {
  if (!IsWindow(window)) return 16;
  MeasuringDc measuring(font);
  if (!measuring.Get()) return 16;
  TEXTMETRICA metrics{};
  GetTextMetricsA(measuring.Get(), &metrics);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  // The extra byte takes the terminating zero that GetWindowTextA writes; the resize below drops
  // it.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

void Fill(HDC dc, const RECT& rect, HBRUSH brush) { FillRect(dc, &rect, brush); }

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

void PaintBorder(HWND window) {
  RECT outer;
  RECT client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  // A client rectangle starts at 0,0, so its right and bottom are its size; equal sizes mean there
  // is no border to draw.
  if (width == client.right && height == client.bottom) return;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  // Only the ring outside the client area: the client is already painted.
  RECT ring{0, 0, width, height};
  Frame(dc, ring, RGB(122, 122, 122));
  // Paints any further border rings in the window colour. With a width of 104 and a client of 100,
  // inset 1 is drawn (102 > 100) and inset 2 ends the loop.
  for (int inset = 1; inset < client.right && width - 2 * inset > client.right; ++inset) {
    InflateRect(&ring, -1, -1);
    Frame(dc, ring, GetSysColor(COLOR_WINDOW));
  }
  ReleaseDC(window, dc);
}

COLORREF InactiveSelectionColour(COLORREF background, COLORREF text) {
  // From white to black: 255 + (0 - 255) / 4 = 192 in each channel.
  auto mix = [](int from, int to) { return static_cast<BYTE>(from + (to - from) / 4); };
  return RGB(mix(GetRValue(background), GetRValue(text)), mix(GetGValue(background), GetGValue(text)),
             mix(GetBValue(background), GetBValue(text)));
}

int WheelRows(WPARAM wParam, int& rest) {
  constexpr int kRowsPerNotch = 3;
  // Towards the user (a negative delta) scrolls down.
  rest -= GET_WHEEL_DELTA_WPARAM(wParam) * kRowsPerNotch;
  // Division truncates towards zero, so the remainder keeps its sign and a turn back cancels it.
  // Two deltas of -30 give 90 (no row), then 180: one row, with 60 left.
  const int rows = rest / WHEEL_DELTA;
  rest -= rows * WHEEL_DELTA;
  return rows;
}

}  // namespace twl::controls
