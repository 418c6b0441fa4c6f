// A window that comes out from under another gets the part that was covered
// to paint: pixels written to the screen land only where a window shows, so
// whatever it painted there while covered never reached its buffer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "Recorder.h"

using namespace usertest;

namespace {

// The update rectangle of `window` as its thread sees it when it next looks
// for messages; empty when it has nothing to paint.
RECT PendingPaint(HWND window) {
  MSG msg{};
  PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE);
  RECT r{};
  GetUpdateRect(window, &r, FALSE);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

class Uncover : public RecordingCase {};

TEST_F(Uncover, TheCoveredPartIsPaintedAgainHoweverTheWindowAboveGoes) {
  RegisterRecordingClass("Recorder");
  struct Case {
    const char* why;
    std::function<void(HWND below, HWND above)> uncover;
  };
  const Case cases[] = {
      {"the window below is activated", [](HWND below, HWND) { SetActiveWindow(below); }},
      {"the window below is brought to the top",
       [](HWND below, HWND) { SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"the window above is hidden", [](HWND, HWND above) { ShowWindow(above, SW_HIDE); }},
      {"the window above moves away",
       [](HWND, HWND above) { SetWindowPos(above, nullptr, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"the window above is destroyed", [](HWND, HWND above) { DestroyWindow(above); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HWND below = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
    HWND aside = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {400, 100, 450, 150});
    HWND above = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {150, 120, 250, 170});
    Pump();  // everything painted once
    ASSERT_TRUE(SameRect(PendingPaint(below), RECT{}));
    c.uncover(below, above);
    EXPECT_TRUE(SameRect(PendingPaint(below), RECT{50, 20, 150, 70}));
    // A window that nothing covered has nothing new to paint.
    EXPECT_TRUE(SameRect(PendingPaint(aside), RECT{}));
    for (HWND w : {below, aside, above})
      if (IsWindow(w)) DestroyWindow(w);
    Pump();
  }
}

TEST_F(Uncover, AWindowMovedWithNothingOverItHasNothingToPaint) {
  RegisterRecordingClass("Recorder");
  HWND window = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  HWND child = MakeWindow("Recorder", WS_CHILD | WS_VISIBLE, {10, 10, 60, 40}, window, 1);
  Pump();
  Recorder::Get().Clear();
  SetWindowPos(window, nullptr, 250, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_TRUE(Recorder::Get().Of(WM_PAINT).empty());
  (void)child;
}

namespace {

// Where a list moves many child controls in a row, what each move uncovers
// may be taken later, but never lost: the parent has it to paint whenever
// it looks, even when a child drew at a place between two moves.
TEST_F(Uncover, WhatAMovedChildUncoversIsInItsParentsUpdateRegionWhoeverLooks) {
  RegisterRecordingClass("Recorder");
  auto moveTo = [](HWND child, int x, int y) {
    SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  auto updateRect = [](HWND window) {
    RECT r{};
    GetUpdateRect(window, &r, FALSE);
    return r;
  };
  struct Case {
    const char* why;
    std::function<RECT(HWND parent, HWND child)> moveAndLook;
    RECT expected;
  };
  const Case cases[] = {
      {"read right after the move",
       [&](HWND parent, HWND child) {
         moveTo(child, 100, 10);
         return updateRect(parent);
       },
       {10, 10, 60, 40}},
      {"the child moved twice, then the thread looks for messages",
       [&](HWND parent, HWND child) {
         moveTo(child, 10, 60);
         moveTo(child, 100, 60);
         return PendingPaint(parent);
       },
       {10, 10, 60, 40}},
      {"the child drew at the place between its two moves",
       [&](HWND parent, HWND child) {
         moveTo(child, 10, 60);
         HDC dc = GetDC(child);
         PatBlt(dc, 0, 0, 50, 30, BLACKNESS);
         ReleaseDC(child, dc);
         moveTo(child, 100, 60);
         return PendingPaint(parent);
       },
       {10, 10, 60, 90}},
      {"the parent validated right after the move",
       [&](HWND parent, HWND child) {
         moveTo(child, 100, 10);
         ValidateRect(parent, nullptr);
         return PendingPaint(parent);
       },
       {}},
      {"the child hidden", [&](HWND parent, HWND child) {
         ShowWindow(child, SW_HIDE);
         return PendingPaint(parent);
       },
       {10, 10, 60, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HWND parent = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
    HWND child = MakeWindow("Recorder", WS_CHILD | WS_VISIBLE, {10, 10, 60, 40}, parent, 1);
    Pump();
    ASSERT_TRUE(SameRect(PendingPaint(parent), RECT{}));
    const RECT found = c.moveAndLook(parent, child);
    EXPECT_TRUE(SameRect(found, c.expected))
        << found.left << "," << found.top << " " << found.right << "," << found.bottom;
    DestroyWindow(parent);
    Pump();
  }
}

// A child whose parent is another thread's: that thread is woken to paint
// what the move uncovered, though nothing else is sent to it.
TEST_F(Uncover, AChildMovedOverAnotherThreadsParentWakesThatThreadToPaint) {
  RegisterRecordingClass("Recorder");
  HWND parent = nullptr;
  std::atomic<DWORD> workerId{0};
  std::thread worker([&] {
    parent = MakeWindow("Recorder", WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
    workerId = GetCurrentThreadId();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DestroyWindow(parent);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!workerId && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!workerId) {
    worker.detach();
    FAIL() << "the worker made no window";
  }
  HWND child = MakeWindow("Recorder", WS_CHILD | WS_VISIBLE, {10, 10, 60, 40}, parent, 1);
  Pump();
  EXPECT_TRUE(TwlTestWaitForIdle(workerId, 20000));
  Recorder::Get().Clear();
  SetWindowPos(child, nullptr, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto parentPainted = [&] {
    for (const Event& e : Recorder::Get().Of(WM_PAINT))
      if (e.window == parent) return true;
    return false;
  };
  const auto paintDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!parentPainted() && std::chrono::steady_clock::now() < paintDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(parentPainted());
  DestroyWindow(child);
  PostThreadMessageA(workerId, WM_QUIT, 0, 0);
  worker.join();
}

}  // namespace
