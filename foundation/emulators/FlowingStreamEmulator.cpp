/*
 * A reader thread appends bytes from the wrapped stream to the tail block while the caller's reads
 * copy from the head block, both under the state lock. Attach starts the thread, and CloseStream
 * waits for its end before it frees anything. While blocks are held, the wrapped stream stands
 * m_Unread bytes ahead of m_Position, the caller's place. Writes, seeks and flushes of a writable
 * stream therefore discard the blocks and position the wrapped stream anew. A failure in the
 * thread is stored and thrown by the caller's later operations.
 */
#include "foundation/emulators/FlowingStreamEmulator.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/emulators/DeferredError.h"
#include "foundation/emulators/Transfer.h"
#include "foundation/runtime/Localizer.h"
#include "foundation/runtime/MemoryError.h"
#include "foundation/runtime/Threads.h"
#include "foundation/streams/StreamError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFlowingStreamEmulator, CStreamEmulator)

namespace {

// Polling, not signalling: the reader thread looks again after these
// pauses, a waiting read after kReadWaitMs.
constexpr DWORD kNextReadPauseMs = 5;
constexpr DWORD kAtEndPauseMs = 500;
constexpr DWORD kFullPauseMs = 10;
constexpr DWORD kReadWaitMs = 10;

}  // namespace

CFlowingStreamEmulator::~CFlowingStreamEmulator() {
  {
    CriticalSectionLock state(m_StateLock);
    // CloseStream would otherwise run `delete this` on an object that is already being destroyed.
    m_DeleteOnClose = false;
  }
  CloseNoThrow();
}

void CFlowingStreamEmulator::Attach(CStream* inner, DWORD blockSize, bool deleteOnClose, bool ownsInner) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  m_DeleteOnClose = false;
  // Closing waits for an earlier reader thread, which needs the state lock to finish, so holding
  // it here would deadlock. The API lock stays held and keeps other callers out meanwhile.
  state.Leave();
  CloseNoThrow();
  state.Enter();
  try {
    if (blockSize == 0) ThrowError<CStreamError>(CStreamError::kInvalidParam);
    DWORD capabilities = inner->GetCapabilities();
    if (!(capabilities & kStreamSeek)) capabilities &= ~kStreamWrite;
    m_Capabilities = capabilities | kStreamFlowing | kStreamBuffered;
    m_DeleteOnClose = deleteOnClose;
    m_OwnsInner = ownsInner;
    m_BlockSize = blockSize;
    m_Inner = inner;
    // AllocateBlock takes its size from m_BlockSize, which must be set before this call.
    m_Spare = AllocateBlock();
    m_SpareInList = false;
    m_Head = m_Tail = nullptr;
    m_ReadOffset = 0;
    m_Unread = 0;
    m_ShutDown = m_Stop = false;
    m_Position = inner->GetPosition();
    // Started last and with the state lock held: the thread blocks on that lock until Attach is
    // done, so it finds every field set.
    m_Thread = BeginThread(nullptr, 0, ThreadMain, this, 0, &m_ThreadId);
    if (!m_Thread) {
      CStringLocalizer& localizer = GetLocalizer();
      ThrowError<CError>(CStr(localizer.GetString("CreateThreadFailed.Caption", "Thread Error")),
                         CStr(localizer.GetString("CreateThreadFailed.Text", "Unable to create new thread.")));
    }
  } catch (CError*) {
    // Dropped without closing, even when `ownsInner` was set: after a failed Attach the wrapped
    // stream is still the caller's to close.
    m_Inner = nullptr;
    m_DeleteOnClose = false;
    m_Capabilities = 0;
    FreeBlock(std::exchange(m_Spare, nullptr));
    throw;
  }
}

CFlowingStreamEmulator::Block* CFlowingStreamEmulator::AllocateBlock() {
  // The record and its data share one allocation, so a single delete frees both.
  void* memory = ::operator new(sizeof(Block) + m_BlockSize, std::nothrow);
  if (!memory) ThrowMemoryError();
  return new (memory) Block{nullptr, 0};
}

void CFlowingStreamEmulator::FreeBlock(Block* block) {
  if (block) ::operator delete(block);
}

DWORD WINAPI CFlowingStreamEmulator::ThreadMain(LPVOID emulator) {
  static_cast<CFlowingStreamEmulator*>(emulator)->ReaderThread();
  return 0;
}

