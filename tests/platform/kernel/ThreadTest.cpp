/*
 * Starts threads through _beginthreadex and CreateThread and follows them by their handles:
 * waiting, reading the exit code, resuming, closing early. The thread functions report through
 * idSeenInside, which the tests share and set back to zero where they need to know whether a
 * thread ran. The slot tests store addresses of local variables in thread-local slots and let a
 * second thread look at the same slots, so a value that crosses between threads is recognised by
 * its address.
 */
#include <windows.h>
#include <twlwin/testing.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <vector>

namespace {

// Zero stands for "no thread has run yet". It is atomic because the new thread writes it while the
// test may be reading.
std::atomic<DWORD> idSeenInside{0};

// Hands its argument back as the exit code, so a test can see both the argument and the code
// arrive.
unsigned WINAPI RecordIdAndReturn(void* argument) {
  idSeenInside = GetCurrentThreadId();
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(argument));
}

DWORD WINAPI ExitEarly(void*) {
  ExitThread(42);
  // The value differs from 42, so a thread that came past ExitThread would show it in its exit
  // code.
  return 7;  // never reached
}

}  // namespace

TEST(Threads, HandleIsSignalledWithTheExitCodeWhenTheThreadReturns) {
  unsigned id = 0;
  auto handle = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, RecordIdAndReturn, reinterpret_cast<void*>(uintptr_t{1234}), 0, &id));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(handle, &code));
  EXPECT_EQ(code, 1234u);
  EXPECT_EQ(idSeenInside.load(), id) << "the id out parameter is the id the thread sees";
  EXPECT_NE(id, GetCurrentThreadId());
  CloseHandle(handle);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  // An earlier test may have left its thread's id here, which would look as if the suspended
  // thread had run.
  idSeenInside = 0;
  unsigned id = 0;
  auto handle =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RecordIdAndReturn, nullptr, CREATE_SUSPENDED, &id));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, 100), WAIT_TIMEOUT);
  EXPECT_EQ(idSeenInside.load(), 0u);
  DWORD code = 0;
  GetExitCodeThread(handle, &code);
  // A thread that has not begun counts as active, just like a running one.
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread answers the suspend count from before the call: it was 1, falls to 0, and the
  // thread runs.
  EXPECT_EQ(ResumeThread(handle), 1u);
  EXPECT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(idSeenInside.load(), id);
  CloseHandle(handle);
}

