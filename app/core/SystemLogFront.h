// The log front of the program: each entry goes to the system's log file
// and log window with its code's class, and some codes pop the window up,
// some only while a maximised window of the program might hide it.
//
// Threading: any thread once the system has started; the pop-up table is
// set up before.
#pragma once

#include <windows.h>

#include <cstdarg>

class CSystem;

class CSystemLogFront {
 public:
  explicit CSystemLogFront(CSystem& system);
  CSystemLogFront(const CSystemLogFront&) = delete;
  CSystemLogFront& operator=(const CSystemLogFront&) = delete;

  void LogFormatV(DWORD code, const char* format, va_list args);
  bool ShouldShowLogWindow(DWORD code);
  void SetLogPopUpMode(DWORD code, LONG mode);

 private:
  static BOOL CALLBACK FindMaximisedProgramWindow(HWND window, LPARAM self);
  bool RunWindowTest();

  CSystem& m_System;
  LONG m_GroupPopUp[16];
  LONG m_HighPopUp[16];
  bool m_WindowTestResult = false;
};
