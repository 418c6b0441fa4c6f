/*
 * Bridges a flat table of functions to the C++ provider and its streams. The provider functions
 * find their object by kind; ProviderOpen returns a stream's address as the handle, and the stream
 * functions cast it back and call the stream directly. Each call runs inside CatchingErrors, which
 * keeps exceptions from crossing into the host. For most stream functions the BOOL tells whether
 * the call completed, while the actual result travels through an out parameter.
 */
#include "plugins/pluginsdk/StreamProviderObject.h"

#include "foundation/streams/Stream.h"
#include "foundation/streams/StreamError.h"
#include "plugins/pluginsdk/Version1Head.h"

namespace pluginsdk {
namespace {

// CallObjectOfKind casts the object it finds to StreamProviderObject without a check, so an object
// answering to this kind must derive from that class.
constexpr DWORD kStreamProviderKind = PLUGINOBJ_STREAMPROVIDER;

// Flips just the two sharing bits. XOR undoes itself, so one function serves both directions:
// neither bit set becomes both set, and NOREAD alone becomes NOWRITE alone.
DWORD InvertSharing(DWORD flags) { return flags ^ (STREAM_ABI_NOREAD_SHARING | STREAM_ABI_NOWRITE_SHARING); }

// Nothing verifies the handle beyond the callers' null tests; it must come from ProviderOpen and
// still be open.
CStream* Stream(PLUGIN_STREAM handle) { return reinterpret_cast<CStream*>(handle); }

// --- the provider

BOOL ProviderRegisterProxyTypes(HOST_PROXYTYPELIST proxies) {
  return CallBoolOfKind<kStreamProviderKind, StreamProviderObject>(
      [&](StreamProviderObject& provider) { return provider.RegisterProxyTypes(proxies); });
}

// The answer: capabilities, transfer rate, delay.
BOOL ProviderCanOpen(const char* url, DWORD flags, DWORD* answer) {
  // The host's array must hold three DWORDs. It is written only after the provider agrees, so a
  // refusal leaves it untouched.
  return CallBoolOfKind<kStreamProviderKind, StreamProviderObject>([&](StreamProviderObject& provider) {
    if (!url || !answer) return false;
    StreamOpenAnswer found{0, 0, 0};
    if (!provider.CanOpen(url, InvertSharing(flags), found)) return false;
    answer[0] = InvertSharing(found.capabilities);
    answer[1] = found.transferRate;
    answer[2] = found.delay;
    return true;
  });
}

PLUGIN_STREAM ProviderOpen(const char* url, DWORD flags) {
  return CallObjectOfKind<kStreamProviderKind, StreamProviderObject>(
      PLUGIN_STREAM{0}, [&](StreamProviderObject& provider) {
        // A null URL gives the same null handle as a provider that declines.
        return url ? reinterpret_cast<PLUGIN_STREAM>(provider.Open(url, InvertSharing(flags))) : PLUGIN_STREAM{0};
      });
}

// --- the streams

template <class Call>
BOOL StreamCall(PLUGIN_STREAM handle, Call call) {
  // FALSE means a null handle or an exception. The callers below store their result after the
  // stream call returns, so an exception leaves the out parameter unchanged.
  return CatchingErrors(GetMainHost(), FALSE, [&]() -> BOOL {
    if (!handle) return FALSE;
    call(*Stream(handle));
    return TRUE;
  });
}

// A text for the host; out of memory when it cannot be copied.
char* HostCopy(const CStr& text) {
  const HostApiTable& host = *GetMainHost();
  char* copy = host.HOST_AllocString(text);
  if (!copy) host.HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
  return copy;
}

// The slot returns nothing, so the outcome of StreamCall is not passed on.
void SetProperty(PLUGIN_STREAM stream, DWORD index, DWORD value) {
  StreamCall(stream, [&](CStream& s) { s.SetProperty(index, value); });
}

BOOL GetURL(PLUGIN_STREAM stream, char** url) {
  // StreamCall would answer TRUE after any completed call; here a null out pointer or a failed
  // copy must give FALSE too.
  return CatchingErrors(GetMainHost(), FALSE, [&]() -> BOOL {
    if (!stream || !url) return FALSE;
    CStr text;
    Stream(stream)->GetURL(text);
    *url = HostCopy(text);
    return *url ? TRUE : FALSE;
  });
}

BOOL GetCapabilities(PLUGIN_STREAM stream, DWORD* capabilities) {
  return StreamCall(stream, [&](CStream& s) {
    const DWORD value = InvertSharing(s.GetCapabilities());
    if (capabilities) *capabilities = value;
  });
}

BOOL Read(PLUGIN_STREAM stream, void* buffer, DWORD length, DWORD* read) {
  return StreamCall(stream, [&](CStream& s) {
    // The read happens even if the host passes no count pointer. A count of 0 is still a completed
    // call and answers TRUE, so the host has to look at the count.
    const DWORD count = s.Read(buffer, length);
    if (read) *read = count;
  });
}

BOOL ReadSome(PLUGIN_STREAM stream, void* buffer, DWORD length, DWORD* read) {
  return StreamCall(stream, [&](CStream& s) {
    const DWORD count = s.ReadSome(buffer, length);
    if (read) *read = count;
  });
}

BOOL Skip(PLUGIN_STREAM stream, DWORD count, DWORD* skipped) {
  return StreamCall(stream, [&](CStream& s) {
    const DWORD done = s.Skip(count);
    if (skipped) *skipped = done;
  });
}

BOOL SkipSome(PLUGIN_STREAM stream, DWORD count, DWORD* skipped) {
  return StreamCall(stream, [&](CStream& s) {
    const DWORD done = s.SkipSome(count);
    if (skipped) *skipped = done;
  });
}

// The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 0 give 4294967296; high 0xFFFFFFFF and low 0xFFFFFFFE give -2, so backward
// offsets survive the split.
LONGLONG JoinWords(DWORD low, DWORD high) { return static_cast<LONGLONG>((static_cast<uint64_t>(high) << 32) | low); }

BOOL Seek(PLUGIN_STREAM stream, DWORD low, DWORD high, DWORD origin, LONGLONG* position, HANDLE abortEvent) {
  return StreamCall(stream, [&](CStream& s) {
    const LONGLONG now = s.Seek(JoinWords(low, high), origin, abortEvent);
    if (position) *position = now;
  });
}

BOOL SeekWouldWait(PLUGIN_STREAM stream, DWORD low, DWORD high, DWORD origin, BOOL* wouldWait) {
  return StreamCall(stream, [&](CStream& s) {
    const bool answer = s.SeekWouldWait(JoinWords(low, high), origin);
    if (wouldWait) *wouldWait = answer ? TRUE : FALSE;
  });
}

BOOL GetPosition(PLUGIN_STREAM stream, LONGLONG* position) {
  return StreamCall(stream, [&](CStream& s) {
    const LONGLONG now = s.GetPosition();
    if (position) *position = now;
  });
}

BOOL GetLength(PLUGIN_STREAM stream, DWORD immediate, LONGLONG* length, HANDLE abortEvent) {
  return StreamCall(stream, [&](CStream& s) {
    const LONGLONG value = s.GetLength(immediate != 0, abortEvent);
    if (length) *length = value;
  });
}

BOOL GetTransferRate(PLUGIN_STREAM stream, DWORD* rate) {
  return StreamCall(stream, [&](CStream& s) {
    const DWORD value = s.GetTransferRate();
    if (rate) *rate = value;
  });
}

BOOL GetContentType(PLUGIN_STREAM stream, DWORD* result, char** type) {
  return CatchingErrors(GetMainHost(), FALSE, [&]() -> BOOL {
    // All three pointers are required here, unlike the optional out parameters of the neighbouring
    // functions. The type is nulled before the stream is asked, so an exception leaves no stale
    // pointer for the host to free.
    if (!stream || !result || !type) return FALSE;
    CStr text;
    *type = nullptr;
    *result = Stream(stream)->GetContentType(text);
    // Any other result is a full answer without a text: TRUE with a null type. When the text
    // cannot be copied, the answer is FALSE although the result already says it was given.
    if (*result != STREAM_CONTENTTYPE_GIVEN) return TRUE;
    *type = HostCopy(text);
    return *type ? TRUE : FALSE;
  });
}

BOOL IsAtEnd(PLUGIN_STREAM stream, BOOL* atEnd) {
  return StreamCall(stream, [&](CStream& s) {
    // The BOOL returned covers the call itself; being at the end is told only through atEnd.
    const bool answer = s.IsAtEnd();
    if (atEnd) *atEnd = answer ? TRUE : FALSE;
  });
}

// A pending error becomes the thread error; without one the thread error
// stays as it was.
BOOL HasPendingError(PLUGIN_STREAM stream) {
  return CatchingErrors(GetMainHost(), FALSE, [&]() -> BOOL {
    if (!stream) return FALSE;
    CStreamError* error = Stream(stream)->GetPendingError();
    // FALSE stands for no pending error, but also for a null handle or an exception.
    if (!error) return FALSE;
    // The host gets the code and text while the error object still exists; it is disposed of only
    // afterwards.
    GetMainHost()->HOST_SetError(HOST_ERROR_STREAM, error->GetCode(), error->GetText());
    DisposeError(error);
    return TRUE;
  });
}

BOOL Shutdown(PLUGIN_STREAM stream) {
  return StreamCall(stream, [](CStream& s) { s.Shutdown(); });
}

// Streams are opened delete-on-close, so the host must not use the handle again after closing it.
BOOL Close(PLUGIN_STREAM stream) {
  return StreamCall(stream, [](CStream& s) { s.Close(); });
}

BOOL CloseNoThrow(PLUGIN_STREAM stream) {
  return StreamCall(stream, [](CStream& s) { s.CloseNoThrow(); });
}

// The entries are positional and must follow the member order of StreamProviderInterface. Read and
// ReadSome, or Skip and SkipSome, have the same signature, so swapping them would still compile.
constexpr StreamProviderInterface kStreamProviderTable1 = {
    kHead1<kStreamProviderKind>,
    &ProviderRegisterProxyTypes,
    &ProviderCanOpen,
    &ProviderOpen,
    &SetProperty,
    &GetURL,
    &GetCapabilities,
    &Read,
    &ReadSome,
    &Skip,
    &SkipSome,
    &Seek,
    &SeekWouldWait,
    &GetPosition,
    &GetLength,
    &GetTransferRate,
    &GetContentType,
    &IsAtEnd,
    &HasPendingError,
    &Shutdown,
    &Close,
    &CloseNoThrow,
};

}  // namespace

const void* StreamProviderObject::GetInterface() const { return &kStreamProviderTable1; }

bool StreamProviderObject::RegisterProxyTypes(HOST_PROXYTYPELIST) { return true; }

bool StreamProviderObject::CanOpen(const char*, DWORD, StreamOpenAnswer&) { return false; }

CStream* StreamProviderObject::Open(const char*, DWORD) { return nullptr; }

}  // namespace pluginsdk
