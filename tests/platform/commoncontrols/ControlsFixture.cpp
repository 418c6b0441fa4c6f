/*
 * Creates the host window for the control tests, records what its controls report and injects
 * clicks. Input and painting wait in the message queue, so a result can be checked only after Pump
 * has dispatched them; HostProc then passes each report to ControlsTest_Record, which appends it
 * to `heard`.
 */
#include "ControlsFixture.h"

// Static because HostProc is a plain callback with no fixture object to reach, so it outlives a
// test and SetUp must clear it.
std::vector<Heard> ControlsTest::heard;

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    ControlsTest_Record(Heard{WM_COMMAND, HIWORD(wParam), LOWORD(wParam)});
    return 0;
  }
  if (message == WM_VSCROLL || message == WM_HSCROLL) {
    // The request, the bar's id, and the thumb's position as the item.
    ControlsTest_Record(Heard{message, LOWORD(wParam), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), HIWORD(wParam)});
    return 0;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == NM_CUSTOMDRAW) {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      // Without this answer the list would not ask again for each item, and the colour below would
      // never be set.
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw->nmcd.lItemlParam == 1)
        draw->clrText = RGB(0xE2, 0x85, 0x07);
      return CDRF_DODEFAULT;
    }
    Heard h{WM_NOTIFY, header->code, static_cast<int>(header->idFrom)};
    // Only these codes come with an NMLISTVIEW; for others the cast would read past the structure
    // sent.
    if (header->code == LVN_ITEMCHANGED || header->code == LVN_ITEMCHANGING || header->code == LVN_BEGINDRAG) {
      auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
      h.item = change->iItem;
      h.oldState = change->uOldState;
      h.newState = change->uNewState;
    }
    if (header->code == NM_CLICK || header->code == NM_DBLCLK)
      h.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
    ControlsTest_Record(h);
    // For LVN_ITEMCHANGING, zero lets the change go ahead.
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void ControlsTest_Record(const Heard& h) { ControlsTest::heard.push_back(h); }

void ControlsTest::SetUp() {
  heard.clear();
  WNDCLASSA cls{};
  cls.lpfnWndProc = HostProc;
  cls.lpszClassName = "ControlsHost";
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
  // From the second test on in one process the class already exists and this call fails; the first
  // registration still serves.
  RegisterClassA(&cls);
  // A popup without a border has its client area at its window corner, so child positions are also
  // positions in HostPixels.
  host = CreateWindowExA(0, "ControlsHost", "Controls", WS_POPUP | WS_VISIBLE, kLeft, kTop, 400, 260, nullptr,
                         nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  SetForegroundWindow(host);
  Pump();
}

HWND ControlsTest::Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                        DWORD exStyle) {
  HWND made = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  // EXPECT, since ASSERT cannot be used in a function that returns a value; a null handle
  // therefore still reaches the caller.
  EXPECT_NE(made, nullptr) << cls;
  return made;
}

void ControlsTest::Pump() {
  MSG msg;
  // Takes messages for all of the thread's windows and returns once none is waiting, without
  // blocking.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

ControlsTest::Pixels ControlsTest::HostPixels() const {
  RECT outer{};
  GetWindowRect(host, &outer);
  Pixels pixels;
  pixels.width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // Sized beforehand, because the call below writes into this buffer.
  pixels.colours.resize(static_cast<size_t>(pixels.width) * height);
  if (!TwlTestGetWindowPixels(host, pixels.colours.data(), pixels.width, height)) pixels.colours.clear();
  return pixels;
}

// Takes client coordinates of the control. A failed ASSERT leaves only this function, so the
// calling test goes on.
void ControlsTest::ClickAt(HWND control, int x, int y) {
  POINT p{x, y};
  ClientToScreen(control, &p);
  ASSERT_TRUE(TwlTestClick(p.x, p.y));
  Pump();
}
