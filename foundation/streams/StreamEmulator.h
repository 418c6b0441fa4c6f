// CStreamEmulator: base of the wrappers that give a stream capabilities it
// lacks (seeking, buffering, flowing, a known length). An emulator wraps
// one stream, owns it unless told otherwise, and reports its own
// capability word. What an emulator does not change goes to the wrapped
// stream, refused once the emulator is shut down. Threading is each
// emulator's own rule; these members are guarded by whatever lock the
// emulator keeps.
#pragma once

#include "foundation/streams/ForwardingStream.h"

class CStreamEmulator : public CForwardingStream {
  TWL_DECLARE_CLASS(CStreamEmulator)
 public:
  // The events are the emulator's own: it signals them itself.
  void SetProperty(DWORD index, DWORD value) override { CStream::SetProperty(index, value); }
  DWORD GetProperty(DWORD index) override { return CStream::GetProperty(index); }
  // The wrapped stream's URL; empty while none is attached.
  CStr& GetURL(CStr& url) override;
  DWORD GetCapabilities() override { return m_Capabilities; }
  DWORD Read(void* buffer, DWORD size) override;
  DWORD ReadSome(void* buffer, DWORD size) override;
  DWORD Skip(DWORD count) override;
  DWORD SkipSome(DWORD count) override;
  // Marks the emulator shut down and shuts the wrapped stream down.
  void Shutdown() override;
  void Close() override { CloseStream(false); }
  void CloseNoThrow() override { CloseStream(true); }
  // The wrapped stream's pending error; null while none is attached.
  CStreamError* GetPendingError() override;
  // Asked of the wrapped stream even after a shutdown.
  DWORD GetContentType(CStr& type) override { return Inner().GetContentType(type); }
  // Whether Close and CloseNoThrow also close the wrapped stream (with
  // Close and CloseNoThrow respectively). Set after construction.
  virtual void SetOwnsInner(bool owns) { m_OwnsInner = owns; }

 protected:
  // Releases what the emulator holds and closes the wrapped stream when
  // owned; `noThrow` discards every error, as CloseNoThrow does.
  virtual void CloseStream(bool noThrow) = 0;
  // Serves Read, ReadSome, Skip and SkipSome: `kind` tells which (a
  // TransferKind), the target is null for skips.
  virtual DWORD Move(int kind, BYTE* target, DWORD size) = 0;
  void EnterCall() override { ThrowIfShutDown(); }
  CStream& Forwardee() override { return Inner(); }
  // The wrapped stream; throws CStreamError 7 while none is attached, so a
  // closed or never attached emulator fails instead of crashing.
  CStream& Inner();
  // Throws the stream error `code` for this stream (its URL as path).
  [[noreturn]] void ThrowStreamError(DWORD code);
  // CStreamError 19 once Shutdown has come.
  void ThrowIfShutDown();
  // CStreamError 7 when the emulator lacks `capability`.
  void Require(DWORD capability);
  // Sets the event held in property `index` (error or data event) when
  // there is one; the emulator never resets it.
  void SignalEvent(DWORD index);

  CStream* m_Inner = nullptr;
  bool m_DeleteOnClose = false;
  bool m_OwnsInner = true;
  bool m_ShutDown = false;
  DWORD m_Capabilities = 0;
};
