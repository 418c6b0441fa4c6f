// The stream-provider and stream wrappers over in-process provider tables:
// the two sharing bits turned at each crossing, writes refused at home,
// closes that fail or not, pending errors, the head's defaults, and init
// refusing a provider the host could not drive.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "StubbedTable.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/StreamError.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/streams/PlugInStreamProvider.h"

namespace {

// What the plug-in's functions answer and what they saw; set per test.
struct ProviderScript {
  // In the plug-in's own form, with the sharing bits not yet turned. CanOpen and GetCapabilities
  // both answer with it, so one value serves to check both crossings.
  DWORD capabilities = 0x0F;
  DWORD seenOpenFlags = 0;
  DWORD seenCanOpenFlags = 0;
  // Open2 stores the context here and Read2 compares its own with it, so a read with another
  // context than the open fails.
  PLUGIN_CONTEXT seenContext = 0;
  BOOL urlResult = TRUE;
  BOOL closeResult = TRUE;
  BOOL pending = FALSE;
  DWORD failCode = 0;  // a stream error code Read fails with; 0: Read succeeds
  LONGLONG seekTo = 0;
  // Filled by Note, which Read, SetProperty, Close and CloseNoThrow call; the other functions
  // leave no trace here.
  std::vector<std::string> calls;
};
ProviderScript g_Provider;

// Must not be zero, because a provider's Open answers zero for a URL it does not take.
constexpr PLUGIN_STREAM kStream = 77;

void Note(const char* call) { g_Provider.calls.emplace_back(call); }

void ProviderVersion(PlugInVersionInfo* info) { *info = {0x10000, 0x10040}; }
char* ProviderDescription() { return HostAllocString("a provider"); }
BOOL CanOpen(const char* url, DWORD flags, DWORD* answer) {
  g_Provider.seenCanOpenFlags = flags;
  // Refuses without setting a thread error and without touching the answer, which is how a
  // provider says that the URL is simply not its own.
  if (std::strncmp(url, "t://", 4) != 0) return FALSE;
  answer[0] = g_Provider.capabilities;
  answer[1] = 1000;
  answer[2] = 5;
  return TRUE;
}
PLUGIN_STREAM Open(const char* url, DWORD flags) {
  g_Provider.seenOpenFlags = flags;
  // Zero with no thread error set makes the wrapper return null instead of throwing.
  return std::strncmp(url, "t://", 4) == 0 ? kStream : 0;
}
void SetProperty(PLUGIN_STREAM, DWORD, DWORD) { Note("SetProperty"); }
BOOL GetURL(PLUGIN_STREAM, char** url) {
  if (!g_Provider.urlResult) {
    // The wrapper builds the exception it throws from this thread error, so the code must be set
    // before FALSE is returned.
    SetThreadError(THREAD_ERROR_STREAM, CStreamError::kConnectionLost, "gone");
    return FALSE;
  }
  *url = HostAllocString("t://a/b");
  return TRUE;
}
BOOL GetCapabilities(PLUGIN_STREAM, DWORD* capabilities) {
  *capabilities = g_Provider.capabilities;
  return TRUE;
}
// Fills the whole buffer and reports the full length, and also serves as the ReadSome slot.
BOOL Read(PLUGIN_STREAM, void* buffer, DWORD length, DWORD* read) {
  Note("Read");
  if (g_Provider.failCode) {
    SetThreadError(THREAD_ERROR_STREAM, g_Provider.failCode, "read failed");
    return FALSE;
  }
  std::memset(buffer, 'x', length);
  *read = length;
  return TRUE;
}
// Skips half of what was asked, so the caller can see that the plug-in's count comes back and not
// its own argument: 10 gives 5.
BOOL Skip(PLUGIN_STREAM, DWORD count, DWORD* skipped) {
  *skipped = count / 2;
  return TRUE;
}
BOOL Seek(PLUGIN_STREAM, DWORD low, DWORD high, DWORD origin, LONGLONG* position, HANDLE) {
  // Joins the two words again: 0x123456789 arrives as low 0x23456789 and high 1. The high word is
  // widened before the shift, since shifting a 32-bit value by 32 is undefined.
  g_Provider.seekTo = static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
  *position = g_Provider.seekTo + origin;
  return TRUE;
}
BOOL SeekWouldWait(PLUGIN_STREAM, DWORD, DWORD, DWORD, BOOL* wait) {
  *wait = 5;
  return TRUE;
}
BOOL Position(PLUGIN_STREAM, LONGLONG* position) {
  *position = 1234;
  return TRUE;
}
// The -1 shows that a negative length keeps its sign, and 5000000000 does not fit in 32 bits, so a
// wrapper that cut the length to one word would be caught.
BOOL Length(PLUGIN_STREAM, DWORD immediate, LONGLONG* length, HANDLE) {
  *length = immediate ? -1 : 5000000000LL;
  return TRUE;
}
BOOL Rate(PLUGIN_STREAM, DWORD* rate) {
  *rate = 44100;
  return TRUE;
}
BOOL ContentType(PLUGIN_STREAM, DWORD* result, char** type) {
  *result = STREAM_CONTENTTYPE_GIVEN;
  *type = HostAllocString("application/x-test");
  return TRUE;
}
BOOL AtEnd(PLUGIN_STREAM, BOOL* atEnd) {
  *atEnd = 2;
  return TRUE;
}
// TRUE means that an error is waiting, and the error itself is left in the thread's error state
// for the wrapper to pick up.
BOOL HasPendingError(PLUGIN_STREAM) {
  if (!g_Provider.pending) return FALSE;
  SetThreadError(THREAD_ERROR_STREAM, CStreamError::kConnectionLost, "lost it");
  return TRUE;
}
BOOL Shutdown(PLUGIN_STREAM) { return TRUE; }
BOOL Close(PLUGIN_STREAM) {
  Note("Close");
  if (g_Provider.closeResult) return TRUE;
  SetThreadError(THREAD_ERROR_STREAM, CStreamError::kGenericWrite, "flush failed");
  return FALSE;
}
// Reports failure every time, yet the wrapper must be released all the same: after CloseNoThrow
// there is no second attempt.
BOOL CloseNoThrow(PLUGIN_STREAM) {
  Note("CloseNoThrow");
  return FALSE;
}

// The head receives just the two functions set here and its other slots stay null. Init must
// accept that, and the test of the head's defaults relies on it.
StreamProviderInterface ProviderTable() {
  StreamProviderInterface table{};
  table.head.OBJECT_GetVersion = &ProviderVersion;
  table.head.OBJECT_GetDescription = &ProviderDescription;
  table.STREAMPROVIDER_CanOpen = &CanOpen;
  table.STREAMPROVIDER_Open = &Open;
  table.STREAM_SetProperty = &SetProperty;
  table.STREAM_GetURL = &GetURL;
  table.STREAM_GetCapabilities = &GetCapabilities;
  table.STREAM_Read = &Read;
  // Read and ReadSome share a function, as do Skip and SkipSome, because their signatures are the
  // same and the tests do not need them to differ.
  table.STREAM_ReadSome = &Read;
  table.STREAM_Skip = &Skip;
  table.STREAM_SkipSome = &Skip;
  table.STREAM_Seek = &Seek;
  table.STREAM_SeekWouldWait = &SeekWouldWait;
  table.STREAM_GetPosition = &Position;
  table.STREAM_GetLength = &Length;
  table.STREAM_GetTransferRate = &Rate;
  table.STREAM_GetContentType = &ContentType;
  table.STREAM_IsAtEnd = &AtEnd;
  table.STREAM_HasPendingError = &HasPendingError;
  table.STREAM_Shutdown = &Shutdown;
  table.STREAM_Close = &Close;
  table.STREAM_CloseNoThrow = &CloseNoThrow;
  return table;
}

// --- the version-2 provider: every function records the context first

void ProviderVersion2(PLUGIN_CONTEXT, PlugInVersionInfo* info) { *info = {0x10000, 0x10040}; }
char* ProviderDescription2(PLUGIN_CONTEXT) { return HostAllocString("a provider"); }
PLUGIN_STREAM Open2(PLUGIN_CONTEXT context, const char* url, DWORD flags) {
  g_Provider.seenContext = context;
  return Open(url, flags);
}
BOOL GetURL2(PLUGIN_CONTEXT, PLUGIN_STREAM stream, char** url) { return GetURL(stream, url); }
BOOL Read2(PLUGIN_CONTEXT context, PLUGIN_STREAM stream, void* buffer, DWORD length, DWORD* read) {
  // Returning FALSE on a wrong context or stream turns a mix-up of the leading arguments into a
  // failed read.
  if (context != g_Provider.seenContext || stream != kStream) return FALSE;
  return Read(stream, buffer, length, read);
}
BOOL Close2(PLUGIN_CONTEXT, PLUGIN_STREAM stream) { return Close(stream); }

StreamProviderInterface2 ProviderTable2() {
  // Every slot filled (init checks them all); only those the test calls
  // do something.
  StreamProviderInterface2 table = streamtest::StubbedTable<StreamProviderInterface2>();
  table.head.OBJECT_GetVersion = &ProviderVersion2;
  table.head.OBJECT_GetDescription = &ProviderDescription2;
  // Cleared after the stubs were filled in: this slot is optional, and Init must succeed without
  // it.
  table.STREAMPROVIDER_RegisterProxyTypes = nullptr;
  table.STREAMPROVIDER_Open = &Open2;
  table.STREAM_GetURL = &GetURL2;
  table.STREAM_Read = &Read2;
  table.STREAM_Close = &Close2;
  return table;
}

class PlugInStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Provider = ProviderScript{};
    // A failed Init ends the setup, so no test runs against a provider that was refused.
    ASSERT_TRUE(m_Provider.Init(&m_Table, "Test provider", "TestStreams")) << GetThreadErrorText().c_str();
  }

  CStream* OpenStream(DWORD flags = kStreamRead) {
    CStream* stream = m_Provider.Open("t://a/b", flags);
    // A fatal check would need a function that returns void, so this one only records the failure.
    EXPECT_NE(stream, nullptr);
    return stream;
  }

  // Declared before the provider and therefore destroyed after it: the version-1 wrapper uses the
  // table's address as its handle, so the table must live longer.
  const StreamProviderInterface m_Table = ProviderTable();
  CPlugInStreamProvider m_Provider;
};

