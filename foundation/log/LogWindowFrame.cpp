/*
 * Builds the log window and answers its messages. Build makes the font, the main window, the
 * measurements and then the controls, in that order, since each step uses the ones before it;
 * Layout does nothing until the controls exist. Two lists share one place, and m_Mode decides
 * which of them shows and which texts the controls carry. Messages reach the frame through
 * WindowProc and OnMessage, which change the mode or the two visibility flags and then bring the
 * windows into line. A failure in Build is thrown as a CError, and the destructor removes whatever
 * had been made by then.
 */
#include "foundation/log/LogWindowFrame.h"

#include <algorithm>
#include <mutex>

#include "foundation/appcore/MainWindow.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/appcore/ThreadErrorLog.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/log/LogWindow.h"
#include "foundation/log/LogWindowTexts.h"

namespace {

constexpr const char* kClassName = "Velbrook Tunewell LogWindow Class";
// Must stay the same name that ReadStoredMode in LogWindow.cpp reads, or the face chosen here is
// forgotten at the next Create.
constexpr const char* kFrameModeValueName = "LogWindowMode";
// Measures the line height: every letter, digit and the usual signs.
constexpr const char* kMeasureText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz!\"§$%&/()=?";
// Both modes also serve as indexes into the texts and the button widths: advanced is 0, simple is
// 1.
constexpr DWORD kSimple = CLogWindow::MODE_SIMPLE;
constexpr DWORD kAdvanced = CLogWindow::MODE_ADVANCED;
// With SWP_NOZORDER the insert-after argument is ignored, so callers pass null for it.
constexpr UINT kPlaceFlags = SWP_NOACTIVATE | SWP_NOZORDER;
// Category of the program's error entries.
constexpr DWORD kErrorCategory = 0x100;

[[noreturn]] void Fail(const char* captionKey, const char* captionDefault, const char* textKey,
                       const char* textDefault) {
  ThrowError<CError>(LocalText(captionKey, captionDefault), LocalText(textKey, textDefault));
}

[[noreturn]] void FailGdi(const char* textKey, const char* textDefault) {
  Fail("GDIError.Caption", "GDI error", textKey, textDefault);
}

[[noreturn]] void FailWindow(const char* textKey, const char* textDefault) {
  Fail("WindowError.Caption", "Window error", textKey, textDefault);
}

void Place(HWND control, const LogWindowBox& box) {
  SetWindowPos(control, nullptr, box.x, box.y, box.width, box.height, kPlaceFlags);
}

// Takes the handle by reference and clears it, so that a second call does nothing.
void DestroyIfAny(HWND& window) {
  if (window) DestroyWindow(window);
  window = nullptr;
}

// The window's device context with the font selected, given back on every
// way out.
class FontDc {
 public:
  FontDc(HWND window, HFONT font) : m_Window(window), m_Dc(GetWindowDC(window)) {
    // When this throws, the destructor does not run, and there is no device context to give back.
    if (!m_Dc) FailGdi("GDIError.GetWindowDC", "Unable to obtain window dc.");
    m_Old = SelectObject(m_Dc, font);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  ~FontDc() {
    // The old font goes back first: m_Font must not be selected in a device context when it is
    // deleted.
    SelectObject(m_Dc, m_Old);
    ReleaseDC(m_Window, m_Dc);
  }
  // Measures the text as a single line, without wrapping. A failure throws, and the destructor
  // still releases the device context.
  SIZE Extent(const CStr& text) const {
    SIZE size{0, 0};
    if (!GetTextExtentPoint32A(m_Dc, text.c_str(), static_cast<int>(text.GetLength()), &size))
      FailGdi("GDIError.GetTextExtent", "Unable to compute text size.");
    return size;
  }

 private:
  HWND m_Window;
  HDC m_Dc;
  HGDIOBJ m_Old = nullptr;
};

}  // namespace

// Any value but advanced becomes simple, so m_Mode is always a valid index.
CLogWindowFrame::CLogWindowFrame(DWORD mode)
    : m_Mode(mode == kAdvanced ? kAdvanced : kSimple), m_LastErrorTime(timeGetTime() - 1000) {}

CLogWindowFrame::~CLogWindowFrame() { DestroyWindows(); }

// The class is registered once per process, however many log windows are created; the mutex keeps
// two threads from registering it at once.
void CLogWindowFrame::RegisterWindowClass() {
  static std::mutex lock;
  static bool registered = false;
  std::lock_guard<std::mutex> guard(lock);
  if (registered) return;
  WNDCLASSA windowClass{};
  windowClass.style = CS_DBLCLKS | CS_NOCLOSE;
  windowClass.lpfnWndProc = &CLogWindowFrame::WindowProc;
  // A system colour given as a brush needs the added 1, which keeps colour 0 apart from a null
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_MENU + 1));
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassA(&windowClass))
    Fail("RegisterClassFailed.Caption", "Window error", "RegisterClassFailed.Text",
         "Unable to register log window class.");
  // Set only after success, so that a failed registration is tried again at the next call.
  registered = true;
}

