/*
 * Successive sessions run over one underlying stream that Init opens and the object keeps between
 * them. Start rewinds it and marks a session open, the forwarded calls go through Usable under the
 * call lock, and EndSession finishes the session without closing the stream. Deletion is shared
 * work: Release and Destroy delete the object only when no session is open or reporting its close,
 * and otherwise leave a mark on which EndSession acts. Shutdown stays off the call lock, because a
 * blocked read holds that lock.
 */
#include "playback/data/MultiSessionStream.h"

#include "foundation/emulators/SeekableReadStreamEmulator.h"
#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/StreamError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMultiSessionStream, CStream)

namespace {

// Shutdown must not throw: it comes from whoever stops playback.
void ShutdownQuietly(CStream& stream) {
  try {
    stream.Shutdown();
  } catch (CError* error) {
    DisposeError(error);
  }
}

}  // namespace

CMultiSessionStream::~CMultiSessionStream() {
  // Null after Destroy, which has closed the stream already, or when Init failed before it stored
  // the pointer.
  if (m_Underlying) m_Underlying->CloseNoThrow();
}

void CMultiSessionStream::Init(CFileSystem& files, const char* url, MultiSessionReporter reporter, void* context,
                               bool read, bool write) {
  const DWORD flags = kUnderlyingOpenFlags | (read ? kStreamRead : 0) | (write ? kStreamWrite : 0);
  CStream* underlying = files.Open(url, flags, kUnderlyingForbidden);
  // Until m_Underlying is set at the end of Init the destructor knows nothing of this stream, so a
  // failure here has to close it.
  try {
    m_Capabilities = underlying->GetCapabilities();
    underlying->GetURL(m_URL);
  } catch (CError*) {
    underlying->CloseNoThrow();
    throw;
  }
  // Remembered once because two decisions rest on it: SeekRefused, and the static_cast in
  // DisableSeekingBelow, which is valid only for this type.
  m_Emulated = ::IsKindOf<CSeekableReadStreamEmulator>(underlying);
  m_Writable = write;
  {
    CriticalSectionLock call(m_CallLock);
    m_Reporter = reporter;
    m_ReporterContext = context;
  }
  {
    CriticalSectionLock state(m_StateLock);
    m_DeleteWhenClosed = false;
    m_SinceYield = 0;
  }
  // A Shutdown while the file system was connecting found nothing to shut
  // down yet: the new stream inherits it.
  CriticalSectionLock shutdown(m_ShutdownLock);
  // Storing the pointer and testing the flag under one lock leaves no gap: a Shutdown before this
  // has set m_ShutDown, a later one finds the pointer.
  m_Underlying = underlying;
  if (m_ShutDown) ShutdownQuietly(*underlying);
}

void CMultiSessionStream::Start(bool seekMode) {
  CriticalSectionLock call(m_CallLock);
  if (!m_Underlying) ThrowError<CStreamError>(CStreamError::kShutdown, m_URL.c_str());
  if (CStreamError* pending = m_Underlying->GetPendingError()) throw pending;
  {
    // Set before the seek, which may block, so that IsInUse, which needs only the state lock,
    // already answers true meanwhile.
    CriticalSectionLock state(m_StateLock);
    m_InUse = true;
    m_SeekMode = seekMode;
    m_SinceYield = 0;
    m_PaceDue = timeGetTime();
  }
  {
    CriticalSectionLock shutdown(m_ShutdownLock);
    // Forgets the shut-down of an earlier session. It comes before the seek so that a Shutdown
    // arriving from here on is not taken for a repeated one and still reaches the underlying
    // stream.
    m_ShutDown = false;
  }
  try {
    m_Underlying->Seek(0, kSeekFromStart, nullptr);
  } catch (CError*) {
    // A session that failed to start will not be closed by anyone. Left marked as in use, it would
    // make Release wait for a close that never comes.
    CriticalSectionLock state(m_StateLock);
    m_InUse = false;
    throw;
  }
}

bool CMultiSessionStream::IsInUse() {
  CriticalSectionLock state(m_StateLock);
  return m_InUse;
}

void CMultiSessionStream::Release() {
  CriticalSectionLock call(m_CallLock);
  m_Reporter = nullptr;
  m_ReporterContext = nullptr;
  bool sessionGoesOn = false;
  bool dropBuffer = false;
  {
    CriticalSectionLock state(m_StateLock);
    // m_Reporting covers the time in EndSession when m_InUse is false already but the object is
    // still needed for the close report.
    sessionGoesOn = m_InUse || m_Reporting;
    if (sessionGoesOn) m_DeleteWhenClosed = true;
    dropBuffer = m_InUse && !m_SeekMode;
  }
  if (dropBuffer) DisableSeekingBelow();
  // The lock is a member, so it has to be left before the object is deleted. The decision is kept
  // in a local for the same reason.
  call.Leave();
  if (!sessionGoesOn) delete this;
}

