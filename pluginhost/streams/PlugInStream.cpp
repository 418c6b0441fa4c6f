/*
 * Presents a plug-in's stream as a CStream by forwarding operations through the plug-in's function
 * table. Create wraps the stream and fetches its URL once, so GetURL needs no further call. A
 * plug-in reports failure by a zero result with the reason in the thread error state, and Check
 * turns that into an exception; SetProperty, Shutdown and CloseNoThrow ignore the result instead.
 * A wrapper deletes itself in Close or CloseNoThrow, so it must live on the heap and not be used
 * afterwards.
 */
#include "pluginhost/streams/PlugInStream.h"

#include <memory>

#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "foundation/streams/StreamError.h"
#include "pluginhost/hostapi/HostApi.h"

TWL_IMPLEMENT_CLASS(CPlugInStream, CStream)
TWL_IMPLEMENT_CLASS(CPlugInStream2, CStream)

namespace {

template <int Version>
using ConcreteStream = std::conditional_t<Version == 2, CPlugInStream2, CPlugInStream>;

// A 64-bit offset travels as two words, low word first.
DWORD LowWord(LONGLONG value) { return static_cast<DWORD>(static_cast<ULONGLONG>(value)); }
// For 0x100000005 the words are low 5 and high 1; for -1 both are 0xFFFFFFFF, so negative offsets
// survive the split.
DWORD HighWord(LONGLONG value) { return static_cast<DWORD>(static_cast<ULONGLONG>(value) >> 32); }

}  // namespace

template <int Version>
void TPlugInStream<Version>::Check(BOOL succeeded) {
  // Has to come straight after the plug-in call on the same thread, since another call could
  // replace the stored reason.
  if (!succeeded) RaiseThreadError();
}

template <int Version>
CStream* TPlugInStream<Version>::Create(const Table& table, PLUGIN_CONTEXT context, PLUGIN_STREAM stream) {
  std::unique_ptr<ConcreteStream<Version>> wrapper(new ConcreteStream<Version>(table, context, stream));
  char* url = nullptr;
  if (!wrapper->Call(&Table::STREAM_GetURL, &url)) {
    // The plug-in's stream would stay open with nobody to close it.
    wrapper->Call(&Table::STREAM_CloseNoThrow);
    RaiseThreadError();
  }
  // The plug-in hands over the text in host memory, so it is copied and then released with
  // HostFree; a null URL becomes an empty one.
  wrapper->m_URL = url ? url : "";
  if (url) HostFree(url);
  return wrapper.release();
}

template <int Version>
void TPlugInStream<Version>::SetProperty(DWORD index, DWORD value) {
  // The result is not checked: the base class gets the property whatever the plug-in answers.
  Call(&Table::STREAM_SetProperty, index, value);
  CStream::SetProperty(index, value);
}

template <int Version>
CStr& TPlugInStream<Version>::GetURL(CStr& url) {
  url = m_URL;
  return url;
}

template <int Version>
DWORD TPlugInStream<Version>::GetCapabilities() {
  DWORD capabilities = 0;
  Check(Call(&Table::STREAM_GetCapabilities, &capabilities));
  // The sharing bits have the opposite sense on the plug-in's side, so they are turned round for
  // CStream callers.
  return SharingBitsFlipped(capabilities);
}

template <int Version>
DWORD TPlugInStream<Version>::Read(void* buffer, DWORD size) {
  DWORD read = 0;
  Check(Call(&Table::STREAM_Read, buffer, size, &read));
  return read;
}

template <int Version>
DWORD TPlugInStream<Version>::ReadSome(void* buffer, DWORD size) {
  DWORD read = 0;
  Check(Call(&Table::STREAM_ReadSome, buffer, size, &read));
  return read;
}

template <int Version>
DWORD TPlugInStream<Version>::Skip(DWORD count) {
  DWORD skipped = 0;
  Check(Call(&Table::STREAM_Skip, count, &skipped));
  return skipped;
}

template <int Version>
DWORD TPlugInStream<Version>::SkipSome(DWORD count) {
  DWORD skipped = 0;
  Check(Call(&Table::STREAM_SkipSome, count, &skipped));
  return skipped;
}

