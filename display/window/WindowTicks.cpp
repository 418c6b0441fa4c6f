// The tick thread: wakes its window every interval with message 1204, but
// never queues a second tick while one waits, so a window that was busy
// for a while gets one tick, not a backlog. It waits for the interval on
// its stop event, so stopping it never waits for the clock.
#include "display/window/Window.h"
#include "foundation/errors/LocalText.h"
#include "foundation/kernel/Error.h"
#include "foundation/kernel/Threads.h"

void CWindow::StartTicks(DWORD interval) {
  {
    CriticalSectionLock lock(m_TickLock);
    m_TickInterval = interval;
    // A running thread takes the new interval after its current sleep.
    if (m_TickThread) return;
  }
  m_TickStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = m_TickStop ? BeginThread(nullptr, 0, &CWindow::TickThread, this, 0, nullptr) : nullptr;
  if (!thread) {
    if (m_TickStop) CloseHandle(m_TickStop);
    m_TickStop = nullptr;
    {
      CriticalSectionLock lock(m_TickLock);
      m_TickInterval = 0;
    }
    ThrowError<CError>(LocalText("CreateThreadFailed.Caption", "Thread error"),
                       LocalText("CreateThreadFailed.Text", "Unable to create thread."));
  }
  SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
  m_TickThread = thread;
}

void CWindow::StopTicks() {
  {
    CriticalSectionLock lock(m_TickLock);
    m_TickInterval = 0;
  }
  if (!m_TickThread) return;
  SetEvent(m_TickStop);
  WaitForSingleObject(m_TickThread, INFINITE);
  CloseHandle(m_TickThread);
  m_TickThread = nullptr;
  CloseHandle(m_TickStop);
  m_TickStop = nullptr;
}

DWORD WINAPI CWindow::TickThread(LPVOID argument) {
  auto* self = static_cast<CWindow*>(argument);
  for (;;) {
    DWORD interval;
    {
      CriticalSectionLock lock(self->m_TickLock);
      interval = self->m_TickInterval;
    }
    if (interval == 0) return 0;
    if (WaitForSingleObject(self->m_TickStop, interval) == WAIT_OBJECT_0) return 0;
    CriticalSectionLock lock(self->m_TickLock);
    if (self->m_PendingTicks == 0 && PostMessageA(self->m_Window, kWindowTickMessage, 0, 0)) self->m_PendingTicks = 1;
  }
}
