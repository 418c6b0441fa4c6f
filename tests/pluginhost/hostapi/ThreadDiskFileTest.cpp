// Disk files made on a worker thread (host API slots 156-158): callbacks on
// the delivery thread, and releases from inside callbacks, while results
// are queued and from other threads. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "DiskFileSupport.h"
#include "GatedStreams.h"
#include "pluginhost/diskfile/DiskFileCallbackManager.h"
#include "pluginhost/hostapi/HostApiModule.h"
#include "support/HostDataSystem.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

using namespace diskfiletest;

namespace {

// What one creator's callback does, and what it saw.
struct Request {
  std::function<void(Request&)> onDone;  // run inside the callback
  int calls = 0;
  BOOL success = FALSE;
  std::string errorText;
  DWORD streamErrorCode = 0;
  // Filled in by Start through the out pointer. Callback compares against it, which works because
  // callbacks are delivered only when this thread pumps, after Start has returned.
  HOST_FILECREATOR creator = nullptr;
};

// The user value is the address of the Request that Start passed, so the Request must live until
// its creator is released or has called back.
void Callback(uintptr_t userValue, HOST_FILECREATOR creator, BOOL success) {
  auto& request = *reinterpret_cast<Request*>(userValue);
  ++request.calls;
  request.success = success;
  EXPECT_EQ(creator, request.creator);
  // The text may be null, and a std::string must not be built from null.
  if (!success && Host().HOST_GetErrorText()) request.errorText = Host().HOST_GetErrorText();
  if (!success) request.streamErrorCode = Host().HOST_GetStreamErrorCode();
  // Comes last, so onDone finds the results already recorded and is free to release the creator.
  if (request.onDone) request.onDone(request);
}

HOST_FILECREATOR Start(Request& request, const std::string& url, const char* suffix = nullptr, DWORD flags = 0) {
  EXPECT_TRUE(Host().HOST_CreateThreadFileCreator(url.c_str(), nullptr, suffix, &Callback,
                                                  reinterpret_cast<uintptr_t>(&request), flags, Caller(),
                                                  &request.creator))
      << Host().HOST_GetErrorText();
  return request.creator;
}

// Empties the queue and returns without waiting. Callbacks run inside DispatchMessageA, on the
// thread that calls this.
void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// The message loop of the delivery thread, until `done` or ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
  return twltest::PollUntil(
      [&] {
        PumpMessages();
        return done();
      },
      std::chrono::seconds(10));
}

// Delivers whatever comes during a fifth of a second.
void PumpAWhile() {
  // The condition is never true, so the full time passes. Tests use it to show that no callback
  // comes.
  twltest::PollUntil(
      [] {
        PumpMessages();
        return false;
      },
      std::chrono::milliseconds(200));
}

// Waits (without delivering) until `count` results are queued: each posts
// one delivery message, which is looked at and put back.
bool WaitForQueuedResults(size_t count) {
  constexpr UINT kDeliver = CThreadDiskFileCreatorCallbackManager::kDeliverMessage;
  return twltest::PollUntil(
      [&] {
        std::vector<MSG> taken;
        MSG message;
        while (PeekMessageA(&message, nullptr, kDeliver, kDeliver, PM_REMOVE)) taken.push_back(message);
        // Put back only after the queue is empty; reposting inside the loop above would take the
        // same messages again without end. They return in the order they were taken, so the
        // delivery order holds.
        for (const MSG& put : taken) PostMessageA(put.hwnd, put.message, put.wParam, put.lParam);
        return taken.size() >= count;
      },
      std::chrono::seconds(10));
}

// Runs `work` on another thread; false when it has not ended in five
// seconds (it is left behind then).
bool FinishesOnAnotherThread(const std::function<void()>& work) {
  // Shared with the thread, because a thread left behind may still set the flag after this
  // function has returned.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work, finished] {
    work();
    finished->store(true);
  });
  if (!twltest::PollUntil([&] { return finished->load(); }, std::chrono::seconds(10))) {
    // Destroying a std::thread that is neither joined nor detached would end the whole process.
    thread.detach();
    return false;
  }
  thread.join();
  return true;
}

