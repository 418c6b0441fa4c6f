// The flowing stream base: the pending error for readers and the two
// events of the property slots.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/StreamError.h"
#include "plugins/netvarra/streams/FlowingStream.h"

namespace {

// A stream whose worker is the test itself.
class WorkerStream : public CFlowingStream {
 public:
  // Atomic because the last test writes it on a worker thread while the test thread hands in
  // events, and SetProperty has to know whether data is there.
  std::atomic<bool> hasData{false};

  // Takes the error by reference, so a temporary will do. The protected Fail below takes a pointer
  // and is another overload, so the tests' calls with an object end up here, in SetError.
  void Fail(const CError& error) { SetError(error); }
  void DataArrived() { SignalEvent(kDataEventProperty); }
  void Check() { ThrowPendingError(); }
  void Restart() { ClearError(); }

  bool HasData() override { return hasData; }
  // This address is also what an error without a path of its own is expected to carry once it is
  // pending.
  CStr& GetURL(CStr& url) override { return url = "http://media.example/live"; }
  DWORD GetCapabilities() override { return 0x401; }
  DWORD Read(void*, DWORD) override { return 0; }
  DWORD ReadSome(void*, DWORD) override { return 0; }
  DWORD Skip(DWORD) override { return 0; }
  DWORD SkipSome(DWORD) override { return 0; }
  void Write(const void*, DWORD) override {}
  void Flush() override {}
  LONGLONG Seek(LONGLONG, DWORD, HANDLE) override { return 0; }
  bool SeekWouldWait(LONGLONG, DWORD) override { return false; }
  LONGLONG GetPosition() override { return 0; }
  LONGLONG GetLength(bool, HANDLE) override { return -1; }
  DWORD GetTransferRate() override { return 0; }
  bool IsAtEnd() override { return false; }
  void Shutdown() override {}
  void Close() override {}
  void CloseNoThrow() override {}

 protected:
  void CloseTransfer() override {}
  DWORD Transfer(char*, DWORD, bool, bool) override { return 0; }
  DWORD GetWorkerEvents(HANDLE*) override { return 0; }
  void OnWorkerWoken() override {}
  bool IsWorkDone() const override { return true; }
  void WatchConnection() override {}
  // Owns the error it gets and only disposes it, so nothing becomes pending by this way.
  void Fail(CError* error) override { DisposeError(error); }
};

class FlowingStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both events are manual-reset and start unset, so one that was signalled stays set however
    // often it is looked at.
    errorEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    dataEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  // The stream is a member and is destroyed after this runs, with the handle numbers still in its
  // slots. Worker threads therefore have to be joined inside the test body.
  void TearDown() override {
    CloseHandle(errorEvent);
    CloseHandle(dataEvent);
  }
  // A time-out of 0 makes this a look at the event, not a wait.
  static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  WorkerStream stream;
  HANDLE errorEvent = nullptr;
  HANDLE dataEvent = nullptr;
};

TEST_F(FlowingStreamTest, EventsGivenLateAreSetAtOnce) {
  // Property values are plain numbers, so the handle goes in through HandleToULong and has to
  // compare equal when it is read back.
  stream.SetProperty(CStream::kDataEventProperty, HandleToULong(dataEvent));
  stream.SetProperty(CStream::kErrorEventProperty, HandleToULong(errorEvent));
  EXPECT_FALSE(IsSet(dataEvent));
  EXPECT_FALSE(IsSet(errorEvent));
  EXPECT_EQ(HandleToULong(dataEvent), stream.GetProperty(CStream::kDataEventProperty));

  HANDLE lateData = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE lateError = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The flag is raised before the new event goes into the slot. No DataArrived call comes in
  // between, so only SetProperty itself can have set lateData.
  stream.hasData = true;
  stream.SetProperty(CStream::kDataEventProperty, HandleToULong(lateData));
  EXPECT_TRUE(IsSet(lateData)) << "data can be read: set at once";
  stream.Fail(CStreamError(CStreamError::kDeadConnection, "http://media.example/live"));
  stream.SetProperty(CStream::kErrorEventProperty, HandleToULong(lateError));
  EXPECT_TRUE(IsSet(lateError)) << "an error is pending: set at once";
  // dataEvent was replaced by lateData above. As it would stay set after any signal, finding it
  // unset shows that it was not touched at any point in the test.
  stream.DataArrived();
  EXPECT_FALSE(IsSet(dataEvent)) << "only the event in the slot now";
  CloseHandle(lateData);
  CloseHandle(lateError);
}