void CLogWindowFrame::Build(HWND owner, const RECT& rect) {
  CreateFont();
  CreateMainWindow(owner, rect);
  Measure();
  // The stored place may be smaller than the texts need now.
  const int width = std::max<int>(rect.right - rect.left, m_MinimumSize.cx);
  const int height = std::max<int>(rect.bottom - rect.top, m_MinimumSize.cy);
  // May send WM_SIZE at once. OnSize then calls Layout, which returns early because the controls
  // are not there yet.
  SetWindowPos(m_Window, nullptr, rect.left, rect.top, width, height, kPlaceFlags);
  m_FullLog = CreateList("LogList");
  m_LastErrors = CreateList("LastErrorList");
  m_TopText = CreateTextBox();
  m_BottomText = CreateTextBox();
  m_HideButton = CreateButton(LOGWINDOW_HIDE_BUTTON);
  m_QuitButton = CreateButton(LOGWINDOW_QUIT_BUTTON);
  m_ModeButton = CreateButton(LOGWINDOW_MODE_BUTTON);
  m_FullLogItems = 0;
  m_CurrentLine = CStr();
  m_LastErrorItems = 0;
  m_NewErrorBlock = true;
  m_ControlsReady = true;
  // The texts reflow to the width of the first pass; the second places
  // everything by their final heights.
  Layout();
  Layout();
  ApplyMode();
  StartLine();
}

void CLogWindowFrame::CreateFont() {
  m_Font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                       CLIP_STROKE_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_SWISS, "MS Sans Serif");
  if (!m_Font) FailGdi("GDIError.CreateFont", "Error creating font.");
}

void CLogWindowFrame::CreateMainWindow(HWND owner, const RECT& rect) {
  // Created without WS_VISIBLE, so it stays hidden until LOGWINDOW_SHOW. The last argument hands
  // this frame to WindowProc.
  const HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, GetLogWindowTexts().modes[m_Mode].caption,
                                      WS_POPUP | WS_CAPTION | WS_THICKFRAME, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, nullptr, this);
  if (!window)
    Fail("CreateWindowFailed.Caption", "Window error", "CreateWindowFailed.Text", "Unable to create window.");
  m_Window = window;
}

