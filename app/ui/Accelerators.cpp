// The keys that work whatever window has the focus: the accelerator table,
// whose commands always reach the message window, what each one does, and
// moving the keyboard focus between the tab stops of an aux window.
#include <cstring>

#include "app/core/System.h"
#include "app/playercommands/QuickPlay.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxWindow.h"
#include "display/window/Window.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"

namespace {

// Each value is the offset of a key's command from kFirstAcceleratorCommand, and
// ExecuteAccelerator switches on the same values, so it expects the command with that base taken
// off.
enum Accelerator {
  kNextControl,
  kPreviousControl,
  kShowPlaylist,
  kShowFileBrowser,
  kShowOptions,
  kShowSkinBrowser,
  kShowLog,
  kContextHelp,
  kQuickPlay,
};

// FVIRTKEY makes `key` a virtual key code, so 'P' means the P key whatever the state of Caps Lock.
// Entry(FALT, 'P', kShowPlaylist) gives the command kFirstAcceleratorCommand + 2.
constexpr ACCEL Entry(BYTE modifiers, WORD key, int index) {
  return ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), key,
               static_cast<WORD>(CUserInterface::kFirstAcceleratorCommand + index)};
}

bool IsAuxWindow(HWND window) {
  // One byte more than the class name with its zero. A longer name that only begins the same is
  // then cut off after the place where the zero belongs, and the comparison, which includes that
  // zero, fails as it must.
  char name[sizeof CAuxWindow::kClassName + 1] = "";
  if (!window || !GetClassNameA(window, name, sizeof name)) return false;
  return std::memcmp(name, CAuxWindow::kClassName, sizeof CAuxWindow::kClassName) == 0;
}

bool IsEnabledTabStop(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(window);
}

// Walks the siblings after the focus window, then starts again at the first child. With tab stops
// A, B, C and the focus on C, the first loop finds nothing and the second answers A. Null when
// there is no other enabled tab stop.
HWND NextTabStop(HWND focus) {
  for (HWND window = GetWindow(focus, GW_HWNDNEXT); window; window = GetWindow(window, GW_HWNDNEXT))
    if (IsEnabledTabStop(window)) return window;
  // Round again from the first child, up to the focus window.
  for (HWND window = GetWindow(GetParent(focus), GW_CHILD); window && window != focus;
       window = GetWindow(window, GW_HWNDNEXT))
    if (IsEnabledTabStop(window)) return window;
  return nullptr;
}

// The mirror of NextTabStop: with the focus on A, nothing comes before it, so the walk to the end
// answers C.
HWND PreviousTabStop(HWND focus) {
  for (HWND window = GetWindow(focus, GW_HWNDPREV); window; window = GetWindow(window, GW_HWNDPREV))
    if (IsEnabledTabStop(window)) return window;
  // Round again: the last tab stop after the focus window.
  HWND last = nullptr;
  for (HWND window = GetWindow(focus, GW_HWNDNEXT); window; window = GetWindow(window, GW_HWNDNEXT))
    if (IsEnabledTabStop(window)) last = window;
  return last;
}

}  // namespace

void CUserInterface::CreateAcceleratorTable() {
  ACCEL entries[kAcceleratorCount] = {
      Entry(0, VK_TAB, kNextControl),          Entry(FSHIFT, VK_TAB, kPreviousControl),
      Entry(FALT, 'P', kShowPlaylist),         Entry(FALT, 'F', kShowFileBrowser),
      Entry(FALT, 'O', kShowOptions),          Entry(FALT, 'S', kShowSkinBrowser),
      Entry(FALT, 'L', kShowLog),              Entry(0, VK_F1, kContextHelp),
      Entry(FALT, 'Q', kQuickPlay),
  };
  // Frees the table of an earlier call before its handle is overwritten.
  DestroyAcceleratorTable();
  m_Accelerators = CreateAcceleratorTableA(entries, kAcceleratorCount);
  if (!m_Accelerators)
    LogText(LOGCODE_ERROR, "CUserInterface.CreateAcceleratorTableFailed",
            "ERROR: Unable to create accelerator table. Accelerators will not work.", "\n");
}

void CUserInterface::DestroyAcceleratorTable() noexcept {
  // The leading :: calls the Windows function instead of this method. The null set below lets the
  // method run twice and makes TranslateAccelerator pass keys on.
  if (m_Accelerators) ::DestroyAcceleratorTable(m_Accelerators);
  m_Accelerators = nullptr;
}

bool CUserInterface::TranslateAccelerator(MSG* message) {
  // Only keys make accelerators: every other message (the ticks' timers
  // above all) goes on without a look at the table.
  const UINT kind = message->message;
  if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return false;
  HWND window = GetMessageWindowHandle();
  if (!window || !m_Accelerators) return false;
  // Windows sends the command to the message window, not to the window with the focus. True means
  // the key is used up and must not be dispatched as well.
  return TranslateAcceleratorA(window, m_Accelerators, message) != 0;
}

void CUserInterface::ExecuteAccelerator(int index) {
  switch (index) {
    case kNextControl: MoveFocus(true); break;
    case kPreviousControl: MoveFocus(false); break;
    // The window indexes do not follow the order of the enumerators: the options window is 4 and
    // the skin browser 3.
    case kShowPlaylist: ShowWindowByIndex(1, false); break;
    case kShowFileBrowser: ShowWindowByIndex(2, false); break;
    case kShowOptions: ShowWindowByIndex(4, false); break;
    case kShowSkinBrowser: ShowWindowByIndex(3, false); break;
    case kShowLog:
      if (m_Systems.system.HasLogWindow()) m_Systems.system.GetLogWindow().Show(true);
      break;
    case kContextHelp: ShowContextHelp(); break;
    case kQuickPlay:
      if (CWindow* main = m_MainWindowSet.GetMainWindow(0); main && main->GetWindowHandle())
        ::QuickPlay(m_WindowHost, main->GetWindowHandle(), m_Systems.players);
      break;
    default: break;
  }
}

// From an aux window itself the focus goes to its first child in either direction; from a direct
// child it goes to a neighbouring tab stop. Focus anywhere else stays where it is.
void CUserInterface::MoveFocus(bool forward) {
  HWND focus = GetFocus();
  if (!focus) return;
  HWND target = nullptr;
  if (IsAuxWindow(focus)) target = GetWindow(focus, GW_CHILD);
  else if (IsAuxWindow(GetParent(focus))) target = forward ? NextTabStop(focus) : PreviousTabStop(focus);
  if (target) SetFocus(target);
}