// The stream error a call threw, disposed of.
DWORD ThrownStreamCode(const std::function<void()>& call, std::string* path = nullptr) {
  try {
    call();
  } catch (CError* error) {
    // Stands for an error that is not a stream error, so it can be told from a stream error code
    // and from the 0 returned when nothing was thrown.
    DWORD code = 0xFFFF;
    if (auto* streamError = dynamic_cast<CStreamError*>(error)) {
      code = streamError->GetCode();
      // The path is copied while the error still exists; DisposeError below ends its life.
      if (path) *path = streamError->GetPath().c_str();
    }
    DisposeError(error);
    return code;
  }
  return 0;
}

TEST_F(PlugInStreamTest, TheSharingBitsAreTurnedAtEveryCrossingAndNoOtherBit) {
  struct Case {
    DWORD plugInCapabilities;
    DWORD hostCapabilities;
  };
  // The bits 0x100000 and 0x200000 are inverted and all others kept: 0x0F becomes 0x30000F,
  // 0x300005 becomes 0x5, and in 0x100401 the two bits change places, giving 0x200401.
  for (const Case& c : {Case{0x0F, 0x30000F}, Case{0x300005, 0x5}, Case{0x100401, 0x200401}}) {
    SCOPED_TRACE(c.plugInCapabilities);
    g_Provider.capabilities = c.plugInCapabilities;
    StreamOpenAnswer answer{};
    ASSERT_TRUE(m_Provider.CanOpen("t://x", kStreamRead, answer));
    EXPECT_EQ(answer.capabilities, c.hostCapabilities);
    EXPECT_EQ(answer.transferRate, 1000u);
    EXPECT_EQ(answer.delay, 5u);
    CStream* stream = OpenStream();
    EXPECT_EQ(stream->GetCapabilities(), c.hostCapabilities);
    stream->Close();
  }
  struct FlagCase {
    DWORD host;
    DWORD plugIn;
  };
  // The same inversion in the other direction: with neither bit set, 0x1 reaches the plug-in as
  // 0x300001, and 0x340003 loses both bits but keeps 0x40000.
  for (const FlagCase& c : {FlagCase{0x100001, 0x200001}, FlagCase{0x1, 0x300001}, FlagCase{0x340003, 0x40003}}) {
    SCOPED_TRACE(c.host);
    StreamOpenAnswer answer{};
    // The result does not matter here; the call is made for the flags the plug-in records.
    m_Provider.CanOpen("t://x", c.host, answer);
    EXPECT_EQ(g_Provider.seenCanOpenFlags, c.plugIn);
    OpenStream(c.host)->Close();
    EXPECT_EQ(g_Provider.seenOpenFlags, c.plugIn);
  }
}

