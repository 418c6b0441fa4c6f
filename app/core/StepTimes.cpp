/*
 * Keeps start times on a stack, so an end closes the innermost open step.
 */
#include "app/core/StepTimes.h"

#include "app/core/System.h"

void CStepTimes::BeginTiming() {
  if (m_Timing) m_TimingStack.push_back(timeGetTime());
}

void CStepTimes::EndTiming(const char* label) {
  if (!m_Timing || m_TimingStack.empty()) return;
  // Unsigned subtraction stays right across the clock's wrap: 5 - 0xFFFFFFFB gives 10.
  const DWORD elapsed = timeGetTime() - m_TimingStack.back();
  m_TimingStack.pop_back();
  m_System.LogFormat(LOGCODE_INFO, "PERFORMANCE: %s = %lu ms\n", label, static_cast<unsigned long>(elapsed));
}
