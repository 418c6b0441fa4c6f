// The log front of the program: entries go to the log file and the log
// window with their code's class, and some codes pop the window up.
#include "app/core/SystemLogFront.h"

#include "app/core/System.h"

namespace {

constexpr DWORD kGroupStep = 0x100;
constexpr DWORD kHighStep = 0x10000;
constexpr DWORD kTableSize = 16;
constexpr LONG kWindowTestStyleBit = 0x8;
constexpr int kLongestLoggedTitle = 200;

}  // namespace

// Codes 0x100 x k pop the window up, except paint problems (0x200) and
// 0x400, which do so only while a maximised window of the program might
// hide it; warnings never do.
CSystemLogFront::CSystemLogFront(CSystem& system) : m_System(system) {
  for (LONG& mode : m_GroupPopUp) mode = LOGPOPUP_ALWAYS;
  m_GroupPopUp[2] = LOGPOPUP_WHEN_WINDOW_FOUND;
  m_GroupPopUp[4] = LOGPOPUP_WHEN_WINDOW_FOUND;
  for (LONG& mode : m_HighPopUp) mode = LOGPOPUP_NEVER;
}

void CSystemLogFront::LogFormatV(DWORD code, const char* format, va_list args) {
  const DWORD severity = ::GetLogSeverity(code);
  va_list copy;
  if (m_System.GetLogFile().HasFileName()) {
    va_copy(copy, args);
    m_System.GetLogFile().PrintV(format, copy, severity);
    va_end(copy);
  }
  if (!m_System.HasLogWindow()) return;
  va_copy(copy, args);
  m_System.GetLogWindow().PrintV(format, copy, severity);
  va_end(copy);
  if (ShouldShowLogWindow(code)) m_System.GetLogWindow().Show(true);
}

void CSystem::LogFormat(DWORD code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogFormatV(code, format, args);
  va_end(args);
}

bool CSystemLogFront::ShouldShowLogWindow(DWORD code) {
  if (code < kGroupStep || (code & 0xFF) != 0) return false;
  LONG mode = LOGPOPUP_NEVER;
  if (code < kHighStep) {
    const DWORD k = code / kGroupStep;
    if (k >= kTableSize) return false;
    mode = m_GroupPopUp[k];
  } else {
    const DWORD k = code / kHighStep;
    if (k >= kTableSize) return false;
    mode = m_HighPopUp[k];
  }
  if (mode == LOGPOPUP_ALWAYS) return true;
  if (mode == LOGPOPUP_WHEN_WINDOW_FOUND) return RunWindowTest();
  return false;
}

void CSystemLogFront::SetLogPopUpMode(DWORD code, LONG mode) {
  if (code < kGroupStep || (code & 0xFF) != 0) return;
  if (code < kHighStep) {
    if (code / kGroupStep < kTableSize) m_GroupPopUp[code / kGroupStep] = mode;
  } else if (code / kHighStep < kTableSize) {
    m_HighPopUp[code / kHighStep] = mode;
  }
}

// A maximised window of this program may cover the log window: the test
// looks for one and names it in the log.
bool CSystemLogFront::RunWindowTest() {
  m_WindowTestResult = false;
  EnumWindows(&CSystemLogFront::FindMaximisedProgramWindow, reinterpret_cast<LPARAM>(this));
  return m_WindowTestResult;
}

BOOL CALLBACK CSystemLogFront::FindMaximisedProgramWindow(HWND window, LPARAM self) {
  auto* front = reinterpret_cast<CSystemLogFront*>(self);
  if (!IsZoomed(window) || !IsWindowVisible(window)) return TRUE;
  if (!(GetWindowLongA(window, GWL_STYLE) & kWindowTestStyleBit)) return TRUE;
  DWORD windowProcess = 0;
  DWORD activeProcess = 0;
  GetWindowThreadProcessId(window, &windowProcess);
  HWND active = GetActiveWindow();
  if (!active) return TRUE;
  GetWindowThreadProcessId(active, &activeProcess);
  if (windowProcess != activeProcess) return TRUE;
  char title[kLongestLoggedTitle] = "";
  GetWindowTextA(window, title, sizeof title);
  front->m_System.LogFormat(LOGCODE_INFO, "\n\n\n");
  front->m_System.LogFormat(LOGCODE_INFO, "%s", title);
  front->m_WindowTestResult = true;
  return FALSE;
}

INT AssertionFailed(const char* file, INT line) {
  ::LogFormat(LOGCODE_ERROR, "\n\nASSERTION FAILED: %s, line %d\n\n", file ? file : "unknown file", line);
  return 0;
}