TEST_F(PlugInStreamTest, AnUrlThatIsNotTheProvidersIsNoErrorAndLeavesTheAnswer) {
  // Filled with known values, so it shows if a refused URL changed the answer.
  StreamOpenAnswer answer{1, 2, 3};
  EXPECT_FALSE(m_Provider.CanOpen("http://x", kStreamRead, answer));
  EXPECT_EQ(answer.capabilities, 1u);
  EXPECT_EQ(m_Provider.Open("http://x", kStreamRead), nullptr);
}

TEST_F(PlugInStreamTest, CallsReachTheirSlotsAndAnswersComeBackWhole) {
  CStream* stream = OpenStream();
  CStr url;
  EXPECT_STREQ(stream->GetURL(url).c_str(), "t://a/b");
  char buffer[8];
  EXPECT_EQ(stream->Read(buffer, sizeof buffer), 8u);
  EXPECT_EQ(stream->Skip(10), 5u);
  // The fake adds the origin to the offset, so the returned position proves that the offset and
  // the origin both arrived.
  EXPECT_EQ(stream->Seek(0x123456789LL, 2, nullptr), 0x123456789LL + 2);
  EXPECT_EQ(g_Provider.seekTo, 0x123456789LL) << "the offset crosses as two words, low first";
  EXPECT_TRUE(stream->SeekWouldWait(1, 0));
  EXPECT_EQ(stream->GetPosition(), 1234);
  EXPECT_EQ(stream->GetLength(false, nullptr), 5000000000LL);
  EXPECT_EQ(stream->GetLength(true, nullptr), -1);
  EXPECT_EQ(stream->GetTransferRate(), 44100u);
  // The plug-in writes 2, and SeekWouldWait writes 5: a nonzero BOOL counts as true even when it
  // is not TRUE.
  EXPECT_TRUE(stream->IsAtEnd());
  CStr type;
  EXPECT_EQ(stream->GetContentType(type), STREAM_CONTENTTYPE_GIVEN);
  EXPECT_STREQ(type.c_str(), "application/x-test");
  stream->SetProperty(CStream::kDataEventProperty, 99);
  // The table has no slot filled for reading a property back, so the 99 comes from the wrapper,
  // which keeps the value as well as passing it on. The call list below shows just the one
  // SetProperty.
  EXPECT_EQ(stream->GetProperty(CStream::kDataEventProperty), 99u);
  EXPECT_EQ(g_Provider.calls, (std::vector<std::string>{"Read", "SetProperty"}));
  stream->Close();
}

