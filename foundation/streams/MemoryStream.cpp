/*
 * Serves stream operations from one heap block marked by four pointers, kept in the order m_Start,
 * m_Position, m_DataEnd, m_BlockEnd. Reads stop at m_DataEnd, while writes may go on to m_BlockEnd
 * and push m_DataEnd forward, or have Grow replace the block when a grow step is set. Seek stays
 * within the data, which keeps the order intact. FreeBlock releases the block for Open, Close and
 * the destructor alike.
 */
#include "foundation/streams/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/StreamError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CMemoryStream, CNonFlowingStream)

namespace {

// Positions are 32-bit counts; a block never reaches 2 GiB.
constexpr DWORD kMaxCapacity = 0x7FFFFFFF;

}  // namespace

CMemoryStream::~CMemoryStream() { FreeBlock(); }

void CMemoryStream::Open(BYTE* block, DWORD length, DWORD flags, DWORD growStep, bool deleteOnClose,
                         const char* contentType) {
  // Frees the old block first, so `block` must not be the one this stream already holds.
  FreeBlock();
  m_Start = block;
  // The whole block counts as data from the start: a block of 100 bytes opens with length 100 and
  // position 0.
  m_BlockEnd = m_DataEnd = block ? block + length : nullptr;
  m_Position = block;
  m_Capabilities = (flags & (kStreamRead | kStreamWrite | kStreamSeek)) | kStreamBuffered;
  m_GrowStep = growStep;
  m_DeleteOnClose = deleteOnClose;
  m_ShutDown = false;
  m_Open = true;
  m_ContentType = contentType;
}

void CMemoryStream::OpenCopy(const void* bytes, DWORD length, DWORD flags) {
  // Never a null block, so that an empty copy is still an open stream of
  // length 0.
  BYTE* block = new (std::nothrow) BYTE[length ? length : 1];
  if (!block) ThrowMemoryError();
  if (length) std::memcpy(block, bytes, length);
  // The copy is made before Open frees the old block, so `bytes` may even lie in that block.
  Open(block, length, flags, 0, false);
}

void CMemoryStream::DetachBuffer() {
  m_Start = m_BlockEnd = m_DataEnd = m_Position = nullptr;
  m_Open = false;
}

// Nulls the pointers after freeing; delete[] ignores null, so Close followed by the destructor
// frees the block once.
void CMemoryStream::FreeBlock() {
  delete[] m_Start;
  m_Start = m_BlockEnd = m_DataEnd = m_Position = nullptr;
}

void CMemoryStream::ThrowIfShutDown() {
  if (m_ShutDown) ThrowError<CStreamError>(CStreamError::kShutdown, *this);
}

// Tests the shutdown first, so a stream that is shut down reports that even when the capability is
// missing too.
void CMemoryStream::Require(DWORD capability) {
  ThrowIfShutDown();
  if (!(m_Capabilities & capability)) ThrowError<CStreamError>(CStreamError::kNotPermitted);
}

CStr& CMemoryStream::GetURL(CStr& url) {
  url = "memfile://";
  return url;
}

DWORD CMemoryStream::Read(void* buffer, DWORD size) {
  Require(kStreamRead);
  // With 10 bytes of data and the position at 8, a Read of 5 returns 2 and the next one 0. The
  // subtraction relies on m_Position never passing m_DataEnd.
  const DWORD count = std::min<DWORD>(size, static_cast<DWORD>(m_DataEnd - m_Position));
  if (count) std::memcpy(buffer, m_Position, count);
  m_Position += count;
  return count;
}

DWORD CMemoryStream::Skip(DWORD count) {
  Require(kStreamRead);
  const DWORD skipped = std::min<DWORD>(count, static_cast<DWORD>(m_DataEnd - m_Position));
  m_Position += skipped;
  return skipped;
}