// Holds the state lock except while it sleeps; a failure becomes the
// pending error and ends the thread.
void CFlowingStreamEmulator::ReaderThread() {
  CriticalSectionLock state(m_StateLock);
  try {
    while (!m_Stop && !m_ShutDown) {
      DWORD pause = kFullPauseMs;
      if (m_Unread < kMaxBytesAhead) {
        FillTail();
        if (m_Stop || m_ShutDown)
          pause = 0;
        else
          pause = m_Inner->IsAtEnd() ? kAtEndPauseMs : kNextReadPauseMs;
      }
      // Reads, Shutdown and CloseStream get the state lock during this pause; the loop condition
      // then sees any flag they set.
      state.Leave();
      Sleep(pause);
      state.Enter();
    }
  } catch (CError* error) {
    m_Pending.Set(*error, *this);
    SignalEvent(kErrorEventProperty);
    DisposeError(error);
  }
}

// Reads what the wrapped stream has into the tail block, starting a new
// one (the spare first) when the tail is full.
void CFlowingStreamEmulator::FillTail() {
  if (!m_Tail || m_Tail->count == m_BlockSize) {
    Block* block = nullptr;
    // A caller that keeps up empties the spare before the next block is needed, so the same memory
    // serves again without an allocation.
    if (!m_SpareInList) {
      block = m_Spare;
      m_SpareInList = true;
    } else {
      block = AllocateBlock();
    }
    block->count = 0;
    block->next = nullptr;
    if (m_Tail)
      m_Tail->next = block;
    else
      m_Head = block;
    m_Tail = block;
  }
  // At least 1, since the tail has space here and ReaderThread checked the limit. With blocks of
  // 4096 bytes, 4000 filled and 16777200 unread, it is min(96, 16) = 16.
  const DWORD room = static_cast<DWORD>(
      std::min<LONGLONG>(m_BlockSize - m_Tail->count, kMaxBytesAhead - m_Unread));
  const DWORD got = m_Inner->ReadSome(m_Tail->Data() + m_Tail->count, room);
  m_Tail->count += got;
  m_Unread += got;
  if (got) SignalEvent(kDataEventProperty);
}

// Frees every block but the spare; the reader goes on from wherever the
// wrapped stream stands. Under the state lock.
void CFlowingStreamEmulator::DiscardBlocks() {
  for (Block* block = m_Head; block;) {
    Block* next = block->next;
    if (block != m_Spare) FreeBlock(block);
    block = next;
  }
  m_Head = m_Tail = nullptr;
  m_SpareInList = false;
  m_ReadOffset = 0;
  m_Unread = 0;
}

// Takes up to `size` unread bytes of the head block; a full block read to
// its end leaves the list. Under the state lock.
DWORD CFlowingStreamEmulator::TakeFromHead(BYTE* target, DWORD size) {
  // Also covers a caller that has caught up with a partly filled head block.
  if (!m_Head || m_ReadOffset >= m_Head->count) return 0;
  const DWORD count = std::min(size, m_Head->count - m_ReadOffset);
  if (target) std::memcpy(target, m_Head->Data() + m_ReadOffset, count);
  m_ReadOffset += count;
  m_Position += count;
  m_Unread -= count;
  // Compared with the block size, not with `count`: a head of 4096 bytes with 1000 filled and read
  // stays in the list, because the reader thread still appends to it.
  if (m_ReadOffset == m_BlockSize) {
    Block* head = m_Head;
    m_Head = head->next;
    if (!m_Head) m_Tail = nullptr;
    if (head == m_Spare)
      m_SpareInList = false;
    else
      FreeBlock(head);
    m_ReadOffset = 0;
  }
  return count;
}

// The wrapped stream may be at its end while its last bytes still wait in the blocks, so both must
// be exhausted.
bool CFlowingStreamEmulator::AtEndLocked() { return m_Unread == 0 && Inner().IsAtEnd(); }

void CFlowingStreamEmulator::ThrowIfUnusable() {
  ThrowIfShutDown();
  m_Pending.ThrowIfSet();
}

void CFlowingStreamEmulator::EnterCall() {
  m_ApiLock.Enter();
  m_StateLock.Enter();
  try {
    ThrowIfUnusable();
  } catch (...) {
    // A failed check releases both locks here, so a throwing EnterCall leaves nothing held.
    LeaveCall();
    throw;
  }
}

void CFlowingStreamEmulator::LeaveCall() noexcept {
  m_StateLock.Leave();
  m_ApiLock.Leave();
}

DWORD CFlowingStreamEmulator::Move(int kind, BYTE* target, DWORD size) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  DWORD total = 0;
  while (total < size) {
    // Checked anew each round, because a shutdown or a reader failure can arrive during the sleep.
    // A stored error is thrown even when unread bytes remain.
    ThrowIfUnusable();
    Require(kStreamRead);
    const DWORD got = TakeFromHead(TransferTarget(target, total), size - total);
    total += got;
    if (got) continue;
    // Ending here gives a short count: a Read of 1000 bytes with 300 left before the end returns
    // 300.
    if (!TransferWaits(kind) || AtEndLocked()) break;
    // Only the state lock is released, so the reader thread can deliver and Shutdown can get in,
    // while other API callers keep waiting.
    state.Leave();
    Sleep(kReadWaitMs);
    state.Enter();
  }
  return total;
}

