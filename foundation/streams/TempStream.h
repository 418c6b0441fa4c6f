// CTempStream: a stream on a temporary file that deletes the file when it
// is closed. It owns the stream it wraps (a disk file stream on the file,
// possibly behind emulators) and passes every operation on to it but the
// closing ones and the content type. Made only by the file system, which
// names the file with a "file://" URL; a plain path works as well. A
// temporary stream always deletes itself on close.
#pragma once

#include "foundation/streams/ForwardingStream.h"

class CTempStream : public CForwardingStream {
  TWL_DECLARE_CLASS(CTempStream)
 public:
  explicit CTempStream(CStream* inner) noexcept : m_Inner(inner) {}
  CTempStream(const CTempStream&) = delete;
  CTempStream& operator=(const CTempStream&) = delete;
  // Closes the inner stream and deletes the file unless Close did.
  ~CTempStream() override;

  // Closes the inner stream, deletes the file and then this object. When
  // the inner stream's Close throws, the file and this object stay.
  void Close() override;
  // The same, discarding every error.
  void CloseNoThrow() override;
  // A temporary file has no content type of its own, whatever its stream
  // would say.
  DWORD GetContentType(CStr& type) override { return CStream::GetContentType(type); }

 protected:
  CStream& Forwardee() override { return *m_Inner; }

 private:
  CStream* m_Inner;
};
