/*
 * Registers the window class once, makes a hidden black pop-up, shows it maximized and topmost,
 * and turns keys and button presses into calls on the link. Input takes two paths: messages the
 * window receives itself, and messages other threads post to it, which carry m_Sequence so that
 * the procedure can drop stale ones. The full-screen triggers stay on while the window shows or
 * the activity is on, so each path that ends one of the two checks the other first. m_Lock guards
 * the number and the activity, and is released before the link is called.
 */
#include "display/fullscreen/FullScreenWindow.h"

#include <atomic>

#include "display/fullscreen/FullScreenLink.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFullScreenWindow, CTypedObject)

namespace {

constexpr char kFullScreenClassName[] = "Velbrook Tunewell fullscreen window class";
constexpr char kTitle[] = "Velbrook Tunewell fullscreen window";
constexpr WORD kProgramIcon = 101;

std::atomic<bool> theFullScreenClassRegistered{false};
// Stands in for every window whose m_Link is null, so callers of Link() need no null check.
CFullScreenLink thePlainWindowLink;

[[noreturn]] void ThrowWindowError(const char* key, const char* text) {
  ThrowError<CError>(LocalText("RegisterClassFailed.Caption", "Window error"), LocalText(key, text));
}

void RegisterWindowClass(WNDPROC procedure) {
  // A second registration of the same name would fail and throw, so later windows skip it. The
  // flag is set only after success, which lets the next Create retry.
  if (theFullScreenClassRegistered.load()) return;
  HINSTANCE module = GetModuleHandleA(nullptr);
  HICON icon = LoadIconA(module, MAKEINTRESOURCEA(kProgramIcon));
  if (!icon) ThrowError<CError>(LocalText("GDIError.Caption", "GDI error"), LocalText("GDIError.LoadIcon", "Unable to load icon."));
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_NOCLOSE;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kFullScreenClassName;
  if (!RegisterClassExA(&windowClass)) ThrowWindowError("RegisterClassFailed.Text", "Unable to register window class.");
  theFullScreenClassRegistered.store(true);
}

int ButtonOfMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: return 0;
    case WM_RBUTTONDOWN: return 1;
    case WM_MBUTTONDOWN: return 2;
    default: return -1;
  }
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace

void CFullScreenWindow::SetLink(CFullScreenLink* link) { m_Link = link; }

CFullScreenLink& CFullScreenWindow::Link() { return m_Link ? *m_Link : thePlainWindowLink; }