TEST_F(PlugInStreamTest, WritingIsRefusedWithoutAskingThePlugIn) {
  CStream* stream = OpenStream();
  g_Provider.calls.clear();
  // A value the error cannot have by chance: the helper overwrites it only for a stream error, so
  // the empty string checked below really is the path of the thrown one.
  std::string path = "unset";
  EXPECT_EQ(ThrownStreamCode([&] { stream->Write("ab", 2); }, &path), static_cast<DWORD>(CStreamError::kNotPermitted));
  EXPECT_EQ(path, "");
  EXPECT_TRUE(g_Provider.calls.empty());
  stream->Close();
}

TEST_F(PlugInStreamTest, AFailingCloseKeepsTheWrapperAndCloseNoThrowReleasesIt) {
  CStream* stream = OpenStream();
  g_Provider.closeResult = FALSE;
  // The plug-in's close failed, so the stream is still open there and the wrapper must not delete
  // itself, or the caller could neither go on using it nor close it.
  EXPECT_EQ(ThrownStreamCode([&] { stream->Close(); }), static_cast<DWORD>(CStreamError::kGenericWrite));
  EXPECT_EQ(stream->GetPosition(), 1234) << "still alive";
  stream->CloseNoThrow();  // the sanitizer sees a leak or a double free here
  EXPECT_EQ(g_Provider.calls, (std::vector<std::string>{"Close", "CloseNoThrow"}));
}

TEST_F(PlugInStreamTest, ThePlugInsErrorsReachTheReaderWithTheirCode) {
  CStream* stream = OpenStream();
  g_Provider.failCode = CStreamError::kConnectionLost;
  char buffer[4];
  EXPECT_EQ(ThrownStreamCode([&] { stream->Read(buffer, 4); }), static_cast<DWORD>(CStreamError::kConnectionLost));

  // Without a waiting error the answer is null, and nothing is thrown.
  EXPECT_EQ(stream->GetPendingError(), nullptr);
  g_Provider.pending = TRUE;
  CStreamError* pending = stream->GetPendingError();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->GetCode(), static_cast<DWORD>(CStreamError::kConnectionLost));
  // The plug-in gave only a code and a text; the path is the URL the wrapper has for this stream.
  EXPECT_STREQ(pending->GetPath().c_str(), "t://a/b");
  // GetPendingError hands the error over instead of throwing it, so the caller has to dispose of
  // it.
  DisposeError(pending);
  stream->CloseNoThrow();
}