class ThreadDiskFile : public testing::Test {
 protected:
  ThreadDiskFile() { gated::AddTo(m_Host.Get().FileSystem()); }
  void SetUp() override { InitHostApi(); }
  // TearDown runs before the members are destroyed, so the host API is shut down while m_Host
  // still exists.
  void TearDown() override { ExitHostApi(); }

  std::string LocalSong() {
    const std::string song = twltest::MakeTempDir("music") + "/a.wav";
    twltest::WriteFile(song, "RIFF....");
    return song;
  }

  // The gated streams' provider in the data system the slots open through.
  twltest::HostDataSystem m_Host;
};

TEST_F(ThreadDiskFile, TheNameIsRefusedUntilSuccessIsReportedAndAvailableAfterwards) {
  Request request;
  // The gate is still closed, so the worker cannot finish before the refusal below has been
  // checked.
  Start(request, gated::Url("slow"), ".bin");
  char* name = nullptr;
  EXPECT_FALSE(Host().HOST_FileCreatorGetFileName(request.creator, &name));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 5u);

  gated::Open("slow");
  ASSERT_TRUE(PumpUntil([&] { return request.calls > 0; }));
  EXPECT_EQ(request.calls, 1);
  EXPECT_TRUE(request.success);
  ASSERT_TRUE(Host().HOST_FileCreatorGetFileName(request.creator, &name));
  const std::string path = TakeName(name);
  EXPECT_TRUE(path.ends_with(".bin"));
  EXPECT_EQ(twltest::ReadFile(path), gated::Content());
  // The copy belongs to the creator: the file exists until this release and is gone after it.
  Host().HOST_FileCreatorRelease(request.creator);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ThreadDiskFile, AFailureCallbackReadsTheWorkersError) {
  // Broken before the start, so the worker cannot find the stream intact.
  gated::Break("lost");
  Request request;
  Start(request, gated::Url("lost"));
  ASSERT_TRUE(PumpUntil([&] { return request.calls > 0; }));
  EXPECT_FALSE(request.success);
  // The error arose on the worker, yet Callback read it with the ordinary error slots on the
  // delivery thread.
  EXPECT_NE(request.errorText.find("gated://lost"), std::string::npos) << request.errorText;
  EXPECT_EQ(request.streamErrorCode, 15u);
  Host().HOST_FileCreatorRelease(request.creator);
}

TEST_F(ThreadDiskFile, ReleasingInsideItsOwnCallbackDeletesTheCopyWithoutBlocking) {
  const auto before = TempFolderNames();
  Request request;
  std::string copied;
  request.onDone = [&](Request& r) {
    char* name = nullptr;
    // A failed ASSERT leaves only this lambda; the test goes on, and the empty copied then fails
    // the suffix check.
    ASSERT_TRUE(Host().HOST_FileCreatorGetFileName(r.creator, &name));
    copied = TakeName(name);
    EXPECT_TRUE(std::filesystem::exists(copied));
    Host().HOST_FileCreatorRelease(r.creator);
  };
  Start(request, "file://" + LocalSong(), ".mp3", 1);
  ASSERT_TRUE(PumpUntil([&] { return request.calls > 0; }));
  EXPECT_TRUE(copied.ends_with(".mp3"));
  EXPECT_FALSE(std::filesystem::exists(copied));
  EXPECT_EQ(TempFolderNames(), before);
}

TEST_F(ThreadDiskFile, ACreatorReleasedWhileItsResultIsQueuedIsNeverCalledBack) {
  Request request;
  Start(request, "file://" + LocalSong());
  // Makes sure the result is already posted, so the release has to cancel a delivery and not
  // merely stop a worker.
  ASSERT_TRUE(WaitForQueuedResults(1));
  Host().HOST_FileCreatorRelease(request.creator);
  PumpAWhile();
  EXPECT_EQ(request.calls, 0);
}

