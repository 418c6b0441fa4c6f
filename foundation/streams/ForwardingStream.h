// CForwardingStream: a stream that hands every operation on to another
// stream, so that a wrapper writes only the operations it changes. Each
// forwarded operation runs between EnterCall and LeaveCall (a wrapper with
// locks takes them there, one that can be shut down refuses there) and goes
// to the stream Forwardee names.
#pragma once

#include "foundation/streams/Stream.h"

class CForwardingStream : public CStream {
 public:
  void SetProperty(DWORD index, DWORD value) override;
  DWORD GetProperty(DWORD index) override;
  CStr& GetURL(CStr& url) override;
  DWORD GetCapabilities() override;
  DWORD Read(void* buffer, DWORD size) override;
  DWORD ReadSome(void* buffer, DWORD size) override;
  DWORD Skip(DWORD count) override;
  DWORD SkipSome(DWORD count) override;
  void Write(const void* buffer, DWORD size) override;
  void Flush() override;
  LONGLONG Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) override;
  bool SeekWouldWait(LONGLONG offset, DWORD origin) override;
  LONGLONG GetPosition() override;
  LONGLONG GetLength(bool immediate, HANDLE abortEvent) override;
  DWORD GetTransferRate() override;
  bool IsAtEnd() override;
  void Shutdown() override;
  void Close() override;
  void CloseNoThrow() override;
  CStreamError* GetPendingError() override;
  DWORD GetContentType(CStr& type) override;

 protected:
  // Begins one forwarded operation; may throw, and then the operation does
  // not run and LeaveCall is not called.
  virtual void EnterCall() {}
  // Ends an operation EnterCall began, whether it succeeded or threw.
  virtual void LeaveCall() noexcept {}
  // The stream the operation goes to; asked between EnterCall and
  // LeaveCall, it throws when there is none to use.
  virtual CStream& Forwardee() = 0;

 private:
  class CallScope;
  template <class Operation>
  decltype(auto) Forward(Operation operation);
};