// Button widths are taken for both faces, so a switch needs no new measuring. The minimum size is
// worked out once, from the texts of the face the window starts with.
void CLogWindowFrame::Measure() {
  const LogWindowTexts& texts = GetLogWindowTexts();
  const FontDc dc(m_Window, m_Font);
  const int edgeX = 2 * GetSystemMetrics(SM_CXEDGE) + 8;
  m_Metrics.lineHeight = dc.Extent(kMeasureText).cy;
  m_Metrics.buttonHeight = m_Metrics.lineHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 4;
  // The wider of the two labels counts. With labels of 30 and 50 pixels and an edge of 2, the
  // width is 50 + 2 * 2 + 8 = 62.
  const int advancedHide = std::max(dc.Extent(texts.modes[kAdvanced].hideButton).cx, dc.Extent(texts.quitButton).cx);
  m_Metrics.hideWidths[kAdvanced] = advancedHide + edgeX;
  m_Metrics.hideWidths[kSimple] = dc.Extent(texts.modes[kSimple].hideButton).cx + edgeX;
  for (DWORD mode : {kAdvanced, kSimple})
    m_Metrics.modeWidths[mode] = std::max<int>(1, dc.Extent(texts.modes[mode].modeButton).cx) + edgeX;
  // A third of the one-line width lets the text wrap to about three lines at the narrowest: 900
  // pixels ask for 300. An empty text counts as 1.
  const int topThird = std::max<int>(1, dc.Extent(texts.modes[m_Mode].topText).cx / 3);
  const int bottomThird = std::max<int>(1, dc.Extent(texts.modes[m_Mode].bottomText).cx / 3);
  m_MinimumSize = LogWindowMinimumSize(m_Metrics, topThird, bottomThird);
}

// Both lists start hidden; ApplyMode shows the one that fits the mode. A report list shows no
// items without a column, hence the single column under a hidden header.
HWND CLogWindowFrame::CreateList(const char* title) {
  const HWND list = CreateWindowExA(0, WC_LISTVIEWA, title, WS_CHILD | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER, 0,
                                    0, 0, 0, m_Window, nullptr, nullptr, nullptr);
  if (!list) FailWindow("WindowError.CreateListView", "Unable to create ListView.");
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT;
  column.cx = 10;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  return list;
}

// A read-only multiline edit control wraps its text by itself and can report its line count, which
// FitText relies on.
HWND CLogWindowFrame::CreateTextBox() {
  const HWND box = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 0, 0, 0, 0,
                                   m_Window, nullptr, nullptr, nullptr);
  if (!box) FailWindow("WindowError.CreateStaticText", "Unable to create static text control.");
  SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), FALSE);
  return box;
}

HWND CLogWindowFrame::CreateButton(int id) {
  const HWND button =
      CreateWindowExA(0, WC_BUTTONA, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_CENTER, 0, 0, 0, 0, m_Window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!button) FailWindow("WindowError.CreateButton", "Error creating button.");
  SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font), FALSE);
  return button;
}

// Copes with a half-built frame, as missing windows are skipped. It must run on the thread that
// created the windows, because DestroyWindow fails on any other. The ready flag falls first, so
// that messages sent during the teardown lay nothing out; the font goes last, when no control uses
// it any more.
void CLogWindowFrame::DestroyWindows() {
  m_ControlsReady = false;
  DestroyIfAny(m_FullLog);
  DestroyIfAny(m_LastErrors);
  DestroyIfAny(m_HideButton);
  DestroyIfAny(m_QuitButton);
  DestroyIfAny(m_ModeButton);
  DestroyIfAny(m_TopText);
  DestroyIfAny(m_BottomText);
  DestroyIfAny(m_Window);
  if (m_Font) DeleteObject(m_Font);
  m_Font = nullptr;
}

// A text's height once it has reflowed to the list's width.
LogWindowTextBlock CLogWindowFrame::FitText(HWND textBox, bool hasText) {
  if (!hasText) return {};
  RECT client{};
  GetClientRect(m_Window, &client);
  // Only the width matters here, 5 pixels of margin on each side; the height of 10 is provisional
  // until Layout places the box.
  SetWindowPos(textBox, nullptr, 5, 5, client.right - 10, 10, kPlaceFlags);
  const int lines = static_cast<int>(SendMessageA(textBox, EM_GETLINECOUNT, 0, 0));
  return {lines * m_Metrics.lineHeight, m_Mode == kSimple ? 10 : 5};
}