TEST_F(ThreadDiskFile, ReleasingAnotherCreatorInsideACallbackLeavesTheFirstReleasable) {
  const std::string song = LocalSong();
  Request first, second;
  first.onDone = [&](Request&) { Host().HOST_FileCreatorRelease(second.creator); };
  Start(first, "file://" + song);
  // Starting the second creator only after the first result is queued puts the first callback
  // ahead of the second.
  ASSERT_TRUE(WaitForQueuedResults(1));
  Start(second, "file://" + song);
  ASSERT_TRUE(WaitForQueuedResults(2));
  // PumpMessages empties the whole queue in one round, so the second creator's message has been
  // dispatched too when its calls are checked.
  ASSERT_TRUE(PumpUntil([&] { return first.calls > 0; }));
  EXPECT_EQ(second.calls, 0);
  // The first creator is idle again: a release from another thread ends.
  EXPECT_TRUE(FinishesOnAnotherThread([&] { Host().HOST_FileCreatorRelease(first.creator); }));
}

TEST_F(ThreadDiskFile, AReleaseFromAnotherThreadWaitsForTheRunningCallback) {
  Request request;
  // A manual-reset event, not yet set: it stays set once signalled, even if the releaser starts
  // waiting later.
  HANDLE inCallback = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> callbackEnded{false};
  std::atomic<bool> releasedBeforeCallbackEnded{false};
  request.onDone = [&](Request&) {
    SetEvent(inCallback);
    Sleep(100);  // the releasing thread is waiting meanwhile
    callbackEnded = true;
  };
  Start(request, "file://" + LocalSong());
  std::thread releaser([&] {
    WaitForSingleObject(inCallback, INFINITE);
    Host().HOST_FileCreatorRelease(request.creator);
    // Evaluated after the release has returned. If the release had not waited, callbackEnded would
    // still be false here and the flag would become true.
    releasedBeforeCallbackEnded = !callbackEnded.load();
  });
  ASSERT_TRUE(PumpUntil([&] { return request.calls > 0 && callbackEnded; }));
  // Joined before the flag is checked and before the event that the releaser waits on is closed.
  releaser.join();
  EXPECT_FALSE(releasedBeforeCallbackEnded);
  EXPECT_EQ(request.calls, 1);
  CloseHandle(inCallback);
}

TEST_F(ThreadDiskFile, AReleaseWhileTheWorkerCopiesStopsItQuietly) {
  const auto before = TempFolderNames();
  Request request;
  // This gate is never opened, so only the release can end the worker.
  Start(request, gated::Url("never"), ".bin");
  Sleep(50);  // the worker is polling the closed gate now
  EXPECT_TRUE(FinishesOnAnotherThread([&] { Host().HOST_FileCreatorRelease(request.creator); }));
  PumpAWhile();
  EXPECT_EQ(request.calls, 0);
  // The part of the copy made so far must be gone as well, not just the callback.
  EXPECT_EQ(TempFolderNames(), before);
}

TEST_F(ThreadDiskFile, BadArgumentsAreInvalidParameters) {
  HOST_FILECREATOR creator = nullptr;
  // Each call lacks one required argument: the URL, the callback, then the caller. The code is
  // checked once, after the last.
  EXPECT_FALSE(Host().HOST_CreateThreadFileCreator(nullptr, nullptr, nullptr, &Callback, 0, 0, Caller(), &creator));
  EXPECT_FALSE(Host().HOST_CreateThreadFileCreator("file:///x", nullptr, nullptr, nullptr, 0, 0, Caller(), &creator));
  EXPECT_FALSE(Host().HOST_CreateThreadFileCreator("file:///x", nullptr, nullptr, &Callback, 0, 0, nullptr, &creator));
  EXPECT_EQ(Host().HOST_GetMiscErrorCode(), 1u);
}

}  // namespace