TEST_F(FlowingStreamTest, PendingErrorIsCopiedNeverHandedOut) {
  stream.SetProperty(CStream::kErrorEventProperty, HandleToULong(errorEvent));
  EXPECT_EQ(nullptr, stream.GetPendingError());
  EXPECT_NO_THROW(stream.Check());
  stream.Fail(CStreamError(CStreamError::kConnectionLost, "http://media.example/live"));
  EXPECT_TRUE(IsSet(errorEvent));
  // Each call gives a new copy which the caller has to dispose. Hence two different pointers with
  // the same code, 15 for kConnectionLost, and the same text.
  CStreamError* first = stream.GetPendingError();
  CStreamError* second = stream.GetPendingError();
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(15u, first->GetCode());
  EXPECT_STREQ(first->GetText().c_str(), second->GetText().c_str());
  DisposeError(first);
  DisposeError(second);
  // The error is thrown as a pointer and the catcher owns it. Disposing it must leave the stream's
  // own error alone, which the next GetPendingError confirms.
  try {
    stream.Check();
    ADD_FAILURE() << "no error thrown";
  } catch (CError* thrown) {
    ASSERT_TRUE(IsKindOf<CStreamError>(thrown));
    EXPECT_EQ(15u, static_cast<CStreamError*>(thrown)->GetCode());
    DisposeError(thrown);
  }
  CStreamError* still = stream.GetPendingError();
  ASSERT_NE(nullptr, still) << "the pending error stays";
  DisposeError(still);
  stream.Restart();
  EXPECT_EQ(nullptr, stream.GetPendingError());
}

TEST_F(FlowingStreamTest, AnyErrorBecomesAStreamErrorAndTheLastOneWins) {
  // A memory error is no CStreamError, so the stream has to wrap it: code 1, with the stream's URL
  // as the path.
  stream.Fail(CMemoryError());
  CStreamError* pending = stream.GetPendingError();
  ASSERT_NE(nullptr, pending);
  EXPECT_EQ(1u, pending->GetCode()) << "generic";
  EXPECT_STREQ("http://media.example/live", pending->GetPath().c_str());
  DisposeError(pending);

  stream.Fail(CStreamError(CStreamError::kDeadConnection, "http://media.example/live"));
  pending = stream.GetPendingError();
  EXPECT_EQ(16u, pending->GetCode()) << "the second error replaced the first";
  DisposeError(pending);
}

TEST_F(FlowingStreamTest, WorkerAndReaderMeetOnlyThroughTheLocks) {
  stream.SetProperty(CStream::kErrorEventProperty, HandleToULong(errorEvent));
  // The worker flips hasData, signals and replaces the pending error while the test thread swaps
  // the event and takes copies. A copy may be null in the first rounds, before the first Fail.
  std::thread worker([this] {
    for (int i = 0; i < 200; ++i) {
      stream.hasData = (i % 2) == 0;
      stream.DataArrived();
      stream.Fail(CStreamError(CStreamError::kConnectionLost, "http://media.example/live"));
    }
  });
  for (int i = 0; i < 200; ++i) {
    stream.SetProperty(CStream::kDataEventProperty, HandleToULong(dataEvent));
    if (CStreamError* copy = stream.GetPendingError()) DisposeError(copy);
  }
  // Only after the join is it certain that an error was set, so the event is checked here and not
  // in the loop.
  worker.join();
  EXPECT_TRUE(IsSet(errorEvent));
}

}  // namespace
