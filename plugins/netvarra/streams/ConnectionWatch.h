// What a network worker thread watches besides its events: the time-out,
// counted from the last sign of life (an event, or bytes a reader took),
// and the pace at which the server delivers. The time-out alone lets a
// server that sends a byte now and then hold a transfer for ever; so a
// connection that delivers fewer than kPaceFloorBytes in a window of
// kPacePeriodMs ends as timed out too, unless the bytes wait for a reader
// that has not taken them (then the server only waits for room).
//
// Times are the layer's millisecond ticks (GetTickCount). Not locked: its
// worker owns it.
#pragma once

#include <windows.h>

#include <cstdint>

class ConnectionWatch {
 public:
  static constexpr DWORD kPacePeriodMs = 30000;
  static constexpr uint64_t kPaceFloorBytes = 1024;

  // A new watch with the time-out (0 acts as 1 ms); no pace watched yet.
  void Reset(DWORD timeoutMs, DWORD now);
  // A sign of life: the time-out counts again from `now`.
  void Alive(DWORD now) { m_LastAlive = now; }
  // Starts watching the pace, once: the first period begins now with
  // `delivered` bytes so far.
  void StartPace(DWORD now, uint64_t delivered);
  bool IsPaceWatched() const { return m_PaceWatched; }
  // How long the worker may wait for its events before it must look again.
  DWORD WaitTime(DWORD now) const;
  // True once the time-out has passed since the last sign of life.
  bool IsTimedOut(DWORD now) const;
  // At the end of a period: false when fewer than kPaceFloorBytes came in
  // it and `excused` is false. A new period begins there either way.
  // True at any other time.
  bool KeepsPace(DWORD now, uint64_t delivered, bool excused);

 private:
  DWORD m_Timeout = 1;
  DWORD m_LastAlive = 0;
  bool m_PaceWatched = false;
  DWORD m_PeriodStart = 0;
  uint64_t m_DeliveredAtStart = 0;
};
