/*
 * Measures silence and delivery pace from ticks and byte totals that the caller passes in. The two
 * deadlines are independent: a sign of life moves the first but not the pace period.
 */
#include "plugins/netvarra/streams/ConnectionWatch.h"

#include <algorithm>

void ConnectionWatch::Reset(DWORD timeoutMs, DWORD now) {
  m_Timeout = timeoutMs ? timeoutMs : 1;
  m_LastAlive = now;
  m_PaceWatched = false;
}

void ConnectionWatch::StartPace(DWORD now, uint64_t delivered) {
  if (m_PaceWatched) return;
  m_PaceWatched = true;
  m_PeriodStart = now;
  m_DeliveredAtStart = delivered;
}

// Tick differences in unsigned arithmetic stay right across the wrap.
DWORD ConnectionWatch::WaitTime(DWORD now) const {
  const DWORD quiet = now - m_LastAlive;
  DWORD wait = quiet >= m_Timeout ? 0 : m_Timeout - quiet;
  if (m_PaceWatched) {
    const DWORD running = now - m_PeriodStart;
    // The nearer deadline wins: with a 60000 ms time-out, 10000 ms of quiet and a period running
    // for 25000 ms, the wait is 5000. A deadline already passed gives 1, not 0.
    wait = std::min(wait, running >= kPacePeriodMs ? 0 : kPacePeriodMs - running);
  }
  return std::max<DWORD>(wait, 1);
}

bool ConnectionWatch::IsTimedOut(DWORD now) const { return now - m_LastAlive >= m_Timeout; }

bool ConnectionWatch::KeepsPace(DWORD now, uint64_t delivered, bool excused) {
  if (!m_PaceWatched || now - m_PeriodStart < kPacePeriodMs) return true;
  const bool kept = excused || delivered - m_DeliveredAtStart >= kPaceFloorBytes;
  m_PeriodStart = now;
  m_DeliveredAtStart = delivered;
  return kept;
}
