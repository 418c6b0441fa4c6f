// CBufferedStreamEmulator: a memory buffer in front of a stream, so that
// many small reads or writes reach it as few large ones. The buffer holds
// either bytes read ahead or bytes written and not yet passed on, never
// both. No thread and no lock: one thread at a time (Shutdown excepted, as
// for every stream).
#pragma once

#include "foundation/streams/StreamEmulator.h"

class CBufferedStreamEmulator : public CStreamEmulator {
  TWL_DECLARE_CLASS(CBufferedStreamEmulator)
 public:
  CBufferedStreamEmulator() noexcept = default;
  ~CBufferedStreamEmulator() override;

  // Wraps `inner` with a buffer of `bufferSize` bytes. A stream that can
  // read and write but not seek is buffered in one direction only: writing
  // when `writeMode` is set, reading otherwise. An earlier attachment is
  // closed first (without deleting this object).
  void Attach(CStream* inner, bool writeMode, DWORD bufferSize, bool deleteOnClose, bool ownsInner);

  void SetProperty(DWORD index, DWORD value) override;
  void Write(const void* buffer, DWORD size) override;
  // Passes the collected bytes on; never flushes the wrapped stream itself.
  void Flush() override;
  LONGLONG Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) override;
  LONGLONG GetPosition() override;
  LONGLONG GetLength(bool immediate, HANDLE abortEvent) override;
  bool IsAtEnd() override;

 protected:
  // Passes the collected bytes on, closes the wrapped stream when owned and
  // frees the buffer, all of it even when a step fails; the first failure
  // (the pending write after a shutdown, say) is thrown at the end.
  void CloseStream(bool noThrow) override;
  DWORD Move(int kind, BYTE* target, DWORD size) override;

 private:
  DWORD Unread() const { return static_cast<DWORD>(m_End - m_Cursor); }
  void PassOn();
  // Leaves write mode (passing the collected bytes on) before reading.
  void EnterReadMode();
  void EnterWriteMode();
  void Refill(DWORD minimum);
  DWORD ReadBuffered(int kind, BYTE* target, DWORD size);
  DWORD SkipBuffered(int kind, DWORD count);

  BYTE* m_Buffer = nullptr;
  DWORD m_BufferSize = 0;
  BYTE* m_Cursor = nullptr;
  BYTE* m_End = nullptr;
  bool m_Writing = false;
  LONGLONG m_Position = 0;
};
