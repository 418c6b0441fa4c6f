// The program's step timing (on with -z): nested measurements of start
// steps, each ending with a "PERFORMANCE:" line in the log.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <vector>

class CSystem;

class CStepTimes {
 public:
  explicit CStepTimes(CSystem& system) : m_System(system) {}
  CStepTimes(const CStepTimes&) = delete;
  CStepTimes& operator=(const CStepTimes&) = delete;

  void SetTimingFlag(bool timing) { m_Timing = timing; }
  void BeginTiming();
  void EndTiming(const char* label);

 private:
  CSystem& m_System;
  bool m_Timing = false;
  std::vector<DWORD> m_TimingStack;
};