TEST_F(PlugInStreamTest, AStreamWhoseUrlCannotBeHadIsClosedInThePlugInBeforeTheErrorIsThrown) {
  g_Provider.urlResult = FALSE;
  // The plug-in has opened its stream by the time the URL is asked for. No wrapper reaches the
  // caller, so Open itself must close the stream or it would stay open in the plug-in.
  EXPECT_EQ(ThrownStreamCode([&] { m_Provider.Open("t://a/b", kStreamRead); }),
            static_cast<DWORD>(CStreamError::kConnectionLost));
  // The close that cannot throw is used, so the connection error on its way to the caller is not
  // replaced by one from closing.
  EXPECT_EQ(g_Provider.calls, std::vector<std::string>{"CloseNoThrow"});
}

TEST_F(PlugInStreamTest, EmptyOptionalHeadSlotsGiveTheirDefaults) {
  EXPECT_EQ(m_Provider.GetImageIndex(), -1);
  EXPECT_FALSE(m_Provider.HasConfigure());
  EXPECT_TRUE(m_Provider.Configure(nullptr));
  EXPECT_FALSE(m_Provider.HasInfo());
  EXPECT_TRUE(m_Provider.ShowInfo(nullptr));
  EXPECT_TRUE(m_Provider.RestoreSurfaces());
  m_Provider.BeginSkinChange();
  m_Provider.EndSkinChange();
  EXPECT_STREQ(m_Provider.GetName(), "Test provider");
  EXPECT_STREQ(m_Provider.GetDescription(), "a provider");
  EXPECT_EQ(m_Provider.GetHandle(), &m_Table) << "version 1: the table";
}

TEST(PlugInStreamProviderInit, AProviderLackingAFunctionTheHostCallsWithoutLookingIsRefused) {
  struct Case {
    const char* name;
    // The slots have different function types, so one member pointer type could not name them all;
    // the byte offset lets the loop clear whichever slot the case picks.
    size_t offset;
  };
  const Case cases[] = {
      {"STREAMPROVIDER_CanOpen", offsetof(StreamProviderInterface, STREAMPROVIDER_CanOpen)},
      {"STREAMPROVIDER_Open", offsetof(StreamProviderInterface, STREAMPROVIDER_Open)},
      {"STREAM_Read", offsetof(StreamProviderInterface, STREAM_Read)},
      {"STREAM_GetLength", offsetof(StreamProviderInterface, STREAM_GetLength)},
      {"STREAM_CloseNoThrow", offsetof(StreamProviderInterface, STREAM_CloseNoThrow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh table for each case, so exactly one slot is missing and the error text must name
    // that one.
    StreamProviderInterface table = ProviderTable();
    *reinterpret_cast<void**>(reinterpret_cast<char*>(&table) + c.offset) = nullptr;
    CPlugInStreamProvider provider;
    EXPECT_FALSE(provider.Init(&table, "Broken", "Broken"));
    EXPECT_EQ(GetThreadErrorState()->type, static_cast<DWORD>(THREAD_ERROR_GENERAL));
    EXPECT_NE(std::string(GetThreadErrorText().c_str()).find(c.name), std::string::npos) << GetThreadErrorText().c_str();
    StreamOpenAnswer answer{};
    // A provider that was refused must turn calls away by itself: in the first case the very slot
    // this call would use is null.
    EXPECT_FALSE(provider.CanOpen("t://x", kStreamRead, answer));
    EXPECT_EQ(provider.Open("t://x", kStreamRead), nullptr);
  }
}

TEST(PlugInStreamProvider2, StreamCallsCarryTheObjectsContextThenTheStream) {
  // This test does not use the fixture, so it has to reset the shared script itself.
  g_Provider = ProviderScript{};
  const StreamProviderInterface2 table = ProviderTable2();
  CPlugInStreamProvider2 provider;
  ASSERT_TRUE(provider.Init(&table, 0xC0DE, "Test provider", "TestStreams<p>", "TestStreams"))
      << GetThreadErrorText().c_str();
  EXPECT_EQ(provider.GetHandle(), static_cast<CTypedObject*>(&provider)) << "version 2: the wrapper";
  CStream* stream = provider.Open("t://a/b", 0x100001);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(g_Provider.seenContext, 0xC0DEu);
  // The sharing bits are turned for version 2 as well: 0x100001 arrives as 0x200001.
  EXPECT_EQ(g_Provider.seenOpenFlags, 0x200001u);
  EXPECT_STREQ(stream->GetClassRecord()->className, "CPlugInStream2");
  char buffer[3];
  // Succeeds only if the context from Init and the stream from Open arrive in this order, because
  // Read2 refuses anything else.
  EXPECT_EQ(stream->Read(buffer, 3), 3u);
  stream->Close();
}

}  // namespace