void CMultiSessionStream::Destroy() {
  // Comes before the call lock is taken: a blocked read holds that lock, and only the shut-down
  // makes it return.
  Shutdown();
  CriticalSectionLock call(m_CallLock);
  CStream* underlying = nullptr;
  {
    // The pointer is dropped under both locks, since forwarded calls read it under the call lock
    // and Shutdown reads it under the shut-down lock alone.
    CriticalSectionLock shutdown(m_ShutdownLock);
    underlying = m_Underlying;
    m_Underlying = nullptr;
    m_ShutDown = true;
  }
  if (underlying) underlying->CloseNoThrow();
  m_Reporter = nullptr;
  m_ReporterContext = nullptr;
  bool sessionGoesOn = false;
  {
    CriticalSectionLock state(m_StateLock);
    sessionGoesOn = m_InUse || m_Reporting;
    if (sessionGoesOn) m_DeleteWhenClosed = true;
  }
  call.Leave();
  if (!sessionGoesOn) delete this;
}

void CMultiSessionStream::MarkDetached() {
  CriticalSectionLock call(m_CallLock);
  bool dropBuffer = false;
  {
    CriticalSectionLock state(m_StateLock);
    dropBuffer = m_InUse && !m_SeekMode;
  }
  if (dropBuffer) DisableSeekingBelow();
}

// Nobody will seek back any more: the read buffer may stop keeping what
// was read and read straight from its source once it has served it.
void CMultiSessionStream::DisableSeekingBelow() {
  if (!m_Emulated || !m_Underlying || IsShutDown()) return;
  try {
    static_cast<CSeekableReadStreamEmulator*>(m_Underlying)->DisableSeeking();
  } catch (CError* error) {
    DisposeError(error);
  }
}

bool CMultiSessionStream::IsShutDown() {
  CriticalSectionLock shutdown(m_ShutdownLock);
  return m_ShutDown;
}

CStream& CMultiSessionStream::Usable() {
  // Checked once as an operation begins, with the call lock held by the caller. A Shutdown that
  // comes later acts on the running operation through the underlying stream.
  if (IsShutDown() || !m_Underlying) ThrowError<CStreamError>(CStreamError::kShutdown, m_URL.c_str());
  return *m_Underlying;
}

bool CMultiSessionStream::SeekRefused() {
  CriticalSectionLock state(m_StateLock);
  // A source that can seek by itself keeps seeking even with seek mode off; only the read buffer,
  // which may have dropped data, refuses.
  return !m_SeekMode && m_Emulated;
}

bool CMultiSessionStream::CountRead(DWORD count) {
  if (m_Reporter) m_Reporter(this, m_ReporterContext, kProgressRead, count, 0);
  CriticalSectionLock state(m_StateLock);
  m_SinceYield += count;
  if (m_SinceYield < kYieldThreshold) return false;
  // The surplus is dropped, not carried over: reads of 30000 and 30000 bytes make 60000, earn one
  // yield, and the next one needs a full 51200 again.
  m_SinceYield = 0;
  return true;
}

DWORD CMultiSessionStream::PacedSleep() {
  CriticalSectionLock state(m_StateLock);
  // Say the session starts at 1000. A yield at 1000 moves the due time to 1001 and sleeps 1 ms. If
  // that sleep lasts until 1003, the next yields there give 1002 and 1003, both without sleep, and
  // the one after gives 1004 and sleeps again.
  m_PaceDue += 1;
  const DWORD now = timeGetTime();
  // A difference of the wrapping clock, read as signed. Each sleep lasts
  // until its millisecond is due, so a session is at most one ahead; more
  // means the clock was set back, and the pace starts again from now.
  const auto ahead = static_cast<int32_t>(m_PaceDue - now);
  if (ahead > 1) m_PaceDue = now + 1;
  // After a long wait, with 1005 due at 1050, the due time becomes 1048. Two more yields at that
  // moment pass without sleep, and the third is due at 1051 and sleeps.
  if (ahead < -static_cast<int32_t>(kMostOwedMilliseconds)) m_PaceDue = now - kMostOwedMilliseconds;
  return ahead > 0 ? 1 : 0;
}

