// WM_ACTIVATEAPP: posted to every top-level window of the thread that gains
// or loses the activation, so the message loop sees it before dispatching.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/user/windows/Recorder.h"

using namespace usertest;

namespace {

// Runs this thread's queue as a program's loop does, keeping what the loop
// saw of WM_ACTIVATEAPP before dispatching it.
std::vector<MSG> LoopSeesActivateApp() {
  std::vector<MSG> seen;
  MSG msg;
  // PeekMessageA returns posted messages, while sent ones go straight to the window procedure. A
  // WM_ACTIVATEAPP collected here was therefore posted.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_ACTIVATEAPP) seen.push_back(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return seen;
}

}  // namespace

class ActivateApp : public RecordingCase {};

TEST_F(ActivateApp, TheThreadsWindowsHearWhenItGainsAndLosesTheActivation) {
  RegisterRecordingClass("AppWindow");
  // Never shown, so it cannot take the activation itself, yet it still counts as a top-level
  // window of the thread.
  HWND hidden = MakeWindow("AppWindow", WS_POPUP, {0, 0, 10, 10});
  HWND first = MakeWindow("AppWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200});
  auto gained = LoopSeesActivateApp();
  ASSERT_EQ(gained.size(), 2u) << "one for each top-level window, hidden ones too";
  for (const MSG& msg : gained) {
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(TRUE));
    EXPECT_TRUE(msg.hwnd == first || msg.hwnd == hidden);
  }
  EXPECT_EQ(Recorder::Get().Of(WM_ACTIVATEAPP).size(), 2u) << "and dispatched to them";

  HWND second = MakeWindow("AppWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 0, 500, 200});
  // The activation goes to one window and then the other, both of this thread, so no thread gains
  // or loses it.
  SetActiveWindow(first);
  SetActiveWindow(second);
  EXPECT_TRUE(LoopSeesActivateApp().empty()) << "moving between its own windows changes nothing";

  Recorder::Get().Clear();
  // The second window is active at this point, so destroying the first changes nothing. Destroying
  // the second leaves just the hidden window, which cannot be activated, and the thread loses the
  // activation.
  DestroyWindow(first);
  DestroyWindow(second);
  auto lost = LoopSeesActivateApp();
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].hwnd, hidden);
  EXPECT_EQ(lost[0].wParam, static_cast<WPARAM>(FALSE));
  DestroyWindow(hidden);
}

TEST_F(ActivateApp, NamesTheThreadOnTheOtherSide) {
  RegisterRecordingClass("AppWindow");
  HWND mine = MakeWindow("AppWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 200, 200});
  // Works off this thread's own gain, so that what is collected later can only be the loss.
  LoopSeesActivateApp();
  Recorder::Get().Clear();

  // Written by the other thread and read by this one while both run, hence atomic.
  std::atomic<DWORD> otherId{0};
  std::atomic<bool> otherGained{false};
  std::thread other([&] {
    otherId = GetCurrentThreadId();
    HWND theirs = MakeWindow("AppWindow", WS_OVERLAPPEDWINDOW, {300, 0, 500, 200});
    // Shows the window without activating it, which leaves the change of activation to
    // SetForegroundWindow.
    ShowWindow(theirs, SW_SHOWNA);
    SetForegroundWindow(theirs);
    MSG msg;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_ACTIVATEAPP && msg.wParam) otherGained = true;
      DispatchMessageA(&msg);
    }
    DestroyWindow(theirs);
  });
  // One deadline covers both waits, so a message that never comes fails the checks below instead
  // of hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<MSG> lost;
  while (lost.empty() && std::chrono::steady_clock::now() < deadline) {
    // This thread must keep running its queue while it waits, as the loss is posted to it.
    lost = LoopSeesActivateApp();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  while (!otherGained && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  PostThreadMessageA(otherId, WM_QUIT, 0, 0);
  // Joined before the first ASSERT: a failing ASSERT returns from the test, and destroying a
  // std::thread that is still joinable ends the process.
  other.join();

  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].hwnd, mine);
  EXPECT_EQ(lost[0].wParam, static_cast<WPARAM>(FALSE));
  // On the losing side lParam names the thread that gained the activation.
  EXPECT_EQ(static_cast<DWORD>(lost[0].lParam), otherId.load());
  EXPECT_TRUE(otherGained);
  // The recorder holds events of both threads' windows, so the gaining one is picked out by a
  // nonzero wParam and this thread's id in lParam.
  bool namedUs = false;
  for (const Event& e : Recorder::Get().Of(WM_ACTIVATEAPP))
    if (e.wParam && static_cast<DWORD>(e.lParam) == GetCurrentThreadId()) namedUs = true;
  EXPECT_TRUE(namedUs) << "the gaining thread hears which thread lost";
  DestroyWindow(mine);
}