void CFlowingStreamEmulator::Write(const void* buffer, DWORD size) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  ThrowIfUnusable();
  Require(kStreamWrite);
  DiscardBlocks();
  CStream& inner = Inner();
  inner.Seek(m_Position, kSeekFromStart, nullptr);
  inner.Write(buffer, size);
  m_Position += size;
}

// The read-ahead goes, and the wrapped stream comes back to where the
// caller stands, so no byte is skipped by the next read.
void CFlowingStreamEmulator::Flush() {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  ThrowIfUnusable();
  CStream& inner = Inner();
  // Attach leaves the write capability only on seekable streams, so the seek back is possible
  // here. Otherwise the read-ahead is kept, as those bytes might not be readable again.
  if (m_Capabilities & kStreamWrite) {
    DiscardBlocks();
    inner.Seek(m_Position, kSeekFromStart, nullptr);
  }
  inner.Flush();
}

LONGLONG CFlowingStreamEmulator::Seek(LONGLONG offset, DWORD origin, HANDLE abortEvent) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  ThrowIfUnusable();
  DiscardBlocks();
  // The wrapped stream is ahead of the caller, so a relative seek is made absolute: at position
  // 100 with 50 bytes unread, +10 must give 110, not 160.
  if (origin == kSeekFromCurrent) {
    offset += m_Position;
    origin = kSeekFromStart;
  }
  m_Position = Inner().Seek(offset, origin, abortEvent);
  return m_Position;
}

LONGLONG CFlowingStreamEmulator::GetPosition() {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  ThrowIfUnusable();
  return m_Position;
}

bool CFlowingStreamEmulator::IsAtEnd() {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  ThrowIfUnusable();
  return AtEndLocked();
}

void CFlowingStreamEmulator::Shutdown() {
  // Takes no API lock, because a waiting Move holds that one throughout its sleep.
  CriticalSectionLock state(m_StateLock);
  m_ShutDown = true;
  if (m_Inner) m_Inner->Shutdown();
  DiscardBlocks();
}

void CFlowingStreamEmulator::SetProperty(DWORD index, DWORD value) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  CStream::SetProperty(index, value);
  if (!value) return;
  // An event set after data or an error has arrived is signalled at once, since the original
  // signal came before it.
  if (index == kDataEventProperty && m_Unread > 0) SignalEvent(kDataEventProperty);
  if (index == kErrorEventProperty && m_Pending.IsSet()) SignalEvent(kErrorEventProperty);
}

DWORD CFlowingStreamEmulator::GetProperty(DWORD index) {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  return CStream::GetProperty(index);
}

CStr& CFlowingStreamEmulator::GetURL(CStr& url) {
  CriticalSectionLock state(m_StateLock);
  if (m_Inner) return m_Inner->GetURL(url);
  url = CStr();
  return url;
}

DWORD CFlowingStreamEmulator::GetCapabilities() {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  return m_Capabilities;
}

void CFlowingStreamEmulator::CloseStream(bool noThrow) {
  CriticalSectionLock api(m_ApiLock);
  HANDLE thread = nullptr;
  {
    CriticalSectionLock state(m_StateLock);
    // Taking the handle out under the lock makes a repeated close find no thread to wait for.
    thread = std::exchange(m_Thread, nullptr);
    if (thread) m_Stop = true;
  }
  if (thread) {
    // Waits without the state lock, which the reader thread needs in order to see m_Stop and leave
    // its loop.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  DeferredError failure;
  bool deleteIt = false;
  {
    CriticalSectionLock state(m_StateLock);
    m_Stop = false;
    deleteIt = m_DeleteOnClose;
    DiscardBlocks();
    if (m_Inner && m_OwnsInner) failure.Close(*m_Inner, noThrow);
    m_Inner = nullptr;
    FreeBlock(std::exchange(m_Spare, nullptr));
    m_Pending.Clear();
    m_Capabilities = 0;
  }
  // The lock is a member, so it is released before `delete this`; the flag and the error are
  // locals and outlive the object.
  api.Leave();
  CError* error = failure.Take(noThrow);
  if (deleteIt) delete this;
  if (error) throw error;
}

CStreamError* CFlowingStreamEmulator::GetPendingError() {
  CriticalSectionLock api(m_ApiLock);
  CriticalSectionLock state(m_StateLock);
  return m_Pending.Copy();
}

DWORD CFlowingStreamEmulator::GetContentType(CStr& type) {
  CriticalSectionLock state(m_StateLock);
  return Inner().GetContentType(type);
}

void CFlowingStreamEmulator::SetOwnsInner(bool owns) {
  CriticalSectionLock state(m_StateLock);
  // Read only when closing, so a change still applies to the stream attached now.
  m_OwnsInner = owns;
}
