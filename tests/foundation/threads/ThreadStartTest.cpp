/*
 * Tests BeginThread, the count of live threads and the callbacks run at a thread's end. The
 * process-end test needs a process of its own: a child starts four sleeping threads and returns
 * from main, and the parent judges it by exit status, elapsed time and the marks in a file. The
 * other tests run in this process and expect a count of 1 at rest, so each must wait for its
 * thread before it ends. Events hold a thread at a known point while the count is read.
 */
#include "foundation/runtime/Threads.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <twlwin/testing.h>

#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "support/TestPaths.h"

namespace {

// A counted thread that sleeps, then uses the library's globals and writes
// one mark to the file it was given.
DWORD WINAPI SleepThenUseTheLibrary(LPVOID argument) {
  // Long enough for the child's main to return first, so a mark appears only if process end waits
  // for this thread.
  Sleep(300);
  CMemoryError error;
  const bool fine = IsKindOf<CError>(&error) && error.GetText() == "Not enough memory." &&
                    GetLocalizer().GetString("Some.Key", "x")[0] == 'x';
  // The descriptor travels by value inside the pointer argument; nothing is dereferenced.
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(argument));
  (void)!write(fd, fine ? "+" : "-", 1);
  return 0;
}

TWLTEST_CHILD(FourThreadsThenReturn) {
  // Append mode puts each thread's mark after the others, whatever order they wake in.
  const int fd = open(args.at(0).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  for (int i = 0; i < 4; ++i) {
    HANDLE thread = BeginThread(nullptr, 0, SleepThenUseTheLibrary, reinterpret_cast<LPVOID>(intptr_t{fd}), 0, nullptr);
    if (!thread) return 2;
    // Closing the handle does not end the thread, and it leaves main nothing to wait on: only the
    // library's count can hold the process.
    CloseHandle(thread);
  }
  return 0;  // returns from main while the threads sleep
}

TEST(BeginThread, ProcessEndWaitsForCountedThreads) {
  const std::string marks = twltest::MakeTempDir() + "/marks";
  const auto start = std::chrono::steady_clock::now();
  const int status = twltest::WaitChild(twltest::SpawnChild("FourThreadsThenReturn", {marks}));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(elapsed, std::chrono::milliseconds(300));
  // Four marks show that no thread was cut off; a '-' would mean that a thread found the library's
  // globals no longer working.
  EXPECT_EQ(twltest::ReadFile(marks), "++++");
}

DWORD WINAPI WaitForEvent(LPVOID argument) {
  WaitForSingleObject(static_cast<HANDLE>(argument), INFINITE);
  return 0xC0FFEE;
}

TEST(BeginThread, CountsTheThreadUntilItsFunctionHasReturned) {
  EXPECT_EQ(GetLiveThreadCount(), 1);
  // The event starts unset, so the thread cannot finish before SetEvent and the count of 2 below
  // is stable.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = BeginThread(nullptr, 0, WaitForEvent, release, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(GetLiveThreadCount(), 2);
  SetEvent(release);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(exitCode, 0xC0FFEEu);  // the function's own result
  // Read right after the handle is signalled, so the thread must have left the count before that.
  EXPECT_EQ(GetLiveThreadCount(), 1);
  CloseHandle(thread);
  CloseHandle(release);
}

TEST(BeginThread, SuspendedThreadCountsFromItsStart) {
  // The event is already set: only the suspension keeps this thread from finishing at once.
  HANDLE release = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = BeginThread(nullptr, 0, WaitForEvent, release, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  // The thread is counted although its function has not begun to run.
  EXPECT_EQ(GetLiveThreadCount(), 2);
  EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
  ResumeThread(thread);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(GetLiveThreadCount(), 1);
  CloseHandle(thread);
  CloseHandle(release);
}

TEST(BeginThread, NullFunctionIsRefused) {
  DWORD id = 77;
  EXPECT_EQ(BeginThread(nullptr, 0, nullptr, nullptr, 0, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetLiveThreadCount(), 1);
}

DWORD WINAPI Nothing(LPVOID) { return 0; }

TEST(BeginThread, FailedStartLeavesTheCountUnchanged) {
  TwlTestFailThreadStarts(1);
  DWORD id = 77;
  // Cleared so that the error read below must come from the failed start.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(BeginThread(nullptr, 0, Nothing, nullptr, 0, &id), nullptr);
  EXPECT_EQ(GetLiveThreadCount(), 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));  // the platform's reason
  // The failed start overwrites the 77 with 0.
  EXPECT_EQ(id, 0u);

  HANDLE thread = BeginThread(nullptr, 0, Nothing, nullptr, 0, nullptr);  // the next start works
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  EXPECT_EQ(GetLiveThreadCount(), 1);
}

// Points at the running test's vector and must be set before a callback runs. It has no lock: the
// test reads the vector only after waiting for the thread.
std::vector<int>* g_Calls = nullptr;
void First() { g_Calls->push_back(1); }
void Second() { g_Calls->push_back(2); }
void AddsAnother() {
  g_Calls->push_back(3);
  AddThreadExitCallback(First);
}

DWORD WINAPI RegistersExitCallbacks(LPVOID) {
  AddThreadExitCallback(First);
  AddThreadExitCallback(Second);
  AddThreadExitCallback(AddsAnother);
  return 0;
}

TEST(BeginThread, ExitCallbacksRunWhenTheThreadEnds) {
  std::vector<int> calls;
  g_Calls = &calls;
  HANDLE thread = BeginThread(nullptr, 0, RegistersExitCallbacks, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  CloseHandle(thread);
  // The three callbacks run last registered first, giving 3, 2, 1. The First added by AddsAnother
  // during the run comes after them as the final 1; run straight after its registration it would
  // give 3, 1, 2, 1.
  EXPECT_EQ(calls, (std::vector<int>{3, 2, 1, 1}));

  calls.clear();
  RunThreadExitCallbacks();  // this thread has none
  EXPECT_TRUE(calls.empty());
  AddThreadExitCallback(Second);
  RunThreadExitCallbacks();
  RunThreadExitCallbacks();  // the list is empty after a run
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

}  // namespace