void CFullScreenWindow::Create(HWND owner) {
  // Comes before Destroy, so a failed registration throws with the old window still in place.
  RegisterWindowClass(&WindowProc);
  Destroy();
  m_Window = CreateWindowExA(0, kFullScreenClassName, kTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 10, 10, owner, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (!m_Window) {
    ThrowError<CError>(LocalText("CreateWindowFailed.Caption", "Window error"),
                       LocalText("CreateWindowFailed.Text", "Unable to create window."));
  }
  // Messages sent during CreateWindowExA arrive before this pointer is stored; WindowProc finds
  // null and gives them to the default procedure.
  SetWindowLongPtrA(m_Window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CFullScreenWindow::Destroy() {
  if (m_Window) {
    HWND window = m_Window;
    m_Window = nullptr;
    // Cleared first, so the messages DestroyWindow sends no longer reach this object, which may be
    // in its destructor.
    SetWindowLongPtrA(window, GWL_USERDATA, 0);
    DestroyWindow(window);
  }
  CriticalSectionLock lock(m_Lock);
  m_Activity = false;
}

void CFullScreenWindow::Show(bool eraseBackground) {
  // Stored before the early return, so a call on a visible window still decides how the next erase
  // goes.
  m_EraseBackground = eraseBackground;
  if (!m_Window || IsVisible()) return;
  ShowWindow(m_Window, SW_SHOWMAXIMIZED);
  SetForegroundWindow(m_Window);
  SetActiveWindow(m_Window);
  SetFocus(m_Window);
  SetWindowPos(m_Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetFocus(m_Window);
  Link().EnableFullscreenTriggers(true);
}

void CFullScreenWindow::Hide() {
  // With the activity still on, the triggers stay on; the later activity-off message or
  // ClearActivity switches them off.
  if (!IsActivityOn()) Link().EnableFullscreenTriggers(false);
  if (m_Window) ShowWindow(m_Window, SW_HIDE);
}

bool CFullScreenWindow::IsVisible() const { return m_Window && IsWindowVisible(m_Window); }

// --- Activity and input from plug-in threads

void CFullScreenWindow::PostStamped(UINT message) {
  // Number and post go together under the lock, so stamped messages enter the queue in the order
  // of their numbers. If on is posted as 1 and off as 2 before the window handles either, the on
  // message is already stale and only off takes effect.
  CriticalSectionLock lock(m_Lock);
  ++m_Sequence;
  if (m_Window) PostMessageA(m_Window, message, m_Sequence, 0);
}

void CFullScreenWindow::PostActivityOn() { PostStamped(kActivityOnMessage); }

void CFullScreenWindow::PostActivityOff() { PostStamped(kActivityOffMessage); }

void CFullScreenWindow::ForwardInput(UINT message, WPARAM wParam, LPARAM lParam) {
  CriticalSectionLock lock(m_Lock);
  if (!m_Window) return;
  // The high half of a key's lParam (scan code and flags) is kept, and the low half, the repeat
  // count, gives way to the current number. With number 5, 0x001E0001 is posted as 0x001E0005.
  // Input does not advance the number.
  const WORD keyData = HIWORD(static_cast<DWORD>(lParam));
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      PostMessageA(m_Window, kKeyDownMessage, wParam, MAKELPARAM(m_Sequence, keyData));
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      PostMessageA(m_Window, kKeyUpMessage, wParam, MAKELPARAM(m_Sequence, keyData));
      break;
    default:
      if (const int button = ButtonOfMessage(message); button >= 0)
        PostMessageA(m_Window, kButtonMessage, static_cast<WPARAM>(button), m_Sequence);
      break;
  }
}

void CFullScreenWindow::ClearActivity() {
  {
    CriticalSectionLock lock(m_Lock);
    // Queued messages stay in the queue but no longer match the number, so IsCurrent rejects them.
    ++m_Sequence;
    m_Activity = false;
  }
  if (!IsVisible()) Link().EnableFullscreenTriggers(false);
}

bool CFullScreenWindow::IsActivityOn() {
  CriticalSectionLock lock(m_Lock);
  return m_Activity;
}

bool CFullScreenWindow::IsCurrent(WORD sequence) {
  CriticalSectionLock lock(m_Lock);
  // Only equality counts, so the wrap from 65535 to 0 needs no special case.
  return sequence == m_Sequence;
}

// --- The window procedure

LRESULT CALLBACK CFullScreenWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CFullScreenWindow*>(GetWindowLongPtrA(window, GWL_USERDATA));
  if (!self) return DefWindowProcA(window, message, wParam, lParam);
  bool handled = false;
  const LRESULT result = self->OnMessage(message, wParam, lParam, &handled);
  // Unless a case sets handled, its return value is discarded and the default procedure runs as
  // well. Keys and direct clicks therefore reach both the link and Windows.
  return handled ? result : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CFullScreenWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  if (IsKeyMessage(message)) {
    Link().OnKey(static_cast<UINT>(wParam), lParam);
    return 0;
  }
  if (const int button = ButtonOfMessage(message); button >= 0) {
    Link().LeaveByButton(button);
    return 0;
  }
  switch (message) {
    case WM_ACTIVATE: {
      const bool active = LOWORD(wParam) != WA_INACTIVE;
      if (active) {
        // Each activation puts the topmost place, the maximized size and the focus back before the
        // link hears of it.
        SetWindowPos(m_Window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(m_Window, SW_SHOWMAXIMIZED);
        SetFocus(m_Window);
      }
      Link().OnWindowActivated(active);
      return 0;
    }
    case WM_PAINT:
      OnPaint();
      *handled = true;
      return 0;
    // With the flag set, the default procedure fills with the class's black brush. With it clear,
    // the message ends here and the old contents stay.
    case WM_ERASEBKGND:
      *handled = !m_EraseBackground;
      return 0;
    case WM_SYSCOMMAND: {
      // Windows uses the low four bits internally, so 0xF142 must still compare as 0xF140,
      // SC_SCREENSAVE. Screen saver and monitor power-down are swallowed only while the window
      // shows.
      const WPARAM command = wParam & 0xFFF0;
      *handled = (command == SC_SCREENSAVE || command == SC_MONITORPOWER) && IsVisible();
      return 0;
    }
    // A press on a child window reaches its parent this way, with the button message in the low
    // word, so it leaves full screen as well.
    case WM_PARENTNOTIFY:
      if (const int button = ButtonOfMessage(LOWORD(wParam)); button >= 0) Link().LeaveByButton(button);
      return 0;
    case kActivityOnMessage:
      if (IsCurrent(static_cast<WORD>(wParam))) {
        {
          CriticalSectionLock lock(m_Lock);
          m_Activity = true;
        }
        Link().EnableFullscreenTriggers(true);
      }
      *handled = true;
      return 0;
    case kActivityOffMessage:
      if (IsCurrent(static_cast<WORD>(wParam))) {
        {
          CriticalSectionLock lock(m_Lock);
          m_Activity = false;
        }
        if (!IsVisible()) Link().EnableFullscreenTriggers(false);
      }
      *handled = true;
      return 0;
    case kKeyDownMessage:
    case kKeyUpMessage:
      // The number in the low word is cleared again before the link sees the key, so its repeat
      // count reads 0.
      if (IsActivityOn() && IsCurrent(LOWORD(static_cast<DWORD>(lParam))))
        Link().OnKey(static_cast<UINT>(wParam), lParam & ~static_cast<LPARAM>(0xFFFF));
      *handled = true;
      return 0;
    case kButtonMessage:
      // The range is checked before narrowing: 0x10005 would otherwise become 5 and could pass as
      // current.
      if (IsActivityOn() && static_cast<DWORD>(lParam) <= 0xFFFF && IsCurrent(static_cast<WORD>(lParam)))
        Link().LeaveByButton(static_cast<int>(wParam));
      *handled = true;
      return 0;
    default:
      return 0;
  }
}

void CFullScreenWindow::OnPaint() {
  PAINTSTRUCT paint{};
  // The paint pair only validates the window and yields the rectangle; the drawing is the link's.
  BeginPaint(m_Window, &paint);
  EndPaint(m_Window, &paint);
  if (!IsRectEmpty(&paint.rcPaint)) Link().RepaintView(paint.rcPaint);
  CDisplaySurfaces* surfaces = Link().FindDisplaySurfaces();
  if (surfaces && surfaces->AreSurfacesLost()) surfaces->RestoreSurfaces();
}