template <int Version>
void TPlugInStream<Version>::Write(const void*, DWORD) {
  // Writing is refused at once, without asking the plug-in.
  ThrowError<CStreamError>(CStreamError::kNotPermitted);
}

template <int Version>
LONGLONG TPlugInStream<Version>::Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) {
  LONGLONG position = 0;
  Check(Call(&Table::STREAM_Seek, LowWord(offset), HighWord(offset), origin, &position, abortEvent));
  return position;
}

template <int Version>
bool TPlugInStream<Version>::SeekWouldWait(LONGLONG offset, DWORD origin) {
  BOOL wouldWait = FALSE;
  Check(Call(&Table::STREAM_SeekWouldWait, LowWord(offset), HighWord(offset), origin, &wouldWait));
  return wouldWait != 0;
}

template <int Version>
LONGLONG TPlugInStream<Version>::GetPosition() {
  LONGLONG position = 0;
  Check(Call(&Table::STREAM_GetPosition, &position));
  return position;
}

template <int Version>
LONGLONG TPlugInStream<Version>::GetLength(bool immediate, HANDLE abortEvent) {
  // Stays -1 when the plug-in reports success without storing a length.
  LONGLONG length = -1;
  Check(Call(&Table::STREAM_GetLength, static_cast<DWORD>(immediate ? 1 : 0), &length, abortEvent));
  return length;
}

template <int Version>
DWORD TPlugInStream<Version>::GetTransferRate() {
  DWORD rate = 0;
  Check(Call(&Table::STREAM_GetTransferRate, &rate));
  return rate;
}

template <int Version>
bool TPlugInStream<Version>::IsAtEnd() {
  BOOL atEnd = FALSE;
  Check(Call(&Table::STREAM_IsAtEnd, &atEnd));
  return atEnd != 0;
}

template <int Version>
void TPlugInStream<Version>::Shutdown() {
  Call(&Table::STREAM_Shutdown);
}

template <int Version>
void TPlugInStream<Version>::Close() {
  // A failed close throws before the delete, so the wrapper still exists and CloseNoThrow can
  // still end it; after a successful close the pointer is dead.
  Check(Call(&Table::STREAM_Close));
  delete this;
}

template <int Version>
void TPlugInStream<Version>::CloseNoThrow() {
  Call(&Table::STREAM_CloseNoThrow);
  delete this;
}

template <int Version>
CStreamError* TPlugInStream<Version>::GetPendingError() {
  if (!Call(&Table::STREAM_HasPendingError)) return nullptr;
  try {
    // Raising the thread error and catching it at once turns the stored reason into an error
    // object that can be copied.
    RaiseThreadError();
  } catch (CError* caught) {
    // The caller owns the new error; the caught one is disposed of here.
    // The reader learns which stream failed: the path is always the URL.
    const auto* streamError = dynamic_cast<const CStreamError*>(caught);
    // A stream error keeps its code and text and gains this stream's URL; an error of another
    // class is converted as a whole.
    CStreamError* pending = streamError
                                ? new CStreamError(streamError->GetCode(), m_URL.c_str(), streamError->GetText())
                                : new CStreamError(*caught, m_URL.c_str());
    // Comes after the copy, which still reads the text of the caught error.
    DisposeError(caught);
    return pending;
  }
}

template <int Version>
DWORD TPlugInStream<Version>::GetContentType(CStr& type) {
  DWORD result = STREAM_CONTENTTYPE_UNKNOWN;
  char* text = nullptr;
  Check(Call(&Table::STREAM_GetContentType, &result, &text));
  // A given type is copied, with null text read as empty; no type clears `type`; any other result
  // leaves the caller's value as it was. The text is freed in all three cases.
  if (result == STREAM_CONTENTTYPE_GIVEN) type = text ? text : "";
  if (result == STREAM_CONTENTTYPE_NONE) type = CStr();
  if (text) HostFree(text);
  return result;
}

template class TPlugInStream<1>;
template class TPlugInStream<2>;
