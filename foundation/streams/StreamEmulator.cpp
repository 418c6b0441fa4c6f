/*
 * Feeds the reading and skipping calls into the derived emulator's Move and supplies the checks
 * that derived classes make before they work. The four transfer calls go straight to Move without
 * testing m_ShutDown, so a Move that must refuse them after a shutdown calls ThrowIfShutDown
 * itself. No member here takes a lock.
 */
#include "foundation/streams/StreamEmulator.h"

#include "foundation/emulators/Transfer.h"
#include "foundation/streams/StreamError.h"

TWL_IMPLEMENT_CLASS(CStreamEmulator, CStream)

CStr& CStreamEmulator::GetURL(CStr& url) {
  if (m_Inner) return m_Inner->GetURL(url);
  url = CStr();
  return url;
}

DWORD CStreamEmulator::Read(void* buffer, DWORD size) {
  return Move(kTransferRead, static_cast<BYTE*>(buffer), size);
}

DWORD CStreamEmulator::ReadSome(void* buffer, DWORD size) {
  return Move(kTransferReadSome, static_cast<BYTE*>(buffer), size);
}

DWORD CStreamEmulator::Skip(DWORD count) { return Move(kTransferSkip, nullptr, count); }

DWORD CStreamEmulator::SkipSome(DWORD count) { return Move(kTransferSkipSome, nullptr, count); }

void CStreamEmulator::Shutdown() {
  // Set before the wrapped stream is told, so that the mark stands even if its Shutdown throws.
  m_ShutDown = true;
  if (m_Inner) m_Inner->Shutdown();
}

CStreamError* CStreamEmulator::GetPendingError() { return m_Inner ? m_Inner->GetPendingError() : nullptr; }

CStream& CStreamEmulator::Inner() {
  if (!m_Inner) ThrowError<CStreamError>(CStreamError::kNotPermitted);
  return *m_Inner;
}

void CStreamEmulator::ThrowStreamError(DWORD code) { ThrowError<CStreamError>(code, static_cast<CStream&>(*this)); }

void CStreamEmulator::ThrowIfShutDown() {
  if (m_ShutDown) ThrowStreamError(CStreamError::kShutdown);
}

// One common bit is enough: with capabilities 0x1, Require(0x4) throws but Require(0x5) passes.
void CStreamEmulator::Require(DWORD capability) {
  if (!(m_Capabilities & capability)) ThrowStreamError(CStreamError::kNotPermitted);
}

void CStreamEmulator::SignalEvent(DWORD index) {
  // The stored value itself: GetProperty may take locks that the caller
  // (a reader thread) must not take.
  const DWORD event = index < 2 ? m_Properties[index] : 0;
  // The property holds the handle as a 32-bit number, widened here; zero means that no event was
  // set.
  if (event) SetEvent(ULongToHandle(event));
}