// Both lists get the same rectangle, so a switch of mode only has to swap which one is visible.
void CLogWindowFrame::Layout() {
  if (!m_ControlsReady) return;
  const LogWindowModeTexts& texts = GetLogWindowTexts().modes[m_Mode];
  const LogWindowTextBlock top = FitText(m_TopText, !texts.topText.IsEmpty());
  const LogWindowTextBlock bottom = FitText(m_BottomText, !texts.bottomText.IsEmpty());
  RECT client{};
  GetClientRect(m_Window, &client);
  const LogWindowPlacement placement = PlaceLogWindowControls(m_Mode, client.right, client.bottom, m_Metrics, top, bottom);
  Place(m_TopText, placement.topText);
  Place(m_FullLog, placement.list);
  Place(m_LastErrors, placement.list);
  Place(m_BottomText, placement.bottomText);
  Place(m_ModeButton, placement.modeButton);
  Place(m_HideButton, placement.hideButton);
  // In simple mode the button is hidden and keeps its old place.
  if (m_Mode == kAdvanced) Place(m_QuitButton, placement.quitButton);
}

void CLogWindowFrame::ApplyMode() {
  const bool simple = m_Mode == kSimple;
  ShowWindow(m_LastErrors, simple ? SW_SHOWNA : SW_HIDE);
  ShowWindow(m_FullLog, simple ? SW_HIDE : SW_SHOWNA);
  ShowWindow(m_QuitButton, simple ? SW_HIDE : SW_SHOWNA);
  const LogWindowTexts& texts = GetLogWindowTexts();
  const LogWindowModeTexts& modeTexts = texts.modes[m_Mode];
  SetWindowTextA(m_Window, modeTexts.caption);
  SetWindowTextA(m_ModeButton, modeTexts.modeButton);
  SetWindowTextA(m_HideButton, modeTexts.hideButton);
  SetWindowTextA(m_QuitButton, texts.quitButton);
  SetWindowTextA(m_TopText, modeTexts.topText);
  SetWindowTextA(m_BottomText, modeTexts.bottomText);
  // The new texts may wrap to other line counts, so the layout has to follow them.
  Layout();
}

// The face changes even when it cannot be stored; the failure is only logged. The stored 1 or 0
// equals the mode's own value, as ReadStoredMode expects.
void CLogWindowFrame::SwitchMode() {
  m_Mode = m_Mode == kSimple ? kAdvanced : kSimple;
  HKEY key = nullptr;
  bool stored = OpenSettingsKey(KEY_SET_VALUE, &key);
  if (stored) {
    stored = SetRegistryDWord(key, kFrameModeValueName, m_Mode == kSimple ? 1 : 0);
    RegCloseKey(key);
  }
  if (!stored) LogThreadError(kErrorCategory, "");
  ApplyMode();
}

void CLogWindowFrame::AffirmQuit() {
  const CStr text = LocalText("CLogWindow.AffirmQuit.Text", "Really quit?");
  const CStr caption = LocalText("CLogWindow.AffirmQuit.Caption", "Exit");
  if (MessageBoxA(m_Window, text, caption, MB_ICONQUESTION | MB_YESNO) == IDYES) PostQuitToMainWindow();
}

// The window is visible only when it is meant to be shown and not hidden for now. After BeginHide
// and EndHide it therefore returns, without taking the focus, unless Hide came in between.
void CLogWindowFrame::UpdateVisibility(bool bringToFront) {
  if (!m_Shown || m_HiddenForNow) {
    ShowWindow(m_Window, SW_HIDE);
    return;
  }
  ShowWindow(m_Window, bringToFront ? SW_SHOW : SW_SHOWNA);
  if (!bringToFront) return;
  SetForegroundWindow(m_Window);
  SetFocus(m_HideButton);
}

