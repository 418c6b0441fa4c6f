// The window's tick: a timer of the window's own thread, so that a tick
// costs that thread one wake-up from its wait for messages and nothing
// else runs between ticks. Expirations missed while the window was busy
// collapse into one tick, so a busy window gets one tick, not a backlog.
#include "display/window/Window.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

void CWindow::StartTicks(DWORD interval) {
  // The same interval again keeps the tick's rhythm: setting the timer
  // anew would push the next tick away each time.
  if (m_TickInterval == interval && m_Window) return;
  if (!m_Window || !SetTimer(m_Window, kTickTimerId, interval, nullptr)) {
    m_TickInterval = 0;
    ThrowError<CError>(LocalText("CreateTimerFailed.Caption", "Timer error"),
                       LocalText("CreateTimerFailed.Text", "Unable to create timer."));
  }
  m_TickInterval = interval;
}

void CWindow::StopTicks() {
  if (m_TickInterval == 0) return;
  m_TickInterval = 0;
  if (m_Window) KillTimer(m_Window, kTickTimerId);
}
