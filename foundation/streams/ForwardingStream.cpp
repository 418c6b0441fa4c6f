/*
 * Passes each stream operation to the stream that Forwardee returns, with EnterCall before it and
 * LeaveCall after it. The operations differ only in the lambda they give to Forward, which keeps
 * that order in one place. Results and errors of the inner stream reach the caller unchanged.
 */
#include "foundation/streams/ForwardingStream.h"

class CForwardingStream::CallScope {
 public:
  // When EnterCall throws here, the scope was never constructed, so its destructor does not run
  // and LeaveCall is not called.
  explicit CallScope(CForwardingStream& stream) : m_Stream(stream) { m_Stream.EnterCall(); }
  ~CallScope() { m_Stream.LeaveCall(); }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  CForwardingStream& m_Stream;
};

// The scope is built before Forwardee is asked and ends after the operation has produced its
// result, also when either throws. The operation must not destroy this wrapper, because LeaveCall
// still runs on it. decltype(auto) keeps a reference result a reference.
template <class Operation>
decltype(auto) CForwardingStream::Forward(Operation operation) {
  CallScope scope(*this);
  return operation(Forwardee());
}

void CForwardingStream::SetProperty(DWORD index, DWORD value) {
  // The value is stored in the inner stream, not in this object's own m_Properties, so the stream
  // that has the data also handles the event.
  Forward([&](CStream& stream) { stream.SetProperty(index, value); });
}

DWORD CForwardingStream::GetProperty(DWORD index) {
  return Forward([&](CStream& stream) { return stream.GetProperty(index); });
}

CStr& CForwardingStream::GetURL(CStr& url) {
  // The explicit return type matters: without it the lambda would return a copy of the text
  // instead of the caller's own object.
  return Forward([&](CStream& stream) -> CStr& { return stream.GetURL(url); });
}

DWORD CForwardingStream::GetCapabilities() {
  return Forward([](CStream& stream) { return stream.GetCapabilities(); });
}

DWORD CForwardingStream::Read(void* buffer, DWORD size) {
  return Forward([&](CStream& stream) { return stream.Read(buffer, size); });
}

DWORD CForwardingStream::ReadSome(void* buffer, DWORD size) {
  return Forward([&](CStream& stream) { return stream.ReadSome(buffer, size); });
}

DWORD CForwardingStream::Skip(DWORD count) {
  return Forward([&](CStream& stream) { return stream.Skip(count); });
}

DWORD CForwardingStream::SkipSome(DWORD count) {
  return Forward([&](CStream& stream) { return stream.SkipSome(count); });
}

void CForwardingStream::Write(const void* buffer, DWORD size) {
  Forward([&](CStream& stream) { stream.Write(buffer, size); });
}

void CForwardingStream::Flush() {
  Forward([](CStream& stream) { stream.Flush(); });
}

LONGLONG CForwardingStream::Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) {
  return Forward([&](CStream& stream) { return stream.Seek(offset, origin, abortEvent); });
}

bool CForwardingStream::SeekWouldWait(LONGLONG offset, DWORD origin) {
  return Forward([&](CStream& stream) { return stream.SeekWouldWait(offset, origin); });
}

LONGLONG CForwardingStream::GetPosition() {
  return Forward([](CStream& stream) { return stream.GetPosition(); });
}

LONGLONG CForwardingStream::GetLength(bool immediate, HANDLE abortEvent) {
  return Forward([&](CStream& stream) { return stream.GetLength(immediate, abortEvent); });
}

DWORD CForwardingStream::GetTransferRate() {
  return Forward([](CStream& stream) { return stream.GetTransferRate(); });
}

bool CForwardingStream::IsAtEnd() {
  return Forward([](CStream& stream) { return stream.IsAtEnd(); });
}

void CForwardingStream::Shutdown() {
  // Shutdown passes through EnterCall like the rest, so an EnterCall that waits or throws holds it
  // back too.
  Forward([](CStream& stream) { stream.Shutdown(); });
}

void CForwardingStream::Close() {
  Forward([](CStream& stream) { stream.Close(); });
}

void CForwardingStream::CloseNoThrow() {
  Forward([](CStream& stream) { stream.CloseNoThrow(); });
}

CStreamError* CForwardingStream::GetPendingError() {
  return Forward([](CStream& stream) { return stream.GetPendingError(); });
}

DWORD CForwardingStream::GetContentType(CStr& type) {
  return Forward([&](CStream& stream) { return stream.GetContentType(type); });
}