TEST(Threads, ExitThreadEndsTheThreadWithItsCode) {
  HANDLE handle = CreateThread(nullptr, 0, ExitEarly, nullptr, 0, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(WaitForSingleObject(handle, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(handle, &code);
  EXPECT_EQ(code, 42u);
  CloseHandle(handle);
}

TEST(Threads, ClosingTheHandleEarlyLetsTheThreadFinish) {
  // Once the thread's handle is closed, this event is the one sign left that it got to its end.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE handle = CreateThread(
      nullptr, 0,
      [](void* event) -> DWORD {
        // The pause gives the test time to close the handle while the thread is still running.
        Sleep(20);
        SetEvent(static_cast<HANDLE>(event));
        return 0;
      },
      done, 0, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(CloseHandle(handle));
  EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0);
  CloseHandle(done);
}

TEST(Threads, ForcedStartFailureReportsAndStartsNothing) {
  // Makes just the next start fail; the second start below must succeed again.
  TwlTestFailThreadStarts(1);
  idSeenInside = 0;
  // Cleared so that EAGAIN can only come from the failed start.
  errno = 0;
  EXPECT_EQ(_beginthreadex(nullptr, 0, RecordIdAndReturn, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RecordIdAndReturn, nullptr, 0, nullptr));
  ASSERT_NE(handle, nullptr) << "only one start was to fail";
  // The thread writes idSeenInside, so it has to end before another test uses that variable.
  WaitForSingleObject(handle, 10000);
  CloseHandle(handle);
}

TEST(ThreadLocalSlots, HoldOneValuePerThreadAndStartEmptyAfterReallocation) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1;
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  struct Probe {
    DWORD slot;
    // Begins as &mine rather than null, so the null expected later must come from the other
    // thread's own read.
    void* seen;
  } probe{slot, &mine};
  HANDLE other = CreateThread(
      nullptr, 0,
      [](void* raw) -> DWORD {
        auto* probe = static_cast<Probe*>(raw);
        probe->seen = TlsGetValue(probe->slot);
        return 0;
      },
      &probe, 0, nullptr);
  WaitForSingleObject(other, 10000);
  CloseHandle(other);
  EXPECT_EQ(probe.seen, nullptr);

  // Null is also a valid stored value, so callers tell it from a failure by the last error. An
  // error set beforehand shows that a successful read clears it.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a read clears the last error";

  ASSERT_TRUE(TlsFree(slot));
  // A freed slot reads null like an empty one, but with ERROR_INVALID_PARAMETER as the last error.
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD again = TlsAlloc();
  // The check after this one needs the same slot back: in a different one, an old value could not
  // show through.
  EXPECT_EQ(again, slot);
  EXPECT_EQ(TlsGetValue(again), nullptr) << "an old value must not show through a new slot";
  TlsFree(again);
}

// Past the first 64 slots a thread's values live apart from the others (on
// the heap, from its first use of one): they are still one per thread, a
// thread that never stored one reads null, and what a thread stored goes
// with it (the sanitizer build reports it if it stays).
TEST(ThreadLocalSlots, ManySlotsHoldOneValuePerThreadEach) {
  std::vector<DWORD> slots;
  for (int i = 0; i < 200; ++i) {
    const DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    slots.push_back(slot);
  }
  ASSERT_GT(slots.back(), 64u) << "the slots must reach past the first 64";
  std::vector<int> mine(slots.size());
  // Each slot gets the address of a different element, so values mixed up between slots are
  // noticed.
  for (size_t i = 0; i < slots.size(); ++i) ASSERT_TRUE(TlsSetValue(slots[i], &mine[i]));

  struct Probe {
    const std::vector<DWORD>* slots;
    size_t seenBefore = 0;  // values another thread's stores showed here
    size_t readBack = 0;    // own values read back as stored
  } probe{&slots};
  HANDLE other = CreateThread(
      nullptr, 0,
      [](void* raw) -> DWORD {
        auto* probe = static_cast<Probe*>(raw);
        const std::vector<DWORD>& slots = *probe->slots;
        std::vector<int> own(slots.size());
        // All the reads come before the thread's first store; afterwards its own values would hide
        // those of the other thread.
        for (DWORD slot : slots) probe->seenBefore += TlsGetValue(slot) != nullptr;
        for (size_t i = 0; i < slots.size(); ++i) TlsSetValue(slots[i], &own[i]);
        // Reading back starts only when everything is stored, so a store that overwrote another
        // slot's value is caught.
        for (size_t i = 0; i < slots.size(); ++i) probe->readBack += TlsGetValue(slots[i]) == &own[i];
        return 0;
      },
      &probe, 0, nullptr);
  ASSERT_NE(other, nullptr);
  // The thread works on probe and slots, which live on this stack, so the test may not run on
  // without its end.
  ASSERT_EQ(WaitForSingleObject(other, 10000), WAIT_OBJECT_0);
  CloseHandle(other);
  EXPECT_EQ(probe.seenBefore, 0u);
  EXPECT_EQ(probe.readBack, slots.size());

  // The other thread has stored to the same slots by now, and this thread's values must be
  // untouched.
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(TlsGetValue(slots[i]), &mine[i]) << "slot " << slots[i];
  const DWORD high = slots.back();
  for (DWORD slot : slots) ASSERT_TRUE(TlsFree(slot));
  std::vector<DWORD> remade;
  // Allocates until the highest slot comes round again, since lower ones may be handed out first.
  // Those are kept in remade to be freed at the end; if the slots run out first, the check below
  // fails.
  for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) {
    remade.push_back(slot);
    if (slot == high) break;
  }
  ASSERT_EQ(remade.back(), high);
  EXPECT_EQ(TlsGetValue(high), nullptr) << "an old value must not show through a slot made again";
  for (DWORD slot : remade) TlsFree(slot);
}
