/*
 * A slot bound to one URL sends opens of that URL to a shared stream and all others straight to
 * the file system. Open reuses the shared stream or makes a fresh one, StartSession begins the
 * session and wraps it in emulators, and the session's reports come back through OnProgress, which
 * feeds the byte counter and closes a detached slot. The methods call one another with the main
 * lock held, so that lock has to be re-entrant.
 */
#include "playback/data/MultiSessionStreamController.h"

#include <new>

#include "foundation/filesystem/FileSystem.h"
#include "foundation/streams/StreamError.h"
#include "playback/data/MultiSessionStream.h"

TWL_IMPLEMENT_CLASS(CMultiSessionStreamController, CTypedObject)

namespace {

// Errors after which a reused shared stream is not worth a second try: the
// URL itself is the problem. Shut-down, lack of space, denied access and
// anything that is no stream error get a fresh shared stream instead.
bool EndsTheAttempt(const CError* error) {
  const auto* streamError = IsKindOf<CStreamError>(error) ? static_cast<const CStreamError*>(error) : nullptr;
  if (!streamError) return false;
  const DWORD code = streamError->GetCode();
  return code >= CStreamError::kNotPermitted && code <= CStreamError::kUnsupportedFormat &&
         code != CStreamError::kNotEnoughFreeSpace && code != CStreamError::kAccessDenied &&
         code != CStreamError::kShutdown;
}

}  // namespace

CMultiSessionStreamController::~CMultiSessionStreamController() { ReleaseShared(false); }

void CMultiSessionStreamController::SetUrl(const char* url) {
  CriticalSectionLock main(m_MainLock);
  {
    CriticalSectionLock stream(m_StreamLock);
    m_Aborted = false;
  }
  const char* wanted = url ? url : "";
  // The same URL on a slot that is not waiting to close keeps the shared stream, and with it what
  // was fetched already. After a Detach even the same URL starts anew.
  if (!(m_URL == wanted) || m_CloseWhenIdle) {
    Close(false);
    m_URL = wanted;
  }
  m_CloseWhenIdle = false;
}

void CMultiSessionStreamController::Close(bool hard) {
  CriticalSectionLock main(m_MainLock);
  ReleaseShared(hard);
  {
    CriticalSectionLock stream(m_StreamLock);
    m_Aborted = false;
  }
  m_URL = CStr();
  m_CloseWhenIdle = false;
}

bool CMultiSessionStreamController::IsOn(const char* url) {
  CriticalSectionLock main(m_MainLock);
  return url && !m_URL.IsEmpty() && m_URL == url;
}

void CMultiSessionStreamController::Abort() {
  CriticalSectionLock stream(m_StreamLock);
  m_Aborted = true;
  // Holding the stream lock during the call keeps TakeShared from handing the stream to a Release
  // or Destroy that could delete it meanwhile.
  if (m_Shared) m_Shared->Shutdown();
}

CStream* CMultiSessionStreamController::Open(const char* url, DWORD flags, DWORD forbidden) {
  if (!url) ThrowError<CStreamError>(CStreamError::kInvalidParam);
  CriticalSectionLock main(m_MainLock);
  if (m_URL.IsEmpty() || !(m_URL == url)) {
    // Left first, so that a slow connect to some other URL does not hold up the slot.
    main.Leave();
    return m_Files.Open(url, flags, forbidden);
  }
  ThrowIfAborted(url);
  // A second opener never shares an open session: the first keeps its
  // stream, which goes when that session closes.
  {
    CriticalSectionLock stream(m_StreamLock);
    if (m_Shared && m_Shared->IsInUse()) {
      // Release may wait for a read that blocks in the old session, and an Abort would then be
      // stuck on the stream lock. The pointer cannot change in between, as writing it takes the
      // main lock too.
      stream.Leave();
      ReleaseShared(false);
    }
  }
  // Seeking has to be both asked for and possible through the read buffer: a caller that sets
  // kStreamSeek but forbids the seekable emulator gets seek mode off.
  const bool seekMode = (flags & kStreamSeek) && !(forbidden & CFileSystem::kNoSeekableEmulator);
  CStream* opened = m_Shared ? OpenOnShared(flags, forbidden, seekMode) : OpenFresh(flags, forbidden, seekMode);
  // An Abort while this open ran may have found the shared stream before
  // the session started (which forgets a shut-down): the session ends.
  {
    CriticalSectionLock stream(m_StreamLock);
    if (m_Aborted) {
      // Left before the close, which can come back through OnProgress and its main lock, the first
      // in the order.
      stream.Leave();
      opened->CloseNoThrow();
      ThrowError<CStreamError>(CStreamError::kShutdown, url);
    }
  }
  // Progress restarts at 0 here, dropping whatever was counted while the session was being
  // wrapped.
  ResetCounter(m_Shared, 0);
  return opened;
}