template <class Operation>
DWORD CMultiSessionStream::Transfer(Operation operation) {
  DWORD count = 0;
  bool yield = false;
  {
    CriticalSectionLock call(m_CallLock);
    // When the operation throws, nothing is counted or reported.
    count = operation(Usable());
    yield = CountRead(count);
  }
  // Outside the lock, so a fast local read leaves room for the
  // user-interface thread.
  if (yield) SleepEx(PacedSleep(), FALSE);
  return count;
}

// The URL never changes after Init, so it needs no lock: it names the
// stream in errors even while a read blocks.
CStr& CMultiSessionStream::GetURL(CStr& url) { return url = m_URL; }

DWORD CMultiSessionStream::GetCapabilities() {
  CriticalSectionLock call(m_CallLock);
  // Called only for its throw when the stream is shut down.
  Usable();
  return SeekRefused() ? m_Capabilities & ~kStreamSeek : m_Capabilities;
}

DWORD CMultiSessionStream::Read(void* buffer, DWORD size) {
  return Transfer([&](CStream& stream) { return stream.Read(buffer, size); });
}

DWORD CMultiSessionStream::ReadSome(void* buffer, DWORD size) {
  return Transfer([&](CStream& stream) { return stream.ReadSome(buffer, size); });
}

DWORD CMultiSessionStream::Skip(DWORD count) {
  return Transfer([&](CStream& stream) { return stream.Skip(count); });
}

DWORD CMultiSessionStream::SkipSome(DWORD count) {
  return Transfer([&](CStream& stream) { return stream.SkipSome(count); });
}

LONGLONG CMultiSessionStream::Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) {
  CriticalSectionLock call(m_CallLock);
  CStream& stream = Usable();
  if (SeekRefused()) ThrowError<CStreamError>(CStreamError::kNotPermitted, m_URL.c_str());
  const LONGLONG position = stream.Seek(offset, origin, abortEvent);
  if (m_Reporter) {
    // Made unsigned before it is split for the reporter: position 0x100000010 goes out as low 0x10
    // and high 1.
    const auto bits = static_cast<ULONGLONG>(position);
    m_Reporter(this, m_ReporterContext, kProgressSeek, static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32));
  }
  return position;
}

bool CMultiSessionStream::SeekWouldWait(LONGLONG offset, DWORD origin) {
  CriticalSectionLock call(m_CallLock);
  CStream& stream = Usable();
  // Refused just as Seek refuses, so the question gets no answer for a seek that would throw.
  if (SeekRefused()) ThrowError<CStreamError>(CStreamError::kNotPermitted, m_URL.c_str());
  return stream.SeekWouldWait(offset, origin);
}

void CMultiSessionStream::Shutdown() {
  CriticalSectionLock shutdown(m_ShutdownLock);
  // Repeated calls do nothing until Start clears the flag. The lock is kept during the underlying
  // shut-down, so Destroy cannot take and close the stream meanwhile.
  if (m_ShutDown) return;
  m_ShutDown = true;
  if (m_Underlying) ShutdownQuietly(*m_Underlying);
}

void CMultiSessionStream::Close() { EndSession(true); }

void CMultiSessionStream::CloseNoThrow() { EndSession(false); }

// The session ends; the stream stays for the next one unless its owner let
// go of it meanwhile. The reporter stays too: every session reports.
void CMultiSessionStream::EndSession(bool flush) {
  MultiSessionReporter reporter = nullptr;
  void* context = nullptr;
  CError* failure = nullptr;
  {
    CriticalSectionLock call(m_CallLock);
    reporter = m_Reporter;
    context = m_ReporterContext;
    {
      CriticalSectionLock state(m_StateLock);
      // Both flags change under one lock, so a Release at any moment sees the session as either
      // open or reporting.
      m_InUse = false;
      m_Reporting = true;
    }
    if (flush && m_Writable && m_Underlying && !IsShutDown()) {
      try {
        m_Underlying->Flush();
      } catch (CError* error) {
        // Kept until the report is made and the object possibly deleted, because throwing here
        // would skip both.
        failure = error;
      }
    }
  }
  // Called without the call lock: the slot's handler takes its main lock, and a thread holding
  // that one may be waiting for the call lock in Release. The two would block each other.
  if (reporter) reporter(this, context, kProgressClosed, 0, 0);
  bool deleteNow = false;
  {
    CriticalSectionLock state(m_StateLock);
    m_Reporting = false;
    deleteNow = m_DeleteWhenClosed;
  }
  // From here on only locals may be touched.
  if (deleteNow) delete this;
  if (failure) throw failure;
}

CStreamError* CMultiSessionStream::GetPendingError() {
  CriticalSectionLock call(m_CallLock);
  if (IsShutDown() || !m_Underlying) return new CStreamError(CStreamError::kShutdown, m_URL.c_str());
  return m_Underlying->GetPendingError();
}