void CMemoryStream::Write(const void* buffer, DWORD size) {
  Require(kStreamWrite);
  // Room is counted to the end of the block, not of the data. With a block of 8 and the position
  // at 6, a Write of 5 has room for 2: a fixed block takes those 2 and throws, a growing one calls
  // Grow(3). `buffer` must not lie in the stream's own block, which Grow frees.
  const DWORD room = static_cast<DWORD>(m_BlockEnd - m_Position);
  if (size > room) {
    if (m_GrowStep == 0) {
      // A fixed block keeps what fits, then reports that it is full.
      if (room) std::memcpy(m_Position, buffer, room);
      m_Position += room;
      m_DataEnd = std::max(m_DataEnd, m_Position);
      ThrowError<CStreamError>(CStreamError::kNotEnoughFreeSpace);
    }
    Grow(size - room);
  }
  if (size) std::memcpy(m_Position, buffer, size);
  m_Position += size;
  // Overwriting bytes in the middle leaves the length as it was; only a write past the old end
  // extends it.
  m_DataEnd = std::max(m_DataEnd, m_Position);
}

// Adds at least `needed` bytes of capacity, at least a grow step.
void CMemoryStream::Grow(DWORD needed) {
  const DWORD capacity = static_cast<DWORD>(m_BlockEnd - m_Start);
  // Added in 64 bits so that the sum cannot wrap below the limit. A capacity of 8 with 3 needed
  // and a step of 16 becomes 24.
  const unsigned long long wanted = static_cast<unsigned long long>(capacity) + std::max(needed, m_GrowStep);
  if (wanted > kMaxCapacity) ThrowError<CStreamError>(CStreamError::kNotEnoughFreeSpace);
  BYTE* block = new (std::nothrow) BYTE[wanted];
  if (!block) ThrowMemoryError();
  // The offsets are taken before the old block is freed, to place the pointers in the new one.
  // Until then nothing has changed, so a failed allocation leaves the stream intact. A pointer
  // from GetBuffer is invalid after growing.
  const size_t dataLength = static_cast<size_t>(m_DataEnd - m_Start);
  const size_t position = static_cast<size_t>(m_Position - m_Start);
  if (dataLength) std::memcpy(block, m_Start, dataLength);
  delete[] m_Start;
  m_Start = block;
  m_BlockEnd = block + wanted;
  m_DataEnd = block + dataLength;
  m_Position = block + position;
}

void CMemoryStream::Flush() { ThrowIfShutDown(); }

// Every target is checked as a 64-bit value: an offset beyond 4 GiB must
// not wrap into the block.
LONGLONG CMemoryStream::Seek(LONGLONG offset, DWORD origin, HANDLE) {
  Require(kStreamSeek);
  const LONGLONG length = m_DataEnd - m_Start;
  LONGLONG target = 0;
  switch (origin) {
    case kSeekFromStart:
      target = offset;
      break;
    case kSeekFromCurrent:
      target = (m_Position - m_Start) + offset;
      break;
    case kSeekFromEnd:
      if (offset > 0) ThrowError<CStreamError>(CStreamError::kInvalidParam);
      target = length + offset;
      break;
    default:
      ThrowError<CStreamError>(CStreamError::kInvalidParam);
  }
  // The end itself is a valid target, but nothing beyond it. With a length of 100, -10 from the
  // end gives 90.
  if (target < 0 || target > length) ThrowError<CStreamError>(CStreamError::kInvalidParam);
  m_Position = m_Start + target;
  return target;
}

bool CMemoryStream::SeekWouldWait(LONGLONG, DWORD) {
  ThrowIfShutDown();
  return false;
}

LONGLONG CMemoryStream::GetPosition() {
  ThrowIfShutDown();
  return m_Position - m_Start;
}

LONGLONG CMemoryStream::GetLength(bool, HANDLE) {
  ThrowIfShutDown();
  return m_DataEnd - m_Start;
}

DWORD CMemoryStream::GetTransferRate() {
  ThrowIfShutDown();
  return kTransferRate;
}

bool CMemoryStream::IsAtEnd() {
  ThrowIfShutDown();
  return m_Position == m_DataEnd;
}

void CMemoryStream::Close() {
  FreeBlock();
  m_Open = false;
  // The block is already freed and its pointers null, so the destructor finds nothing left to
  // free. No member may be used after this.
  if (m_DeleteOnClose) delete this;
}

// Close itself never throws; a derived stream's Close may.
void CMemoryStream::CloseNoThrow() {
  try {
    Close();
  } catch (CError* error) {
    DisposeError(error);
  }
}

DWORD CMemoryStream::GetContentType(CStr& type) {
  if (m_ContentType.IsEmpty()) return 1;
  type = m_ContentType;
  return 0;
}