void CLogWindowFrame::PlaceBehind(HWND window) {
  if (!m_Shown || m_HiddenForNow) return;
  // Disabled meanwhile, so that the move cannot activate it.
  EnableWindow(m_Window, FALSE);
  // kPlaceFlags would not do here: its SWP_NOZORDER would ignore the window to go behind.
  SetWindowPos(m_Window, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EnableWindow(m_Window, TRUE);
}

// Grows a window that is too small back to the minimum: with a minimum of 300 by 200, a size of
// 250 by 400 becomes 300 by 400. The correction may send WM_SIZE again, but that call finds the
// size sufficient. A minimised window is left alone, since its rectangle is not its real size.
void CLogWindowFrame::OnSize() {
  if (m_MinimumSize.cx > 0 && !IsIconic(m_Window)) {
    RECT rect{};
    GetWindowRect(m_Window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width < m_MinimumSize.cx || height < m_MinimumSize.cy)
      SetWindowPos(m_Window, nullptr, 0, 0, std::max<int>(width, m_MinimumSize.cx),
                   std::max<int>(height, m_MinimumSize.cy), SWP_NOMOVE | kPlaceFlags);
  }
  Layout();
}

void CLogWindowFrame::OnCommand(int id) {
  switch (id) {
    case LOGWINDOW_HIDE_BUTTON:
      // Clears the wish to be shown, so a later EndHide does not bring the window back; only Show
      // does.
      m_Shown = false;
      UpdateVisibility(false);
      break;
    case LOGWINDOW_QUIT_BUTTON:
      AffirmQuit();
      break;
    case LOGWINDOW_MODE_BUTTON:
      SwitchMode();
      break;
    default:
      break;
  }
}

// Full-log lines take the colour of their severity: warnings orange,
// errors red.
LRESULT CLogWindowFrame::OnCustomDraw(LPARAM lParam) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
  // Without this answer the list sends no notifications for single items, and no line would be
  // coloured.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  const LPARAM value = draw->nmcd.lItemlParam;
  // Colours are written blue, green, red: 0x0785E2 is red 226, green 133, blue 7. Values of 0 or
  // below keep the default colour.
  if (value == 1) draw->clrText = 0x0785E2;
  else if (value > 0) draw->clrText = 0x0000FF;
  return CDRF_DODEFAULT;
}

LRESULT CALLBACK CLogWindowFrame::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* frame = static_cast<CLogWindowFrame*>(create->lpCreateParams);
    // Set already here, because further messages arrive before CreateWindowExA returns, and the
    // check below compares this handle.
    if (frame) frame->m_Window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  }
  auto* frame = reinterpret_cast<CLogWindowFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE find no frame yet and get the default handling.
  if (!frame || frame->m_Window != window) return DefWindowProcA(window, message, wParam, lParam);
  return frame->OnMessage(message, wParam, lParam);
}

// Most cases also go on to the default procedure. Show, BeginHide, EndHide and PlaceBehind of
// CLogWindow arrive here, with the flag or the window in lParam.
LRESULT CLogWindowFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      PostQuitToMainWindow();
      // Returns at once, because the default handling of WM_CLOSE would destroy the window.
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The result must reach the list, as it steers the drawing. The list of last errors is not
      // coloured.
      if (header && header->code == NM_CUSTOMDRAW && header->hwndFrom == m_FullLog) return OnCustomDraw(lParam);
      break;
    }
    case WM_SIZE:
      OnSize();
      break;
    case LOGWINDOW_SHOW:
      m_Shown = lParam != 0;
      UpdateVisibility(true);
      break;
    case LOGWINDOW_HIDE_FOR_NOW:
      m_HiddenForNow = lParam != 0;
      UpdateVisibility(false);
      break;
    case LOGWINDOW_PLACE_BEHIND:
      PlaceBehind(reinterpret_cast<HWND>(lParam));
      break;
    case LOGWINDOW_LAYOUT:
      Layout();
      break;
    default:
      break;
  }
  return DefWindowProcA(m_Window, message, wParam, lParam);
}
