// The forwarding base of stream wrappers: every operation reaches the
// wrapped stream with its arguments and comes back with its answer, inside
// exactly one EnterCall/LeaveCall pair, also when it fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/streams/ForwardingStream.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamError.h"

namespace {

class CCountingForwarder : public CForwardingStream {
 public:
  CStream* inner = nullptr;
  bool refuse = false;  // EnterCall throws CStreamError 19
  int entered = 0;
  int left = 0;

 protected:
  void EnterCall() override {
    // Thrown before the count goes up, so entered counts only the calls that were let in.
    if (refuse) ThrowError<CStreamError>(CStreamError::kShutdown);
    ++entered;
  }
  // This also runs while an exception is passing through the forwarder, so it must not throw.
  void LeaveCall() noexcept override { ++left; }
  CStream& Forwardee() override {
    // Fails after EnterCall has succeeded, which is the case where a LeaveCall could be forgotten.
    if (!inner) ThrowError<CStreamError>(CStreamError::kNotPermitted);
    return *inner;
  }
};

// Answers of different types all become text, so one comparison serves every operation.
struct Operation {
  const char* name;
  std::function<std::string(CStream&)> run;  // the answer as text
};

// Every operation of a stream; Shutdown and the two closes come last
// because nothing works after them.
std::vector<Operation> AllOperations() {
  // The order is part of the test, because each answer depends on the position the earlier
  // operations left. The reads and skips ask for 2, 1, 1 and 1 of the eight sample bytes, which
  // leaves three for the write of two.
  return {
      {"SetProperty",
       [](CStream& s) {
         s.SetProperty(CStream::kDataEventProperty, 42);
         return std::string();
       }},
      {"GetProperty", [](CStream& s) { return std::to_string(s.GetProperty(CStream::kDataEventProperty)); }},
      {"GetURL",
       [](CStream& s) {
         CStr url;
         return std::string(s.GetURL(url).c_str());
       }},
      {"GetCapabilities", [](CStream& s) { return std::to_string(s.GetCapabilities()); }},
      {"Read",
       [](CStream& s) {
         // One byte longer than the read and zeroed, so the data ends as a string. Reading "ab"
         // gives the answer "2ab", count and bytes together.
         char b[3] = {};
         const DWORD n = s.Read(b, 2);
         return std::to_string(n) + b;
       }},
      {"ReadSome",
       [](CStream& s) {
         char b[2] = {};
         const DWORD n = s.ReadSome(b, 1);
         return std::to_string(n) + b;
       }},
      {"Skip", [](CStream& s) { return std::to_string(s.Skip(1)); }},
      {"SkipSome", [](CStream& s) { return std::to_string(s.SkipSome(1)); }},
      {"Write",
       [](CStream& s) {
         s.Write("xy", 2);
         return std::string();
       }},
      {"Flush",
       [](CStream& s) {
         s.Flush();
         return std::string();
       }},
      {"Seek", [](CStream& s) { return std::to_string(s.Seek(-3, kSeekFromEnd, nullptr)); }},
      {"SeekWouldWait", [](CStream& s) { return std::to_string(s.SeekWouldWait(1, kSeekFromStart)); }},
      {"GetPosition", [](CStream& s) { return std::to_string(s.GetPosition()); }},
      {"GetLength", [](CStream& s) { return std::to_string(s.GetLength(true, nullptr)); }},
      {"GetTransferRate", [](CStream& s) { return std::to_string(s.GetTransferRate()); }},
      {"IsAtEnd", [](CStream& s) { return std::to_string(s.IsAtEnd()); }},
      {"GetPendingError", [](CStream& s) { return std::to_string(s.GetPendingError() != nullptr); }},
      {"GetContentType",
       [](CStream& s) {
         CStr t;
         const DWORD r = s.GetContentType(t);
         return std::to_string(r) + t.c_str();
       }},
      {"Shutdown",
       [](CStream& s) {
         s.Shutdown();
         return std::string();
       }},
      {"Close",
       [](CStream& s) {
         s.Close();
         return std::string();
       }},
      {"CloseNoThrow",
       [](CStream& s) {
         s.CloseNoThrow();
         return std::string();
       }},
  };
}

// The answer, or the stream error code it threw.
std::string Answer(const Operation& operation, CStream& stream) {
  try {
    return operation.run(stream);
  } catch (CError* error) {
    // The code is copied into a string before DisposeError, since the error object may not be used
    // afterwards. An error of another class becomes "error ?".
    const std::string code =
        IsKindOf<CStreamError>(error) ? std::to_string(static_cast<CStreamError*>(error)->GetCode()) : "?";
    DisposeError(error);
    return "error " + code;
  }
}

void OpenSample(CMemoryStream& stream) { stream.OpenCopy("abcdefgh", 8, kStreamRead | kStreamWrite | kStreamSeek); }

TEST(ForwardingStream, EveryOperationAnswersAsTheWrappedStreamDoes) {
  // The twin gets the same operations directly and supplies the expected answers, so no answer has
  // to be written down here. Both must start from the same sample and see the same sequence.
  CMemoryStream wrapped, twin;
  OpenSample(wrapped);
  OpenSample(twin);
  CCountingForwarder forwarder;
  forwarder.inner = &wrapped;
  for (const Operation& operation : AllOperations()) {
    SCOPED_TRACE(operation.name);
    const std::string expected = Answer(operation, twin);
    EXPECT_EQ(Answer(operation, forwarder), expected);
    const std::string name = operation.name;
    // The rfind from position 0 is a prefix test and matches both Close and CloseNoThrow.
    if (name == "Shutdown" || name.rfind("Close", 0) == 0) continue;  // no position after these
    EXPECT_EQ(wrapped.GetPosition(), twin.GetPosition());
  }
  // One entry per operation, so no forwarded call enters twice. The positions compared above were
  // asked of the wrapped stream itself and do not count.
  EXPECT_EQ(forwarder.entered, static_cast<int>(AllOperations().size()));
  EXPECT_EQ(forwarder.left, forwarder.entered);
}

TEST(ForwardingStream, EachOperationLeavesTheCallItEnteredEvenWhenItFails) {
  for (const Operation& operation : AllOperations()) {
    SCOPED_TRACE(operation.name);
    // A new forwarder for each operation, so the counts below belong to that operation alone.
    CCountingForwarder forwarder;  // nothing to forward to: Forwardee throws
    EXPECT_EQ(Answer(operation, forwarder), "error 7");
    EXPECT_EQ(forwarder.entered, 1);
    EXPECT_EQ(forwarder.left, 1);

    CMemoryStream wrapped;
    OpenSample(wrapped);
    CCountingForwarder refusing;
    refusing.inner = &wrapped;
    refusing.refuse = true;
    // The wrapped stream is open and would answer, so this error can only come from EnterCall.
    EXPECT_EQ(Answer(operation, refusing), "error 19");
    EXPECT_EQ(refusing.left, 0) << "a refused call is not left";
    EXPECT_EQ(wrapped.GetPosition(), 0) << "a refused call reaches nothing";
    // 0 is the untouched value; a SetProperty that got through would have brought 42.
    EXPECT_EQ(wrapped.GetProperty(CStream::kDataEventProperty), 0u);
  }
}

}  // namespace
