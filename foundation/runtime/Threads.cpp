#include "foundation/runtime/Threads.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

#include "foundation/runtime/Globals.h"
#include "foundation/runtime/LibraryTls.h"
#include "foundation/runtime/MemoryError.h"

namespace {

struct ThreadStartRecord {
  LPTHREAD_START_ROUTINE function;
  LPVOID argument;
};

struct ThreadExitCallback {
  ThreadExitCallback* next;
  void (*callback)();
};

CRITICAL_SECTION g_ModuleLock;
// The count has its own standard lock and condition: the exit wait must end
// when the last thread does, on real time, whatever the layer's clock does
// (a test's held clock would never end a sleep).
std::mutex g_LiveThreadsLock;
std::condition_variable g_LiveThreadsChanged;
LONG g_LiveThreads = 1;  // the main thread
bool g_ExitWaitRegistered = false;
bool g_ExitCallbackSlotFreed = false;

void ChangeLiveThreads(LONG delta) {
  // Told under the lock: the exit wait cannot return, and the program
  // cannot go on to destroy the condition, before this thread is done with it.
  std::lock_guard guard(g_LiveThreadsLock);
  g_LiveThreads += delta;
  g_LiveThreadsChanged.notify_all();
}

void WaitForLiveThreads() {
  std::unique_lock guard(g_LiveThreadsLock);
  g_LiveThreadsChanged.wait(guard, [] { return g_LiveThreads <= 1; });
}

// Made right after the first thread has started, so its destructor runs
// at exit before the destructors of everything that existed by then, the
// platform's thread bookkeeping included: no counted thread meets a
// destroyed global. A static object rather than an atexit function: its
// destructor belongs to the module that holds it, so a plug-in unloaded
// before the exit takes it along instead of leaving a call into unmapped
// code.
struct LiveThreadsExitWait {
  ~LiveThreadsExitWait() { WaitForLiveThreads(); }
};

void RegisterExitWait() { static LiveThreadsExitWait wait; }

unsigned WINAPI ThreadEntry(void* argument) {
  auto* record = static_cast<ThreadStartRecord*>(argument);
  const LPTHREAD_START_ROUTINE function = record->function;
  LPVOID functionArgument = record->argument;
  delete record;
  const DWORD result = function(functionArgument);
  RunThreadExitCallbacks();
  ChangeLiveThreads(-1);
  return result;
}

}  // namespace

void InitThreadModule() { InitializeCriticalSection(&g_ModuleLock); }

void ShutdownThreadModule() {
  WaitForLiveThreads();
  RunThreadExitCallbacks();
  TlsFree(GetThreadExitCallbackSlot());
  g_ExitCallbackSlotFreed = true;
  DeleteCriticalSection(&g_ModuleLock);
}

LONG GetLiveThreadCount() {
  GetFoundationGlobals();
  std::lock_guard guard(g_LiveThreadsLock);
  return g_LiveThreads;
}

HANDLE BeginThread(LPSECURITY_ATTRIBUTES security, unsigned stackSize, LPTHREAD_START_ROUTINE function,
                   LPVOID argument, DWORD creationFlags, LPDWORD threadId) {
  if (!function) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  GetFoundationGlobals();
  auto* record = new (std::nothrow) ThreadStartRecord{function, argument};
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  InitLibraryTlsSlots();
  ChangeLiveThreads(+1);
  unsigned id = 0;
  // Asked for only when the caller wants it: learning the id waits for the
  // new thread to run.
  const uintptr_t handle =
      _beginthreadex(security, stackSize, ThreadEntry, record, creationFlags, threadId ? &id : nullptr);
  if (!handle) {
    const DWORD error = GetLastError();
    delete record;
    ChangeLiveThreads(-1);
    SetLastError(error);
  } else {
    EnterCriticalSection(&g_ModuleLock);
    const bool registerWait = !g_ExitWaitRegistered;
    g_ExitWaitRegistered = true;
    LeaveCriticalSection(&g_ModuleLock);
    if (registerWait) RegisterExitWait();
  }
  if (threadId) *threadId = id;
  return reinterpret_cast<HANDLE>(handle);
}

void AddThreadExitCallback(void (*callback)()) {
  const DWORD slot = GetThreadExitCallbackSlot();
  auto* node = new (std::nothrow) ThreadExitCallback{static_cast<ThreadExitCallback*>(TlsGetValue(slot)), callback};
  if (!node) ThrowMemoryError();
  TlsSetValue(slot, node);
}

void RunThreadExitCallbacks() {
  if (g_ExitCallbackSlotFreed) return;
  const DWORD slot = GetThreadExitCallbackSlot();
  // The list is taken off the slot before it runs, so a callback that adds
  // another one starts a new list, which runs next.
  while (auto* node = static_cast<ThreadExitCallback*>(TlsGetValue(slot))) {
    TlsSetValue(slot, nullptr);
    while (node) {
      ThreadExitCallback* next = node->next;
      node->callback();
      delete node;
      node = next;
    }
  }
}
