// The testing controls that look at windows and queues as a whole: the
// window list, running a queue until idle and the manual clock.
#include <chrono>
#include <thread>

#include "RegionHandles.h"
#include "WindowLayout.h"
#include "WindowManager.h"
#include "platform/kernel/Clock.h"
#include "twlwin/errors.h"
#include "twlwin/regions.h"
#include "twlwin/testing_user.h"

namespace twl::user {

namespace {

// Lists a window before its children, depth first. The id is added before the lookup, so an id
// that no longer names a window is still listed, without children.
void ListSubtreeLocked(uint32_t id, std::vector<uint32_t>& out) {
  out.push_back(id);
  if (Window* w = FindLocked(id))
    for (uint32_t child : w->children) ListSubtreeLocked(child, out);
}

// Idle means that the thread is waiting, nothing is incoming, and an unfiltered look at the
// current time finds no message to hand out. A thread still busy with its last message is
// therefore not idle, even with an empty queue.
bool IdleLocked(ThreadQueue& queue) {
  if (!queue.waiting || !queue.incoming.empty()) return false;
  MSG msg;
  bool input;
  return !TakeMessageLocked(queue, &msg, nullptr, 0, 0, false, &input, NowLocked());
}

}  // namespace

}  // namespace twl::user

using namespace twl::user;

// Returns how many windows there are, whatever the capacity, so a call with null learns the size
// needed. Message-only windows and their subtrees come last.
TWLAPI int TwlTestListWindows(HWND* windows, int capacity) {
  Guard guard(Lock());
  std::vector<uint32_t> all;
  for (uint32_t id : LocalTopLevelsLocked()) ListSubtreeLocked(id, all);
  for (auto& [id, w] : Model().windows)
    if (w->messageOnly) ListSubtreeLocked(id, all);
  // A negative capacity counts as 0, since cast to size_t it would become huge. With 5 windows and
  // a capacity of 3, three handles are written and 5 is returned.
  for (size_t i = 0; windows && i < all.size() && i < static_cast<size_t>(capacity > 0 ? capacity : 0); ++i)
    windows[i] = HwndOf(all[i]);
  return static_cast<int>(all.size());
}

// Returns the number of messages dispatched, not counting a quit. The limit ends the loop for a
// program that keeps posting itself new messages.
TWLAPI int TwlTestPumpMessages() {
  constexpr int kLimit = 100000;
  int count = 0;
  MSG msg;
  while (count < kLimit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit for the program's own loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    ++count;
  }
  return count;
}

// Looks once a millisecond, giving up the lock between looks so that the watched thread can get
// on. The deadline is in real time, so the manual clock doesn't affect it. FALSE means either a
// timeout or a thread without a queue.
TWLAPI BOOL TwlTestWaitForIdle(DWORD threadId, DWORD timeoutMilliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    {
      Guard guard(Lock());
      ThreadQueue* queue = QueueLocked(threadId);
      if (!queue) return FALSE;
      if (IdleLocked(*queue)) return TRUE;
    }
    // Tested after the look, so a timeout of 0 still gets one answer.
    if (std::chrono::steady_clock::now() >= deadline) return FALSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TWLAPI void TwlTestFailNextGetMessage() { FailNextGetMessage(0); }

TWLAPI ULONGLONG TwlTestWindowOrderBuilds() {
  Guard guard(Lock());
  return WindowOrderBuildsLocked();
}

TWLAPI void TwlTestFailNextGetMessageOfThread(DWORD threadId) { FailNextGetMessage(threadId); }

// The queues hear of the clock's moves through their clock watcher
// (WindowManager.cpp), as every other wait does.
TWLAPI void TwlTestUseManualClock(BOOL manual) { twl::UseManualClock(manual != FALSE); }

TWLAPI void TwlTestAdvanceClock(DWORD milliseconds) { twl::AdvanceManualClock(milliseconds); }

// VisibleRegion takes the lock itself, so the check has a scope of its own. A window that goes
// away in between gives an empty region, as a wholly covered one does.
TWLAPI int TwlTestGetVisibleRegion(HWND window, HRGN region) {
  {
    Guard guard(Lock());
    if (!FindLocked(window)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return ERROR;
    }
  }
  return ReplaceRegion(region, VisibleRegion(window));
}

TWLAPI void TwlTestSleepAdvancesClock(BOOL on) { twl::SetSleepAdvancesClock(on != FALSE); }

TWLAPI void TwlTestThreadSleepAdvancesClock(BOOL on) { twl::SetThreadSleepAdvancesClock(on != FALSE); }

// With no foreground window nothing is sent and the answer is TRUE. Otherwise the count of starts,
// compared across the send, tells whether the message led to one.
TWLAPI BOOL TwlTestStartScreenSaver() {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return TRUE;
  const int before = ScreenSaverStarts();
  SendMessageA(foreground, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  return ScreenSaverStarts() != before;
}