CStream* CMultiSessionStreamController::OpenOnShared(DWORD flags, DWORD forbidden, bool seekMode) {
  try {
    return StartSession(*m_Shared, flags, forbidden, seekMode);
  } catch (CError* error) {
    // Let go in either case: the stream failed to start a session, so the next attempt must not
    // find it. With kAccessDenied a fresh stream follows, with kNotPermitted the error goes to the
    // caller.
    ReleaseShared(false);
    if (EndsTheAttempt(error)) throw;
    DisposeError(error);
  }
  return OpenFresh(flags, forbidden, seekMode);
}

CStream* CMultiSessionStreamController::OpenFresh(DWORD flags, DWORD forbidden, bool seekMode) {
  CMultiSessionStream* fresh = new (std::nothrow) CMultiSessionStream;
  if (!fresh) ThrowMemoryError();
  {
    // Published before it connects, so that an Abort can shut it down.
    CriticalSectionLock stream(m_StreamLock);
    // Also catches an Abort that came during a failed attempt on the previous shared stream.
    if (m_Aborted) {
      stream.Leave();
      // With no session open this deletes the object at once; its destructor is private, so it
      // cannot be deleted from here.
      fresh->Release();
      ThrowError<CStreamError>(CStreamError::kShutdown, m_URL.c_str());
    }
    m_Shared = fresh;
  }
  try {
    fresh->Init(m_Files, m_URL.c_str(), &OnProgress, this, true, false);
    return StartSession(*fresh, flags, forbidden, seekMode);
  } catch (CError*) {
    // Finds no open session, since a failed Init never began one and StartSession has ended its
    // own, so the stream is deleted now and not later.
    ReleaseShared(false);
    throw;
  }
}

CStream* CMultiSessionStreamController::StartSession(CMultiSessionStream& shared, DWORD flags, DWORD forbidden,
                                                     bool seekMode) {
  // Stands outside the try because a failing Start takes back its own in-use mark; only a failure
  // after it leaves a session to close.
  shared.Start(seekMode);
  try {
    return m_Files.AddEmulators(&shared, flags, forbidden);
  } catch (CError*) {
    shared.CloseNoThrow();
    throw;
  }
}

void CMultiSessionStreamController::Detach() {
  CriticalSectionLock main(m_MainLock);
  if (!m_Shared) return;
  if (!m_Shared->IsInUse()) {
    // The URL stays bound here, so the next Open on it makes a fresh shared stream.
    ReleaseShared(false);
    return;
  }
  m_Shared->MarkDetached();
  // A session that ends right now still sees this flag, because its close report waits for the
  // main lock held here.
  m_CloseWhenIdle = true;
}

ULONGLONG CMultiSessionStreamController::GetProgress() {
  CriticalSectionLock counter(m_CounterLock);
  return m_Progress;
}

void CMultiSessionStreamController::OnProgress(CMultiSessionStream* stream, void* context, DWORD event,
                                               DWORD valueLow, DWORD valueHigh) {
  auto& slot = *static_cast<CMultiSessionStreamController*>(context);
  if (event == kProgressRead) {
    // Only the counter lock may be taken here. The session holds its call lock during this report,
    // and a thread in Release may hold the main lock while waiting for that one.
    CriticalSectionLock counter(slot.m_CounterLock);
    if (stream == slot.m_Counted) slot.m_Progress += static_cast<ULONGLONG>(valueHigh) << 32 | valueLow;
    return;
  }
  if (event != kProgressClosed) return;
  CriticalSectionLock main(slot.m_MainLock);
  // Tells a late report of a stream the slot has already let go from one of the current stream.
  if (stream != slot.m_Shared) return;
  slot.ResetCounter(nullptr, kNoSession);
  // The stream is still reporting at this point, so the Release inside only marks it, and
  // EndSession deletes it after this returns.
  if (slot.m_CloseWhenIdle) slot.Close(false);
}

void CMultiSessionStreamController::ReleaseShared(bool hard) {
  CriticalSectionLock main(m_MainLock);
  // The pointer is taken out under the stream lock and used after that lock is left. A second call
  // finds null and only resets the counter.
  if (CMultiSessionStream* shared = TakeShared()) {
    if (hard)
      shared->Destroy();
    else
      shared->Release();
  }
  ResetCounter(nullptr, kNoSession);
}

void CMultiSessionStreamController::ThrowIfAborted(const char* url) {
  CriticalSectionLock stream(m_StreamLock);
  if (m_Aborted) ThrowError<CStreamError>(CStreamError::kShutdown, url);
}

CMultiSessionStream* CMultiSessionStreamController::TakeShared() {
  CriticalSectionLock stream(m_StreamLock);
  CMultiSessionStream* shared = m_Shared;
  m_Shared = nullptr;
  return shared;
}

void CMultiSessionStreamController::ResetCounter(CMultiSessionStream* counted, ULONGLONG value) {
  CriticalSectionLock counter(m_CounterLock);
  // Stream and value change together, so bytes are not added to kNoSession, which would wrap round
  // to a small number.
  m_Counted = counted;
  m_Progress = value;
}
